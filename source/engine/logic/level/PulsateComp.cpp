/*
 * Two states with the same code but different targets name each other as successor, which gives an
 * endless cycle. Each takes the owner's scale on entry as its starting point, so the first half
 * cycle begins at whatever scale the object has and later ones where the previous one stopped. The
 * component builds the machine from its properties and hands later edits of the targets to the
 * running states.
 */
#include "engine/logic/level/PulsateComp.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{

LerpScale::LerpScale(std::string name, std::string next, float duration, const glm::vec3& targetScale)
    : State(std::move(name), 0.0f), target(targetScale), mNext(std::move(next)), mLerpDuration(duration)
{
}

void LerpScale::Enter()
{
    const TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    mStart = transform ? transform->Local().scale : glm::vec3(1.0f);
    mElapsed = 0.0f;
}

void LerpScale::Update()
{
    mElapsed += static_cast<float>(FrameRateController::Instance()->ScaledFrameTime());
    // Queuing the successor does not end this update: the scale is still written below with a
    // ratio of 1 or more. With a duration of 1 second and 1.02 seconds elapsed, going from 100 to
    // 120 gives 120.4, and the next state starts from there without a jump.
    if (mElapsed >= mLerpDuration && mMachine) mMachine->SetNextState(mMachine->GetState(mNext.c_str()));
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    // A half cycle of no time is there at once.
    const float ratio = mLerpDuration > 0.0f ? mElapsed / mLerpDuration : 1.0f;
    transform->Local().scale = mStart + (target - mStart) * ratio;
}

PulsateComp::PulsateComp()
{
    // Both scales start out equal, so with the defaults the object settles at this size and shows
    // no pulse until one of them is changed.
    max_scale.value = glm::vec3(100.0f, 100.0f, 1.0f);
    min_scale.value = glm::vec3(100.0f, 100.0f, 1.0f);
    time.value = 1.0f;
}

void PulsateComp::Edit()
{
    min_scale.value = EditVec3(min_scale.value, "Min scale");
    max_scale.value = EditVec3(max_scale.value, "Max scale");
    // The running half cycles take the new targets at once; a new time waits for the next build.
    for (StateMachine* machine : mMachines)
    {
        if (auto* smaller = dynamic_cast<LerpScale*>(machine->GetState("Smaller")))
            smaller->target = min_scale.value;
        if (auto* bigger = dynamic_cast<LerpScale*>(machine->GetState("Bigger")))
            bigger->target = max_scale.value;
    }
    time.value = EditFloat(time.value, "Time");
}

void PulsateComp::LogicInitialize()
{
    // Initialising again builds the machine afresh rather than adding a second one.
    for (StateMachine* machine : mMachines)
        delete machine;
    // The list must be emptied before the new machine is added, or it would keep pointers to the
    // deleted ones. The rebuilt cycle starts again from "Bigger", wherever the old one stood.
    mMachines.clear();
    auto* machine = AddStateMachine(new StateMachine(mOwner));
    machine->AddState(new LerpScale("Bigger", "Smaller", time.value, max_scale.value));
    machine->AddState(new LerpScale("Smaller", "Bigger", time.value, min_scale.value));
    machine->SetInitialState("Bigger");
    machine->Restart();
}

} // namespace Kiv
