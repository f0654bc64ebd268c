#pragma once
// Darkens the picture as the player advances: the further "Player" has walked from where it was
// first seen toward the object "EndDN", the darker the clear colour of the affected cameras, from
// white at the start to black at "EndDN" (not clamped: behind the start it passes white, beyond
// "EndDN" black, and the graphics library clamps). The cameras affected are the one on this
// component's object and, named by "other_day_night", a second camera object that has a
// DayNightLogic of its own; a component marked as driven by another camera changes nothing.
#include "engine/gfx/Color.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <string>
#include <vector>

namespace Kiv
{

class Camera;

class DayNightLogic : public LogicComp
{
    KIV_TYPE(DayNightLogic, LogicComp, "Kiv::DayNightLogic")
public:
    static constexpr const char* kManagedByOther = "DayNight Managed by other camera";
    // The lighting camera that may join after initialisation.
    static constexpr const char* kLightCamera = "CamLightFront";

    DayNightLogic();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicInitialize() override;
    void LogicUpdate() override;

    // Nudge a stored tint by 0.001; the update does not use it.
    virtual void Brighten();
    virtual void Darken();

    // The affected cameras as they are now, in order (objects destroyed since are left out).
    std::vector<Camera*> AffectedCameras() const;

    Property<std::string> other_day_night{"other_day_night", mProps};

private:
    void AddCameraOf(const std::string& objectName);
    void JoinLightCamera();

    std::vector<ObjectRef> mCameraObjects;
    bool mbHasStart = false;
    float mStartX = 0.0f;
    Color mTint{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace Kiv
