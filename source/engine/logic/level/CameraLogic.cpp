/*
 * Moves the camera object each frame in a fixed order: follow, shake, lock recording, zoom. Follow
 * and zoom both read the objects that a ray cast to the right of the player meets, and use their
 * names as commands. The player and the target are kept as ids and looked up again at each use, so
 * a destroyed object yields null instead of a stale pointer. While mbFollow is off, only the shake
 * still runs, and LogicUpdate itself puts the camera back afterwards.
 */
#include "engine/logic/level/CameraLogic.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionMgr.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace Kiv
{

namespace
{
bool IsLive(const GameObject* object)
{
    return object && !object->IsDestroyPending();
}

glm::vec3 WorldPosition(const GameObject& object)
{
    const TransformComp* transform = object.GetComponent<TransformComp>();
    return transform ? transform->GetWorldTransform().position : glm::vec3(0.0f);
}

// The -1 for null is an id that FindLiveInSpace rejects, so "no object" can be stored like any
// other id.
int IdOf(const GameObject* object)
{
    return object ? object->GetId() : -1;
}
} // namespace

GameObject* FindInSpace(const GameObject* space, const std::string& name)
{
    if (!space) return nullptr;
    // Direct children get a full pass of their own first, so a top-level object wins even over a
    // nested namesake in an earlier subtree.
    for (GameObject* child : space->GetChildren())
        if (IsLive(child) && child->GetName() == name) return child;
    for (GameObject* child : space->GetChildren())
    {
        if (!IsLive(child)) continue;
        GameObject* found = child->FindChildByName(name);
        if (IsLive(found)) return found;
    }
    return nullptr;
}

GameObject* FindLiveInSpace(const GameObject* space, int id)
{
    if (!space || id < 0) return nullptr;
    GameObject* found = space->FindChildById(id);
    return IsLive(found) ? found : nullptr;
}

CameraLogic::CameraLogic()
{
    thisEffect.value = false;
    seekSpeed.value = 0.0f;
    offsetY.value = 0.0f;
    LockY.value = false;
    LockX.value = false;
    shakeTimer.value = 0;
    shakeAmplitude.value = 0;
    zoom_timer_duration.value = 5.0f;
    zoom_size.value = 300.0f;
}

GameObject* CameraLogic::Space() const
{
    return mOwner ? mOwner->GetRoot() : nullptr;
}

GameObject* CameraLogic::GetPlayer() const
{
    return FindLiveInSpace(Space(), mPlayerId);
}

GameObject* CameraLogic::GetFollowTarget() const
{
    return FindLiveInSpace(Space(), mTargetId);
}

void CameraLogic::LogicInitialize()
{
    mbFollow = true;
    mPlayerId = IdOf(FindInSpace(Space(), "Player"));
    mTargetId = mPlayerId;
}

void CameraLogic::LogicUpdate()
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    Scene* scene = Scene::Instance();
    mCamBack = scene->FindObject("CamBack");
    mCamFront = scene->FindObject("CamFront");
    mCamMiddle = scene->FindObject("CamMiddle");

    if (mbFollow)
    {
        FollowTarget(kRetainX);
        // FollowTarget returns early when there is no target, so the depth is set here as well;
        // this also takes back the 1 that each shake step adds to z.
        transform->Local().position.z = kCameraDepth;
    }

    // A count of -1 means no shake. The rest position is refreshed on each such frame, so during a
    // shake it holds the last undisturbed position. A request for 3 frames makes three steps (3,
    // 2, 1) and ends when the count reaches 0; a request for 0 frames still makes one step.
    if (mShakeFramesLeft == -1)
        mRestPosition = transform->Local().position;
    else if (mShakeFramesLeft >= 0)
    {
        ShakeStep(mRunningAmplitude);
        if (--mShakeFramesLeft <= 0)
        {
            mRunningAmplitude = shakeAmplitude.value;
            mShakeFramesLeft = -1;
            std::printf("SET Shake\n");
            // Without the follow nothing else brings the camera back from its last offset.
            if (!mbFollow) transform->Local().position = mRestPosition;
        }
        // The amplitude drops by one per shaken frame, for example 25, 24, 23. It may pass below
        // zero, which ShakeStep handles by taking the absolute value.
        --mRunningAmplitude;
    }

    if (mbFollow)
    {
        const glm::vec3 position = transform->Local().position;
        // Recorded only while the lock is open, so once a trigger closes it, FollowTarget holds
        // the axis at the coordinate of the last unlocked frame.
        if (!LockX.value) mLockedX = position.x;
        if (!LockY.value) mLockedY = position.y;
        UpdateZoom();
    }
    mCamBack = mCamFront = mCamMiddle = nullptr;
}

// ---- shake ----

bool CameraLogic::StartShake(int frames, int amplitude)
{
    const bool wasOn = mbShakeSwitch;
    mbShakeSwitch = !mbShakeSwitch;
    if (wasOn) return false;
    // A negative count starts nothing: anything below -1 would stop the rest position from being
    // recorded while no shake runs.
    mShakeFramesLeft = std::max(frames, -1);
    shakeAmplitude.value = amplitude;
    return true;
}

void CameraLogic::ShakeStep(int amplitude)
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    // Wide arithmetic: |INT_MIN| and 2a + 1 do not fit an int.
    const std::int64_t a = std::llabs(static_cast<std::int64_t>(amplitude));
    // With a = 2 the span is 5, and remainders 0 to 4 become offsets -2 to 2. With a = 0 the span
    // is 1, so the remainder is still defined and the offset is 0.
    const std::int64_t span = 2 * a + 1;
    const std::int64_t dx = Random::Next() % span - a;
    const std::int64_t dy = Random::Next() % span - a;
    glm::vec3& position = transform->Local().position;
    // Offsets add up from step to step, because each starts from the current position; while
    // following, FollowTarget pulls the camera back toward its goal in between.
    position += glm::vec3(static_cast<float>(dx), static_cast<float>(dy), 1.0f);
    std::printf("%lld %lld %lld\n", static_cast<long long>(a), static_cast<long long>(dx),
                static_cast<long long>(dy));
}

// ---- follow ----

std::vector<GameObject*> CameraLogic::TriggerHits() const
{
    std::vector<GameObject*> hits;
    const GameObject* player = GetPlayer();
    if (!player || !CollisionMgr::Exists()) return hits;
    const glm::vec3 origin = WorldPosition(*player);
    GameObject* space = const_cast<GameObject*>(player)->GetRoot();
    // The ray runs along +x, so the difference in x below is the distance; a hit at exactly
    // kTriggerReach no longer counts.
    const std::vector<RayHit> all = CollisionMgr::Instance()->RayCastAll(origin, {1.0f, 0.0f, 0.0f}, space);
    // The nearest hit is the player's own collider, which the ray starts inside.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].object && all[i].point.x - origin.x < kTriggerReach) hits.push_back(all[i].object);
    return hits;
}

// Hits are applied in order, nearest first, so the farthest of two opposing triggers decides: with
// "LockX" at 50 and "UnlockX" at 150, the axis ends up unlocked. Other names are ignored.
void CameraLogic::ApplyFollowTriggers(const std::vector<GameObject*>& hits)
{
    for (const GameObject* hit : hits)
    {
        const std::string& name = hit->GetName();
        if (name == "FixCam" || name == "FixCam2")
            mTargetId = IdOf(FindInSpace(Space(), name));
        else if (name == "relCam")
            mTargetId = IdOf(FindInSpace(Space(), "Player"));
        else if (name == "LockX")
            LockX.value = true;
        else if (name == "LockY")
            LockY.value = true;
        else if (name == "UnlockX")
            LockX.value = false;
        else if (name == "UnlockY")
            LockY.value = false;
    }
}

void CameraLogic::FollowTarget(float retain)
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    ApplyFollowTriggers(TriggerHits());
    // A trigger may name an object the space lacks: with no target the camera stays put.
    const GameObject* target = GetFollowTarget();
    if (!target) return;
    const glm::vec3 goalPosition = WorldPosition(*target);
    const float gx = goalPosition.x;
    const float gy = goalPosition.y + offsetY.value;
    glm::vec3 camera = transform->Local().position;
    // Each call closes a fixed share of the gap, whatever the frame time. With the goal at 100,
    // the camera at 0 and retain 0.85, x goes to 15, then 27.75; y would go to 50, then 75.
    camera.x = gx + (camera.x - gx) * retain;
    camera.y = gy + (camera.y - gy) * kRetainY;
    camera.z = kCameraDepth;
    // Locks override the eased position but come before the clamp, so a clamp box can still move a
    // locked axis.
    if (LockX.value) camera.x = mLockedX;
    if (LockY.value) camera.y = mLockedY;
    ApplyClamp(camera, goalPosition);
    transform->Local().position = camera;
}

// Chooses the box whose centre is nearest to the target, not to the camera, and limits the
// camera's position to it. A missing box counts as infinitely far; when all three are missing, the
// ties leave index 2 selected, its box is null and the camera goes unclamped.
void CameraLogic::ApplyClamp(glm::vec3& camera, const glm::vec3& target)
{
    static const std::array<const char*, 3> kNames = {"Clamp1", "Clamp2", "Clamp3"};
    std::array<GameObject*, 3> boxes{};
    float nearest = std::numeric_limits<float>::max();
    mNearestClamp = 2;
    for (std::size_t i = 0; i < kNames.size(); ++i)
    {
        boxes[i] = FindInSpace(Space(), kNames[i]);
        const float distance =
            boxes[i] ? glm::length(WorldPosition(*boxes[i]) - target) : std::numeric_limits<float>::max();
        // On equal distances the later box wins.
        if (distance <= nearest)
        {
            nearest = distance;
            mNearestClamp = static_cast<int>(i);
        }
    }
    const GameObject* box = boxes[static_cast<std::size_t>(mNearestClamp)];
    const TransformComp* boxTransform = box ? box->GetComponent<TransformComp>() : nullptr;
    if (!boxTransform) return;
    const Transform3D world = boxTransform->GetWorldTransform();
    const glm::vec3& centre = world.position;
    const float halfWidth = world.scale.x / 2.0f;
    const float halfHeight = world.scale.y / 2.0f;
    // The box's world scale is its full size: centred on 0 with scale 1000, it keeps x between
    // -500 and 500. The camera's centre is limited, not the edges of its view.
    camera.x = std::min(camera.x, centre.x + halfWidth);
    camera.y = std::min(camera.y, centre.y + halfHeight);
    camera.x = std::max(camera.x, centre.x - halfWidth);
    camera.y = std::max(camera.y, centre.y - halfHeight);
}

// ---- zoom ----

float CameraLogic::MainViewWidth() const
{
    const Camera* main = mOwner ? mOwner->GetComponent<Camera>() : nullptr;
    // Without a camera the base width stands in, which lets a finished zoom-out restart (2129 is
    // within 2229) but not a finished zoom-in (2129 is below 2329).
    return main ? main->mViewRect.value.x : kMainViewWidth;
}

void CameraLogic::StartZoomOut(float size)
{
    zoom_size.value = size;
    const float duration = zoom_timer_duration.value;
    // Reversing mirrors the timer so that the view does not jump. With a duration of 5, a zoom-in
    // at 2 s shows 1 - 0.4 = 0.6 of the zoom; the timer becomes 3, and the zoom-out continues from
    // 3 / 5 = 0.6. A repeated request in the same direction leaves a running timer alone.
    if (mbZoomIn && mZoomTimer <= duration)
        mZoomTimer = duration - mZoomTimer; // turns round where it stands
    else if (mZoomTimer >= duration && MainViewWidth() <= kZoomOutRestartWidth)
        mZoomTimer = 0.0f;
    mbZoomOut = true;
    mbZoomIn = false;
}

// Mirrors StartZoomOut, except that a finished timer restarts only from a widened view: the
// default size of 300 widens the main view toward 2429, above the 2329 needed.
void CameraLogic::StartZoomIn(float size)
{
    zoom_size.value = size;
    const float duration = zoom_timer_duration.value;
    if (mbZoomOut && mZoomTimer <= duration)
        mZoomTimer = duration - mZoomTimer;
    else if (mZoomTimer >= duration && MainViewWidth() >= kZoomInRestartWidth)
        mZoomTimer = 0.0f;
    mbZoomIn = true;
    mbZoomOut = false;
}

void CameraLogic::FindLayerCameras()
{
    mBackCamera = mMiddleCamera = mFrontCamera = nullptr;
    // The layers are taken all together or not at all, matching UpdateZoom, which sizes nothing
    // unless all three objects exist.
    if (!mCamBack || !mCamMiddle || !mCamFront) return;
    mBackCamera = mCamBack->GetComponent<Camera>();
    mMiddleCamera = mCamMiddle->GetComponent<Camera>();
    mFrontCamera = mCamFront->GetComponent<Camera>();
}

float CameraLogic::ZoomFraction() const
{
    const float duration = zoom_timer_duration.value;
    // Written as a negated comparison so that a NaN duration also ends here, along with zero and
    // negative ones, before the division.
    if (!(duration > 0.0f)) return 1.0f;
    return std::clamp(mZoomTimer / duration, 0.0f, 1.0f);
}

// Width and height both grow linearly toward a size of the same proportions, so the aspect ratio
// holds throughout. For a layer with z = 300 and t = 0.5, the full zoom is 2220 by 1248.75 and the
// view gets 2070 by 1164.375. The owner must exist; UpdateZoom checks that.
void CameraLogic::SizeViews(float t)
{
    const float z = zoom_size.value;
    auto size = [t, z](float baseWidth, float baseHeight)
    {
        const float zoomedHeight = (baseWidth + z) * baseHeight / baseWidth;
        const glm::vec2 view(baseWidth + z * t, baseHeight + (zoomedHeight - baseHeight) * t);
        return glm::max(view, glm::vec2(kMinViewSize));
    };
    if (Camera* main = mOwner->GetComponent<Camera>())
        main->mViewRect.value = size(kMainViewWidth, kMainViewHeight);
    for (Camera* layer : {mFrontCamera, mMiddleCamera, mBackCamera})
        if (layer) layer->mViewRect.value = size(kLayerViewWidth, kLayerViewHeight);
}

void CameraLogic::UpdateZoom()
{
    if (!mOwner) return;
    FindLayerCameras();
    // Triggers are handled before the checks below, so they set the direction even on a frame that
    // sizes nothing.
    for (const GameObject* hit : TriggerHits())
    {
        if (hit->GetName() == "ZoomOut")
            StartZoomOut(zoom_size.value);
        else if (hit->GetName() == "ZoomIn")
            StartZoomIn(zoom_size.value);
    }
    const bool layersFound = mCamBack && mCamMiddle && mCamFront;
    if (!layersFound || mZoomTimer > zoom_timer_duration.value || !(mbZoomOut || mbZoomIn)) return;
    const float t = ZoomFraction();
    // Zooming in runs the same path backwards: t = 0 is the full zoom and t = 1 the base size.
    SizeViews(mbZoomOut ? t : 1.0f - t);
    const FrameRateController* clock = FrameRateController::Instance();
    // Advanced after sizing, so a fresh zoom shows its starting size first. The time is scaled, so
    // slow motion slows the zoom, though not the follow.
    mZoomTimer += static_cast<float>(clock->frameTime * clock->timeScale);
}

// A new duration affects a zoom under way at once, because the timer is kept: at 2 s, going from 5
// to 4 moves the progress from 0.4 to 0.5.
void CameraLogic::Edit()
{
    seekSpeed.value = EditFloat(seekSpeed.value, "seekSpeed");
    offsetY.value = EditFloat(offsetY.value, "offsetY");
    shakeTimer.value = EditInt(shakeTimer.value, "Shake Timer");
    shakeAmplitude.value = EditInt(shakeAmplitude.value, "shake Amplitude");
    thisEffect.value = EditBool(thisEffect.value, "thisEffect");
    LockY.value = EditBool(LockY.value, "Lock Y");
    LockX.value = EditBool(LockX.value, "Lock X");
    zoom_timer_duration.value = EditFloat(zoom_timer_duration.value, "Zoom change duration");
}

} // namespace Kiv
