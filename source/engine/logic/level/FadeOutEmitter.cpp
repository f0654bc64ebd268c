#include "engine/logic/level/FadeOutEmitter.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv
{
namespace
{
// The current sound of a music emitter; null when the emitter or its sound is missing.
Sound* CurrentMusic(unsigned index)
{
    const Emitter* emitter =
        SoundSystem::Exists() ? SoundSystem::Instance()->GetMusicEmitter(index) : nullptr;
    return emitter ? emitter->GetCurrentSound() : nullptr;
}
} // namespace

void FadeOutEmitter::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &FadeOutEmitter::OnCollision);
}

void FadeOutEmitter::OnCollision(Kiv_CollisionEvent& event)
{
    if (!event.other || event.other->GetName() != "Player") return;
    if (Sound* combat = CurrentMusic(kCombatMusic)) combat->paused = true;
    if (Sound* piano = CurrentMusic(kPianoIntro)) piano->paused = false;
    mOwner->RemoveListener(this, &FadeOutEmitter::OnCollision);
}

} // namespace Kiv
