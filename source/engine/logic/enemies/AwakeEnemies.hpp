#pragma once
// A trigger that wakes the dormant enemies of its space: the first time an object tagged "Player"
// touches it, it sends one Kiv_BuildEvent down the whole space (every object under the space
// root, depth first). Each enemy then decides for itself whether it is near enough to wake.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class AwakeEnemies : public LogicComp
{
    KIV_TYPE(AwakeEnemies, LogicComp, "Kiv::AwakeEnemies")
public:
    // Armed again, and listening to its object's touches.
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override {}

    void OnCollision(Kiv_CollisionEvent& event);

    bool HasFired() const { return mbFired; }

private:
    bool mbFired = false;
};

} // namespace Kiv
