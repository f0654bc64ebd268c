/*
 * These functions act on the player object from outside, finding its PlayerSM, RigidBody and
 * skeleton by component lookup and passing over a part that is absent. Stopping works on the body
 * and switches the PlayerSM off, while the scripted entries fill in a state that the main state
 * machine already holds and then queue it. Nothing is remembered between calls, so a caller that
 * takes the control away has to give it back through SetControlled.
 */
#include "engine/logic/level/PlayerHandle.hpp"

#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/logic/player/PlayerForcedStates.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Kiv
{
namespace PlayerHandle
{
namespace
{
StateMachine* MainMachine(const GameObject& player)
{
    const PlayerSM* hero = player.GetComponent<PlayerSM>();
    return hero ? hero->MainMachine() : nullptr;
}

void StopBody(GameObject& player, bool dropGravity)
{
    auto* body = player.GetComponent<RigidBody>();
    if (!body) return;
    body->mVelocity.value = glm::vec3(0.0f);
    // The gravity is overwritten without being stored, so whoever wants the hero to fall again
    // must set a new value.
    if (dropGravity) body->mGravity.value = glm::vec3(0.0f);
}

// Queues the entry move as the next state and makes it the initial one, queued again, so the move
// is taken whether or not the machine has started yet.
void QueueEntry(StateMachine& machine, State& entry)
{
    machine.SetNextState(&entry);
    machine.SetInitialState(entry.GetName().c_str());
    machine.SetNextState(&entry);
}
} // namespace

void SetControlled(GameObject& player, bool controlled)
{
    if (PlayerSM* hero = player.GetComponent<PlayerSM>()) hero->SetActive(controlled);
}

void StopAndIdle(GameObject& player)
{
    StopBody(player, false);
    const PlayerSM* hero = player.GetComponent<PlayerSM>();
    if (StateMachine* machine = MainMachine(player)) machine->SetNextState(machine->GetState("PlayerIdle"));
    // The pose is set directly on track 0 instead of being left to the queued idle state. Without
    // a PlayerSM to tell which idle is in use, animation 0 is played.
    if (auto* skeleton = player.GetComponent<SpineSkeletonComp>())
        skeleton->SetAnimation(0, hero ? hero->idleAnimation : 0, true);
    SetControlled(player, false);
}

void HangInPlace(GameObject& player)
{
    SetControlled(player, false);
    // Only the loop flag of the entry already on track 0 changes, so the animation goes on from
    // where it is and does not start over.
    if (auto* skeleton = player.GetComponent<SpineSkeletonComp>())
        if (KivSpine::TrackEntry* entry = skeleton->GetCurrent(0)) entry->setLoop(false);
    StopBody(player, true);
}

bool StartEntryWalk(GameObject& player, const glm::vec3& target, double seconds)
{
    StateMachine* machine = MainMachine(player);
    auto* walk = machine ? machine->GetState<PlayerForcedLerp>() : nullptr;
    if (!walk) return false;
    // The machine holds a single state of this type, which each call fills in again, so the values
    // must be in place before the state is queued.
    walk->target = target;
    walk->duration = seconds;
    QueueEntry(*machine, *walk);
    return true;
}

bool StartEntryJump(GameObject& player, double height, double distance, double seconds, bool toTheRight)
{
    StateMachine* machine = MainMachine(player);
    auto* jump = machine ? machine->GetState<PlayerForcedParabola>() : nullptr;
    if (!jump) return false;
    jump->height = height;
    jump->distance = distance;
    jump->duration = seconds;
    jump->movesRight = toTheRight;
    jump->endsAtTheTop = true;
    QueueEntry(*machine, *jump);
    return true;
}

} // namespace PlayerHandle
} // namespace Kiv
