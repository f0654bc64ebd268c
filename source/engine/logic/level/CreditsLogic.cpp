/*
 * Drives the ending with two kinds of signal, skeleton events and counted frame time. CreditsLogic
 * records start positions and the roll's length in LogicInitialize and derives the view and
 * markers from them on each update; the skeleton's completion event sets mbEnded, and from then on
 * RunEnd counts toward the next stage. ATKAnimLogic polls its sprite instead of listening, and
 * FinalAnimLogic acts on events alone. Each stage creates its successor by archetype in its own
 * space before destroying itself. The effects mute and the hit-stop are changed at the start and
 * put back in RunEnd.
 */
#include "engine/logic/level/CreditsLogic.hpp"

#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace Kiv
{
namespace
{
constexpr int kComplete = static_cast<int>(KivSpine::EventType::Complete);
// The spaces the end of the roll leaves running: the fades, the credits themselves and the map.
constexpr std::array<std::string_view, 4> kKeptSpaces = {"FadeInSpace", "FadeOutSpace", "CreditsSpace",
                                                         "Map"};
// The music the ending swaps: the ending theme out, the combat theme back in.
constexpr std::size_t kEndingMusic = 4;
constexpr std::size_t kCombatMusic = 0;

float UnscaledFrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->frameTime);
}

bool IsComplete(const Kiv_SpineEvent& event)
{
    return event.eventType == kComplete;
}

// Accepts null so that lookups can be passed straight in; a missing object and an object without a
// transform look the same to the caller.
TransformComp* TransformOf(GameObject* object)
{
    return object ? object->GetComponent<TransformComp>() : nullptr;
}

void SetMusicPaused(std::size_t emitter, bool paused)
{
    // An emitter without a music sound is skipped.
    if (Sound* sound = SoundSystem::Instance()->GetMusicSound(emitter)) sound->paused = paused;
}

// The hit-stop of landed hits, off while the credits roll.
void SetHitStop(bool enabled)
{
    GameObject* player = Scene::Instance()->FindObject("Player");
    if (auto* hero = player ? player->GetComponent<PlayerSM>() : nullptr) hero->hitStopEnabled = enabled;
}

// An enemy made from its archetype in a space; nothing (and no empty object) without the archetype.
GameObject* Spawn(const std::string& space, const char* archetype)
{
    if (!Archetype::Instance()->Has(archetype)) return nullptr;
    return Scene::Instance()->CreateFromArchetype(space, archetype);
}

// A spawned enemy starts in its "Spawn" state.
void StartSpawning(GameObject& enemy)
{
    auto* behaviour = static_cast<SMComponent*>(enemy.GetComponentDerivedFrom<SMComponent>());
    if (!behaviour || behaviour->GetStateMachines().empty()) return;
    // Only the first machine is sent to "Spawn"; any others keep their own starting state.
    StateMachine* machine = behaviour->GetStateMachines().front();
    machine->SetInitialState("Spawn");
    machine->SetNextState(machine->GetState("Spawn"));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CreditsLogic

CreditsLogic::Marker CreditsLogic::Remember(const char* name)
{
    GameObject* object = Scene::Instance()->FindObject(name);
    const TransformComp* transform = TransformOf(object);
    // An object without a transform gives an empty marker, so later calls treat it just like a
    // missing one.
    if (!transform) return {};
    return {ObjectRef(object), transform->Local().position};
}

GameObject* CreditsLogic::Find(const Marker& marker)
{
    return marker.object.Get();
}

void CreditsLogic::MoveTo(const Marker& marker, const glm::vec3& position)
{
    // Writes the local position, the same space in which Remember stored the start.
    if (TransformComp* transform = TransformOf(Find(marker))) transform->Local().position = position;
}

Camera* CreditsLogic::MainCamera() const
{
    GameObject* camera = Find(mCamera);
    return camera ? camera->GetComponent<Camera>() : nullptr;
}

// The order matters here: the animation is set before its duration is read from track 0, and the
// camera is remembered before MainCamera is asked for the starting view.
void CreditsLogic::LogicInitialize()
{
    auto* skeleton = mOwner ? mOwner->GetComponent<SpineSkeletonComp>() : nullptr;
    if (skeleton) skeleton->SetAnimation(0, 0, false);
    if (mOwner) mOwner->AddListener(this, &CreditsLogic::OnSpineEvent);
    mbEnded = mbDone = mbGone = false;
    mEndElapsed = 0.0f;

    Scene* scene = Scene::Instance();
    // The HUD is only hidden here, while the map is only paused. The HUD is paused as well once
    // the roll completes.
    if (GameObject* hud = scene->GetSpace("HUD"))
        if (auto* render = hud->GetComponent<SpaceRenderComp>()) render->SetVisible(false);
    if (GameObject* map = scene->GetSpace("Map"))
        if (auto* pause = map->GetComponent<SpacePauseComp>()) pause->paused = true;

    mCamera = Remember("main_cam");
    mStartView = MainCamera() ? MainCamera()->mViewRect.value : glm::vec2(0.0f);
    mElapsed = 0.0f;
    const KivSpine::TrackEntry* roll = skeleton ? skeleton->GetCurrent(0) : nullptr;
    // Without a skeleton or an animation the duration is 0, which Widen treats as a roll already
    // over.
    mDuration = roll && roll->getAnimation() ? roll->getAnimation()->getDuration() : 0.0f;

    mClamp = Remember("Clamp1");
    mRightEnd = Remember("REnd");
    mLeftEnd = Remember("LEnd");

    SoundSystem* sound = SoundSystem::Instance();
    // Saved before muting, so RunEnd can return to the earlier setting instead of unmuting effects
    // that were already off.
    mbEffectsWereMuted = sound->IsEffectsMuted();
    sound->SetEffectsMuted(true);
    mSpawnTimer = 0.0f;
    SetHitStop(false);
}

void CreditsLogic::LogicShutdown()
{
    // Needed when the object goes before the roll completes; after a completed roll the listener
    // has already been removed in OnSpineEvent.
    if (mOwner) mOwner->RemoveListener(this, &CreditsLogic::OnSpineEvent);
}

// Widen runs before RainEnemies so that new enemies are spread over this frame's view width.
// RunEnd comes last because it can destroy mOwner. The earlier steps continue after the roll until
// the object is gone.
void CreditsLogic::LogicUpdate()
{
    if (!mOwner) return;
    KeepPlayerAlive();
    auto* skeleton = mOwner->GetComponent<SpineSkeletonComp>();
    if (KivSpine::TrackEntry* roll = skeleton ? skeleton->GetCurrent(0) : nullptr) roll->setLoop(false);
    const float frameTime = UnscaledFrameTime();
    Widen(frameTime);
    RainEnemies(frameTime);
    if (mbEnded) RunEnd(frameTime);
}

void CreditsLogic::KeepPlayerAlive()
{
    // Held at full health rather than raised every frame: the player cannot die while the enemies
    // rain, and the next game does not start with the credits' health.
    GameObject* player = Scene::Instance()->FindObject("Player");
    auto* health = player ? player->GetComponent<Health>() : nullptr;
    if (!health) return;
    // Health above the maximum is left as it is and copied on; FinalAnimLogic later sets the
    // stored value to exactly kMaxHealth.
    health->Health_creature.value = std::max(health->Health_creature.value, PlayerProgress::kMaxHealth);
    PlayerProgress::health = health->Health_creature.value;
}

void CreditsLogic::Widen(float frameTime)
{
    mElapsed += frameTime;
    const bool rolling = mElapsed < mDuration;
    // Past the end t is fixed at 1, so the targets are met exactly. This also avoids dividing by a
    // duration of 0.
    const float t = rolling ? mElapsed / mDuration : 1.0f;
    const glm::vec3 clampEnd(kClampEnd, mClamp.start.z);
    // Positions are computed from the remembered start rather than added up per frame, so no error
    // accumulates. The clamp moves even when there is no camera.
    MoveTo(mClamp, mClamp.start + (clampEnd - mClamp.start) * t);
    Camera* camera = MainCamera();
    if (!camera) return;
    // With a starting width of 2800 and t at 0.5, the width becomes 2800 + 4000 * 0.5 = 4800. The
    // view has grown by 2000, so "REnd" moves 1000 right of its start and "LEnd" 1000 left.
    camera->mViewRect.value = mStartView + (kEndView - mStartView) * t;
    // The level's end markers stay at the edges of the widening view.
    const float widening = (camera->mViewRect.value.x - mStartView.x) / 2.0f;
    MoveTo(mRightEnd, mRightEnd.start + glm::vec3(widening, 0.0f, 0.0f));
    MoveTo(mLeftEnd, mLeftEnd.start - glm::vec3(widening, 0.0f, 0.0f));
}

void CreditsLogic::RainEnemies(float frameTime)
{
    mSpawnTimer += frameTime;
    if (mSpawnTimer < kSpawnInterval) return;
    // Reset to zero before the checks below, so a missing player or camera costs a whole interval.
    // Time beyond the interval is dropped: with frames of 0.4 s the spawn comes at 1.6 s and
    // counting restarts from 0.
    mSpawnTimer = 0.0f;
    GameObject* player = Scene::Instance()->FindObject("Player");
    const Camera* camera = MainCamera();
    const TransformComp* cameraTransform = TransformOf(Find(mCamera));
    if (!player || !camera || !cameraTransform) return;
    const std::string space = player->GetRoot()->GetName();
    const glm::vec3 cameraPosition = cameraTransform->GetWorldTransform().position;
    SpawnFilemon(space, *camera, cameraPosition.x);
    // Drawn on each spawn tick, whether or not a "Filemon" could be made.
    if (Random::Next() % 8 == 0) SpawnFlock(space, *camera, cameraPosition);
}

void CreditsLogic::SpawnFilemon(const std::string& space, const Camera& camera, float cameraX)
{
    // The enemies fall in at the boss's height: without "Vodyanoy" there is no height to give.
    const TransformComp* boss = TransformOf(Scene::Instance()->FindObjectInSpace(space, "Vodyanoy"));
    if (!boss) return;
    GameObject* enemy = Spawn(space, "Filemon");
    TransformComp* placed = TransformOf(enemy);
    // A transform that was found also proves that enemy is not null, which the dereference below
    // relies on.
    if (!placed) return;
    const float w = camera.mViewRect.value.x;
    // The range is centred on the camera: with a width of 4000, a camera at 1000 and a draw of
    // 0.25, x is 1000 + (1000 - 2000) = 0.
    placed->Local().position.x = Random::Unit() * w + (cameraX - w / 2.0f);
    placed->Local().position.y = boss->Local().position.y;
    StartSpawning(*enemy);
}

void CreditsLogic::SpawnFlock(const std::string& space, const Camera& camera, const glm::vec3& cameraPosition)
{
    TransformComp* placed = TransformOf(Spawn(space, "SingleFlock"));
    if (!placed) return;
    const glm::vec2 view = camera.mViewRect.value;
    // The height is drawn first.
    placed->Local().position.y = Random::Unit() * view.y + (cameraPosition.y - view.y / 2.0f);
    // Swapping the two draws would give each axis the other's random number and change the result
    // for a given random sequence.
    placed->Local().position.x = Random::Unit() * view.x + (cameraPosition.x - view.x / 2.0f);
}

void CreditsLogic::OnSpineEvent(Kiv_SpineEvent& event)
{
    // Other event types pass through here too and are ignored; mbEnded keeps a second completion
    // from restarting the end.
    if (!IsComplete(event) || mbEnded || !mOwner) return;
    if (auto* skeleton = mOwner->GetComponent<SpineSkeletonComp>()) skeleton->mbIsVisible.value = false;
    const std::vector<GameObject*> spaces = Scene::Instance()->GetSpaces();
    for (GameObject* space : spaces)
    {
        // "CreditsSpace" has to be among the kept names, since this component must go on updating
        // for RunEnd to count.
        if (std::find(kKeptSpaces.begin(), kKeptSpaces.end(), space->GetName()) != kKeptSpaces.end())
            continue;
        if (auto* render = space->GetComponent<SpaceRenderComp>()) render->SetVisible(false);
        if (auto* pause = space->GetComponent<SpacePauseComp>()) pause->paused = true;
    }
    // The fade is as long as RunEnd's wait, so the screen is dark by the time the next stage is
    // made.
    FadeOut(kNextStageAfter, true);
    mbEnded = true;
    mOwner->RemoveListener(this, &CreditsLogic::OnSpineEvent);
}

// Both limits count from the completion of the roll, so the object outlives the creation of
// "ATKAnim" by 6 - 4 = 2 seconds, the length of the fade-in. Each step has its own flag because
// the elapsed time keeps growing past its limit.
void CreditsLogic::RunEnd(float frameTime)
{
    mEndElapsed += frameTime;
    if (mEndElapsed >= kNextStageAfter && !mbDone)
    {
        mbDone = true;
        SoundSystem::Instance()->SetEffectsMuted(mbEffectsWereMuted);
        SetHitStop(true);
        Scene::Instance()->CreateFromArchetype(mOwner->GetRoot()->GetName(), "ATKAnim");
        FadeIn(2.0f, true);
    }
    if (mEndElapsed >= kEndAfter && !mbGone)
    {
        // Set before Destroy, so a further update of this object would not destroy it again.
        mbGone = true;
        mOwner->Destroy();
    }
}

// ---------------------------------------------------------------------------------------------
// ATKAnimLogic

void ATKAnimLogic::LogicInitialize()
{
    mElapsed = 0.0f;
    mbFadeStarted = mbDone = false;
}

void ATKAnimLogic::LogicUpdate()
{
    const auto* sheet = mOwner ? mOwner->GetComponent<Sprite>() : nullptr;
    // Nothing is counted until the sheet has finished, so mElapsed measures time since the end of
    // the animation, not since creation.
    if (!sheet || !sheet->finished || mbDone) return;
    mElapsed += UnscaledFrameTime();
    if (!mbFadeStarted)
    {
        mbFadeStarted = true;
        FadeOut(kFadeTime, true);
    }
    if (mElapsed < kFadeTime) return;
    mbDone = true;
    // The successor is made first because the space's name is read through mOwner.
    Scene::Instance()->CreateFromArchetype(mOwner->GetRoot()->GetName(), "FinalAnim");
    mOwner->Destroy();
}

// ---------------------------------------------------------------------------------------------
// FinalAnimLogic

void FinalAnimLogic::LogicInitialize()
{
    mbHandedBack = false;
    if (!mOwner) return;
    if (auto* skeleton = mOwner->GetComponent<SpineSkeletonComp>())
        skeleton->SetAnimation(0, kClosingAnimation, false);
    mOwner->AddListener(this, &FinalAnimLogic::OnSpineEvent);
}

void FinalAnimLogic::LogicShutdown()
{
    // This is the only place the listener is removed, so events can still arrive after completion;
    // mbHandedBack keeps them from requesting the scene change again.
    if (mOwner) mOwner->RemoveListener(this, &FinalAnimLogic::OnSpineEvent);
}

void FinalAnimLogic::OnSpineEvent(Kiv_SpineEvent& event)
{
    auto* skeleton = mOwner ? mOwner->GetComponent<SpineSkeletonComp>() : nullptr;
    if (KivSpine::TrackEntry* current = skeleton ? skeleton->GetCurrent(0) : nullptr) current->setLoop(false);
    if (!IsComplete(event) || mbHandedBack) return;
    mbHandedBack = true;
    // The fade takes 2 s and the scene change waits 2.3 s, which leaves 0.3 s of darkness before
    // the title loads.
    FadeOut(kFadeTime, false);
    ChangeSceneMgr::Instance()->RequestSceneChange("TitleScreen", kTitleDelay);
    SetMusicPaused(kEndingMusic, true);
    SetMusicPaused(kCombatMusic, false);
    // A new game after the ending starts with the hero's full health.
    PlayerProgress::health = PlayerProgress::kMaxHealth;
}

} // namespace Kiv
