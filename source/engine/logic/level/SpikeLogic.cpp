/*
 * Turns a collision event with the object named "Player" into one damage request to that object's
 * Health.
 */
#include "engine/logic/level/SpikeLogic.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/GameObject.hpp"

#include <algorithm>

namespace Kiv
{

SpikeLogic::SpikeLogic()
{
    dmg.value = 0;
}

void SpikeLogic::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &SpikeLogic::OnCollision);
}

void SpikeLogic::OnCollision(Kiv_CollisionEvent& event)
{
    GameObject* other = event.other;
    if (!other || other->GetName() != "Player") return;
    // A dmg of -5 is passed on as 0; TakeDamage is still called, so its hurt reaction can run.
    if (Health* health = other->GetComponent<Health>()) health->TakeDamage(std::max(0, dmg.value));
}

void SpikeLogic::Edit()
{
    dmg.value = EditInt(dmg.value, "damage");
}

} // namespace Kiv
