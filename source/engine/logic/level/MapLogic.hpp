#pragma once
// The map overlay: sits on the camera of the map space, which draws the object "Map" (a picture of
// the level). M, Tab or the pad's Back button slides the camera's viewport up into the window,
// pressing again slides it back down out of sight; each slide takes 25 frames, whatever the frame
// time, and a press mid-slide turns it round where it stands.
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class MapLogic : public LogicComp
{
    KIV_TYPE(MapLogic, LogicComp, "Kiv::MapLogic")
public:
    static constexpr float kSlidePerFrame = 0.04f;

    bool IsEditable() const override { return true; }
    void Edit() override {}
    // Sizes "Map" to 1600 x 900 and the camera's view to 2080 x 1170.
    void LogicInitialize() override;
    void LogicUpdate() override;

    bool IsShown() const { return mbShown; }
    float GetViewportY() const { return mY; }

private:
    // "Map" may sit in a space that joins the scene after this one: it is sized once found.
    void SizeMap();
    static bool TogglePressed();
    void Slide();

    float mX = 0.0f;
    float mY = -1.0f; // hidden: below the window
    bool mbShown = false;
    bool mbMapSized = false;
};

} // namespace Kiv
