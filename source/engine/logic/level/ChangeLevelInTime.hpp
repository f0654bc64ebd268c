#pragma once
// Changes scene after a time: the title and cut-scene screens. With "skippable" on, Return,
// Escape, Space, either mouse button or the pad's A or Back ends the wait at once. The change is
// asked for once; when the scene cannot be loaded the screen is faded in again.
#include "engine/logic/level/SceneRequest.hpp"
#include "engine/manager/Logic.hpp"

#include <string>

namespace Kiv
{

class ChangeLevelInTime : public LogicComp
{
    KIV_TYPE(ChangeLevelInTime, LogicComp, "Kiv::ChangeLevelInTime")
public:
    ChangeLevelInTime();

    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    float GetElapsed() const { return mElapsed; }
    bool IsDone() const { return mbDone; }

    Property<float> timer{"timer", mProps};
    Property<float> fade_out_t{"fade_out_t", mProps};
    Property<std::string> next_level{"next_level", mProps};
    Property<bool> skippable{"skippable", mProps};

private:
    static bool SkipPressed();

    float mElapsed = 0.0f;
    bool mbDone = false;
    SceneRequest mRequest;
};

} // namespace Kiv
