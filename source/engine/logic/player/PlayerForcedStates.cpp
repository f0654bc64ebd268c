#include "engine/logic/player/PlayerForcedStates.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerInput.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

namespace Kiv
{

// ---------------------------------------------------------------------------------------------
// Hurt and the flicker

void PlayerHurt::Enter()
{
    mPlayer.PlayAnimation(10, true);
    mPlayer.Queue("PlayerMovement");
    mPlayer.postHurt = true;
    mPlayer.invulnerabilityTimer = 0.0f;
}

void PlayerFlickering::Enter()
{
    elapsed = 0.0;
}

void PlayerFlickering::Update()
{
    Color& colour = Parts().skeleton->m_modul_col.value;
    if (!mPlayer.postHurt)
    {
        elapsed = 0.0;
        colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    const double t = ScaledFrameTime();
    elapsed += t;
    if (elapsed < period)
        colour.a = static_cast<float>(std::max(0.0, colour.a - t / period));
    else if (elapsed < 2.0 * period)
        colour.a = static_cast<float>(std::min(1.0, colour.a + t / period));
    else
        elapsed = 0.0; // a new period begins; this frame keeps its colour
}

// ---------------------------------------------------------------------------------------------
// Death

void PlayerDeath::Enter()
{
    FadeOut(kFadeSeconds, false);
    countdown = kCountdown;
    mAttempt = 0;
    mPlayer.PlayAnimation(23, false);
}

void PlayerDeath::Update()
{
    countdown -= FrameTime();
    if (countdown >= 0.0f) return;
    RestartMusic();
    RequestRespawnScene();
}

void PlayerDeath::RestartMusic()
{
    if (!SoundSystem::Exists()) return;
    SoundSystem* sound = SoundSystem::Instance();
    // The scene's music emitters are looked up by number; a list shorter than five skips the rest.
    for (std::size_t index : {2u, 3u, 4u})
        if (Sound* music = sound->GetMusicSound(index)) music->paused = true;
    if (Sound* first = sound->GetMusicSound(0))
    {
        sound->GetChannel(first).setPosition(0);
        first->paused = false;
    }
}

namespace
{
bool SceneFileOpens(const std::string& name)
{
    if (name.empty()) return false;
    return std::ifstream(std::string(Scene::kScenesFolder) + name + ".scene").good();
}
} // namespace

void PlayerDeath::RequestRespawnScene()
{
    std::string saved = kResetRespawnScene;
    glm::vec3 position(0.0f);
    ReadRespawnPoint(saved, position);
    // The saved scene, then "tutorial", then the scene the hero died in, each once.
    std::vector<std::string> choices;
    for (const std::string& name :
         {saved, std::string(kResetRespawnScene), Scene::Instance()->GetSceneName()})
        if (!name.empty() && std::find(choices.begin(), choices.end(), name) == choices.end())
            choices.push_back(name);
    if (choices.empty()) return;
    const int last = static_cast<int>(choices.size()) - 1;
    // A choice whose file does not open is passed over; the last one is asked for whatever happens.
    while (mAttempt < last && !SceneFileOpens(choices[mAttempt]))
    {
        std::cout << "PlayerDeath: the respawn scene \"" << choices[mAttempt]
                  << "\" cannot be opened; trying \"" << choices[mAttempt + 1] << "\" instead" << std::endl;
        ++mAttempt;
    }
    const int attempt = std::min(mAttempt, last);
    ChangeSceneMgr* change = ChangeSceneMgr::Instance();
    change->pendingScene = choices[attempt];
    change->elapsed = 0.1f;
    change->delay = 0.0f;
    change->reload = false;
    // Only the saved scene knows the saved position; a fallback scene keeps its own start.
    PlayerProgress::respawnPending = choices[attempt] == saved;
    // Still here next frame: that scene did not load, so the next choice is tried.
    if (mAttempt < last) ++mAttempt;
}

// ---------------------------------------------------------------------------------------------
// Scripted moves

void PlayerForcedLerp::Enter()
{
    Parts().collider->SetActive(false);
    start = Parts().transform->Local().position;
    mPlayer.PlayAnimation(1, true);
    frameCounter = 2;
}

void PlayerForcedLerp::Update()
{
    if (frameCounter != 0)
    {
        // The walk is issued once more on the second frame.
        if (frameCounter == 1) mPlayer.PlayAnimation(1, true);
        --frameCounter;
    }
    elapsed += ScaledFrameTime();
    if (!(elapsed < duration))
    {
        Parts().collider->SetActive(true);
        mPlayer.Queue("PlayerIdle");
    }
    // The move owns the position: the body's own fall would drag the hero off its path.
    mPlayer.SetVelocity(glm::vec3(0.0f));
    // A walk of no duration snaps to its end.
    double fraction = duration > 0.0 ? elapsed / duration : 1.0;
    if (!std::isfinite(fraction)) fraction = 1.0;
    const glm::vec3 moved = start + (target - start) * static_cast<float>(fraction);
    if (std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z))
        Parts().transform->Local().position = moved;
}

void PlayerForcedLerp::Exit()
{
    Parts().collider->SetActive(true);
}

void PlayerForcedParabola::Enter()
{
    distance = movesRight ? std::abs(distance) : -std::abs(distance);
    start = Parts().transform->Local().position;
    elapsed = 0.0;
    apexX = start.x + distance / 2.0;
}

void PlayerForcedParabola::Update()
{
    elapsed += ScaledFrameTime();
    const double end = endsAtTheTop ? duration / 2.0 : duration;
    if (!(elapsed < end))
    {
        Parts().collider->SetActive(true);
        mPlayer.Queue("Air");
        return;
    }
    mPlayer.SetVelocity(glm::vec3(0.0f));
    const double f = elapsed / duration;
    const double x = start.x + distance * f;
    // How far the hero is from the apex, as a share of the way from the start to it. A jump
    // straight up has no way across, so its share of the time stands for it.
    const double span = apexX - start.x;
    const double share = span != 0.0 ? (apexX - x) / span : 1.0 - 2.0 * f;
    const double y = start.y + height - std::abs(share * share * height);
    if (std::isfinite(x) && std::isfinite(y))
        Parts().transform->Local().position =
            glm::vec3(static_cast<float>(x), static_cast<float>(y), start.z);
}

void PlayerForcedParabola::Exit()
{
    mPlayer.SetVelocity(glm::vec3(movesRight ? PlayerSM::kWalkPush : -PlayerSM::kWalkPush, 0.0f, 0.0f));
    Parts().collider->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Prayer

void PlayerPray::Enter()
{
    mPlayer.SetVelocity(glm::vec3(0.0f));
    mPlayer.PlayAnimation(26, true);
    leaving = false;
    if (Sound* chime = mPlayer.SelectSound(kPrayerChime))
    {
        chime->paused = false;
        mPlayer.PlayCurrentSound();
    }
    if (Sound* music = mPlayer.SelectSound(kPrayerMusic, true))
    {
        music->paused = false;
        music->sound.setLoopCount(1);
        music->loopCount = 1;
        mPlayer.PlayCurrentSound();
    }
}

void PlayerPray::Heal()
{
    auto* health = mOwner ? mOwner->GetComponent<Health>() : nullptr;
    if (!health) return;
    // Capped here: without a health bar in the scene nothing else would hold it at the maximum.
    health->Health_creature.value = std::min(health->Health_creature.value + 1, PlayerProgress::kMaxHealth);
    PlayerProgress::health = health->Health_creature.value;
}

void PlayerPray::Update()
{
    Heal();
    if (!leaving && PlayerInput::LeavePrayerPressed())
    {
        returnState = "PlayerIdle";
        mPlayer.PlayAnimation(27, false);
        leaving = true;
    }
    if (!leaving && PlayerInput::DashPressed())
    {
        returnState = "PlayerDash";
        mPlayer.Queue("PlayerDash");
        leaving = true;
    }
}

void PlayerPray::Exit()
{
    if (Sound* music = mPlayer.SelectSound(kPrayerMusic)) music->paused = true;
    if (Sound* chime = mPlayer.SelectSound(kPrayerChime)) chime->paused = true;
}

} // namespace Kiv
