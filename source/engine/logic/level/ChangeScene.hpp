#pragma once
// A trigger that fades to black and loads the scene named "scene" when anything touches it (the
// collision table decides what can). It acts once per scene; when the scene cannot be loaded the
// screen is faded in again and the trigger stays spent.
#include "engine/logic/level/SceneRequest.hpp"
#include "engine/manager/Logic.hpp"

#include <string>

namespace Kiv
{

struct Kiv_CollisionEvent;

class ChangeScene : public LogicComp
{
    KIV_TYPE(ChangeScene, LogicComp, "Kiv::ChangeScene")
public:
    static constexpr float kFadeSeconds = 2.0f;

    ChangeScene();

    void LogicInitialize() override;
    // Uncovers the screen when the asked-for scene did not load.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    void OnCollision(Kiv_CollisionEvent& event);

    Property<std::string> scene{"scene", mProps};

private:
    SceneRequest mRequest;
};

} // namespace Kiv
