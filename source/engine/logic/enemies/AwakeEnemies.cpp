/*
 * Latches on the player's first touch and broadcasts one wake event from the space root;
 * LogicInitialize clears the latch, so it can fire again.
 */
#include "engine/logic/enemies/AwakeEnemies.hpp"

#include "engine/manager/GameObject.hpp"

namespace Kiv
{

void AwakeEnemies::LogicInitialize()
{
    mbFired = false;
    if (mOwner) mOwner->AddListener(this, &AwakeEnemies::OnCollision);
}

void AwakeEnemies::OnCollision(Kiv_CollisionEvent& event)
{
    if (mbFired || !mOwner || !event.other || !event.other->HasTag("Player")) return;
    mbFired = true;
    Kiv_BuildEvent wake;
    mOwner->GetRoot()->DispatchDown(wake);
}

} // namespace Kiv
