/*
 * Plays the boss level's music as a sequence advanced once per frame. The introduction gives way
 * to the continuation through SyncStart; after that two clocks drive everything, the first for the
 * fade-out and the silence, the second for the fade-in.
 */
#include "engine/audio/MusicMgr.hpp"

#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
constexpr const char* kBossName = "Vodyanoy";
// The boss's health component and its property, found by name: the gameplay code that defines
// them builds on this module, not the other way round.
constexpr const char* kHealthType = "Kiv::Health";
constexpr const char* kHealthKey = "Health_creature";

constexpr std::size_t kIntro = 2;
constexpr std::size_t kContinuation = 3;
constexpr std::size_t kFinal = 4;

// Fades never leave the range of the pieces' gain, whatever the clocks say.
float FadeVolume(float fraction)
{
    return std::clamp(fraction, 0.0f, 1.0f) * MusicMgr::kFullVolume;
}
} // namespace

void MusicMgr::LogicInitialize()
{
    fadeOutClock = 0.0f;
    fadeInClock = 0.0f;
    crossfadeDuration = 7.0f;
}

bool MusicMgr::BossIsDead() const
{
    // A missing owner, scene, boss, component or property all count as alive. The fade-out clock
    // runs only while this returns true, so the boss must stay findable with 0 points or less
    // until the final piece has started.
    if (!mOwner || !Scene::Exists()) return false;
    const GameObject* boss = Scene::Instance()->FindObjectInSpace(mOwner->GetRoot()->GetName(), kBossName);
    const IComp* health = boss ? boss->GetComponentByTypeName(kHealthType) : nullptr;
    const auto* points =
        health ? dynamic_cast<const Property<int>*>(health->GetProperties().Find(kHealthKey)) : nullptr;
    return points && points->value <= 0;
}

void MusicMgr::LogicUpdate()
{
    SoundSystem* sound = SoundSystem::Instance();
    Sound* intro = sound->GetMusicSound(kIntro);
    Sound* continuation = sound->GetMusicSound(kContinuation);
    Sound* final = sound->GetMusicSound(kFinal);
    if (!intro || !continuation || !final) return;
    const auto dt = static_cast<float>(FrameRateController::Instance()->frameTime);

    if (sound->SyncStart(intro, continuation, kHandOverMs)) intro->paused = true;
    if (BossIsDead())
    {
        // With 7 seconds to fade, the volume is 50 at first, 25 after 3.5 seconds and 0 from 7 on.
        continuation->volume = FadeVolume(1.0f - fadeOutClock / crossfadeDuration);
        fadeOutClock += dt;
    }
    if (fadeOutClock >= crossfadeDuration) continuation->paused = true;
    if (fadeOutClock >= crossfadeDuration + kSilence)
    {
        // By default the final piece starts at 7 + 4 = 11 seconds and rises over 7 - 2 = 5. The
        // crossfade must stay longer than kFadeInShortening, or the divisor below is not positive.
        const float fadeInDuration = crossfadeDuration - kFadeInShortening;
        final->paused = false;
        final->volume = FadeVolume(fadeInClock / fadeInDuration);
        if (fadeInClock <= fadeInDuration) fadeInClock += dt;
    }
}

} // namespace Kiv
