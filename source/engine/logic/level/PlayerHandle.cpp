#include "engine/logic/level/PlayerHandle.hpp"

#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/statemachine/StateMachine.hpp"

namespace Kiv
{
namespace PlayerHandle
{
namespace
{
StateMachine* FirstMachine(const GameObject& player)
{
    const SMComponent* machines = FindPlayerSM(player);
    return machines && !machines->GetStateMachines().empty() ? machines->GetStateMachines().front() : nullptr;
}

void StopBody(GameObject& player, bool dropGravity)
{
    auto* body = player.GetComponent<RigidBody>();
    if (!body) return;
    body->mVelocity.value = glm::vec3(0.0f);
    if (dropGravity) body->mGravity.value = glm::vec3(0.0f);
}
} // namespace

SMComponent* FindPlayerSM(const GameObject& player)
{
    return dynamic_cast<SMComponent*>(player.GetComponentByTypeName("Kiv::PlayerSM"));
}

void SetControlled(GameObject& player, bool controlled)
{
    if (SMComponent* machines = FindPlayerSM(player)) machines->SetActive(controlled);
}

void StopAndIdle(GameObject& player)
{
    StopBody(player, false);
    if (StateMachine* machine = FirstMachine(player)) machine->SetNextState(machine->GetState("PlayerIdle"));
    if (auto* skeleton = player.GetComponent<SpineSkeletonComp>()) skeleton->SetAnimation(0, 0, true);
    SetControlled(player, false);
}

void HangInPlace(GameObject& player)
{
    SetControlled(player, false);
    if (auto* skeleton = player.GetComponent<SpineSkeletonComp>())
        if (KivSpine::TrackEntry* entry = skeleton->GetCurrent(0)) entry->setLoop(false);
    StopBody(player, true);
}

bool StartEntryWalk(GameObject&, const glm::vec3&, double)
{
    return false;
}

bool StartEntryJump(GameObject&, double, double, double, bool)
{
    return false;
}

} // namespace PlayerHandle
} // namespace Kiv
