/*
 * Runs the tint of a struck enemy as a small state machine. FlashRed queues the colour state; its
 * Enter tints, its Update counts the time and queues the resting state, and its Exit restores the
 * channels before calling the family's end hook. The colour is looked up again at each use through
 * TintedColour, so an owner without the component goes untinted while the timing still runs.
 */
#include "engine/logic/enemies/RedFlash.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/Color.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv
{
namespace
{
void StopHitParticles(GameObject* owner)
{
    if (auto* particles = owner ? owner->GetComponent<ParticleEmitter>() : nullptr)
        particles->mEmitProperties.value.MaxActiveCount = 0;
}
} // namespace

ChangeColorState::ChangeColorState(double flashSeconds, float step)
    : State(kName, 0.0f), flashTime(flashSeconds), colourStep(step)
{
}

void ChangeColorState::Enter()
{
    elapsed = 0.0;
    OnFlashStart();
    // One step, not a fade; nothing keeps the channels from going below 0.
    if (Color* colour = TintedColour())
    {
        // Red is untouched: with the default step of 0.5, white (1, 1, 1) becomes (1, 0.5, 0.5).
        colour->g -= colourStep;
        colour->b -= colourStep;
    }
}

void ChangeColorState::Update()
{
    const FrameRateController* clock = FrameRateController::Instance();
    // At 60 frames a second and time scale 1, the default 0.0375 s is passed on the third update,
    // at 0.05 s.
    elapsed += clock->frameTime * clock->timeScale;
    // The lookup is by name, and TankDummy registers under the same name as Dummy, so either one
    // serves as the resting state.
    if (elapsed >= flashTime && mMachine) mMachine->SetNextState(mMachine->GetState(Dummy::kName));
}

void ChangeColorState::Exit()
{
    // Green and blue go back to full, whatever they were before the flash.
    if (Color* colour = TintedColour())
    {
        colour->g = 1.0f;
        colour->b = 1.0f;
    }
    OnFlashEnd();
}

Color* SkeletonChangeColor::TintedColour()
{
    auto* skeleton = mOwner ? mOwner->GetComponent<SpineSkeletonComp>() : nullptr;
    return skeleton ? &skeleton->m_modul_col.value : nullptr;
}

void TankChangeColor::OnFlashEnd()
{
    StopHitParticles(mOwner);
}

void RangedChangeColor::OnFlashEnd()
{
    StopHitParticles(mOwner);
}

Color* FlockChangeColor::TintedColour()
{
    auto* particles = mOwner ? mOwner->GetComponent<ParticleEmitter>() : nullptr;
    return particles ? &particles->m_modul_col.value : nullptr;
}

void FlockChangeColor::OnFlashStart()
{
    if (auto* particles = mOwner ? mOwner->GetComponent<ParticleEmitter>() : nullptr)
        particles->mModColor.value = false;
}

// A new flash time counts from the next Update, but the colour step is read only in Enter, so it
// shows from the next flash.
void RedFlashProperties::CopyInto(ChangeColorState* flash) const
{
    if (!flash) return;
    flash->flashTime = red_dur.value;
    flash->colourStep = how_red.value;
}

// FlashRed finds this machine by index 1, so the main machine has to be added first.
StateMachine* AddRedFlashMachine(SMComponent& machines, ChangeColorState* flash, State* resting)
{
    StateMachine* machine = machines.AddStateMachine(new StateMachine(machines.GetOwner()));
    machine->AddState(flash);
    machine->AddState(resting);
    machine->SetInitialState(Dummy::kName);
    return machine;
}

void FlashRed(SMComponent& machines)
{
    const auto& list = machines.GetStateMachines();
    if (list.size() < 2) return;
    StateMachine* flash = list[1];
    flash->SetNextState(flash->GetState(ChangeColorState::kName));
}

} // namespace Kiv
