#pragma once
// Spikes, thorns or any hazard volume with a collider: every touch by the object named "Player"
// asks its Health for "dmg" points. How often damage really lands is the hero's protection after a
// hurt (Health::TakeDamage), not the spike's.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class SpikeLogic : public LogicComp
{
    KIV_TYPE(SpikeLogic, LogicComp, "Kiv::SpikeLogic")
public:
    SpikeLogic();

    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    void OnCollision(Kiv_CollisionEvent& event);

    // Points per touch; a negative value deals none (it never wraps into a huge amount).
    Property<int> dmg{"dmg", mProps};
};

} // namespace Kiv
