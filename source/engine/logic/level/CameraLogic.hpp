#pragma once
// The level's follow camera, on the object "main_cam" beside the Camera that draws the level.
// Every frame it moves its object toward a follow target (normally "Player"), honours horizontal
// and vertical locks, keeps the view centre inside the nearest clamp box ("Clamp1" to "Clamp3"),
// shakes on request and zooms the view and the three layer cameras ("CamBack", "CamMiddle",
// "CamFront") in or out. Level designers steer it with named trigger objects ahead of the player
// ("FixCam", "FixCam2", "relCam", "LockX", "LockY", "UnlockX", "UnlockY", "ZoomOut", "ZoomIn").
//
// Other components use three doors only: StartShake (hits), the follow flag mbFollow (an arena
// takes the camera over) and the component's active flag (a cinematic drives the camera itself).
#include "engine/manager/Logic.hpp"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Kiv
{

class Camera;
class GameObject;
struct RayHit;

// The object of that name in a space: the first top-level object so named, else the first match in
// each top-level object's subtree in turn. Null for a null space or no match; objects on their way
// out are never returned.
GameObject* FindInSpace(const GameObject* space, const std::string& name);
// The live object of that id in a space (null when gone or waiting to be destroyed).
GameObject* FindLiveInSpace(const GameObject* space, int id);

class CameraLogic : public LogicComp
{
    KIV_TYPE(CameraLogic, LogicComp, "Kiv::CameraLogic")
public:
    // The view sizes the zoom works from: the level camera's and the layer cameras'.
    static constexpr float kMainViewWidth = 2129.0f;
    static constexpr float kMainViewHeight = 1197.0f;
    static constexpr float kLayerViewWidth = 1920.0f;
    static constexpr float kLayerViewHeight = 1080.0f;
    // A zoom-out restarts only from a view no wider than this, a zoom-in only from one at least
    // this wide: so a trigger reached again while the zoom already holds does not start it anew.
    static constexpr float kZoomOutRestartWidth = kMainViewWidth + 100.0f;
    static constexpr float kZoomInRestartWidth = kMainViewWidth + 200.0f;
    // Triggers count only up to this far right of the player.
    static constexpr float kTriggerReach = 200.0f;
    // Per-frame share of the distance to the goal the camera keeps, horizontally and vertically.
    static constexpr float kRetainX = 0.85f;
    static constexpr float kRetainY = 0.5f;
    static constexpr float kCameraDepth = 5.0f;
    // No zoom makes a view smaller than this, so the projection never divides by a zero size.
    static constexpr float kMinViewSize = 1.0f;

    CameraLogic();

    // Sets the follow flag and finds "Player" in the camera's own space (target and ray origin).
    void LogicInitialize() override;
    // Follow, shake, lock recording and zoom, in that order.
    void LogicUpdate() override;
    void LogicShutdown() override {}
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Flips the shake switch; only a request that finds it off starts a shake (so of two requests
    // in a row only the first shakes, the third shakes again). Returns whether it started one.
    virtual bool StartShake(int frames, int amplitude);
    // Moves the camera by a random offset of at most |amplitude| on x and y, and 1 nearer on z.
    virtual void ShakeStep(int amplitude);
    // Records the zoom triggers ahead of the player and sizes the views for the running zoom.
    virtual void UpdateZoom();
    // Applies the follow triggers, then moves the camera toward the target keeping `retain` of the
    // horizontal distance (and half the vertical), then applies the locks and the clamp box.
    virtual void FollowTarget(float retain);
    virtual void StartZoomIn(float size);
    virtual void StartZoomOut(float size);

    // The objects as they are now (null when absent or destroyed).
    GameObject* GetPlayer() const;
    GameObject* GetFollowTarget() const;

    // Read by the tests and the panel.
    int ShakeFramesLeft() const { return mShakeFramesLeft; }
    int RunningAmplitude() const { return mRunningAmplitude; }
    float ZoomTimer() const { return mZoomTimer; }
    bool IsZoomingOut() const { return mbZoomOut; }
    bool IsZoomingIn() const { return mbZoomIn; }
    int NearestClamp() const { return mNearestClamp; }

    // Cleared while another component (an arena) moves the camera itself.
    bool mbFollow = true;

    Property<bool> thisEffect{"thisEffect", mProps};
    Property<float> seekSpeed{"seekSpeed", mProps};
    Property<float> offsetY{"offsetY", mProps};
    Property<bool> LockY{"LockY", mProps};
    Property<bool> LockX{"LockX", mProps};
    Property<int> shakeTimer{"shakeTimer", mProps};
    Property<int> shakeAmplitude{"shakeAmplitude", mProps};
    Property<float> zoom_timer_duration{"zoom_timer_duration", mProps};
    Property<float> zoom_size{"zoom_size", mProps};

private:
    GameObject* Space() const;
    // The objects the trigger ray meets ahead of the player (its own collider skipped), nearest
    // first; empty without a player.
    std::vector<GameObject*> TriggerHits() const;
    void ApplyFollowTriggers(const std::vector<GameObject*>& hits);
    void ApplyClamp(glm::vec3& camera, const glm::vec3& target);
    void FindLayerCameras();
    // The zoom's progress from 0 to 1 (a zoom of no duration is done at once).
    float ZoomFraction() const;
    void SizeViews(float t);
    float MainViewWidth() const;

    int mPlayerId = -1;
    int mTargetId = -1;
    GameObject* mCamBack = nullptr; // looked up every frame, used only within it
    GameObject* mCamFront = nullptr;
    GameObject* mCamMiddle = nullptr;
    Camera* mBackCamera = nullptr;
    Camera* mMiddleCamera = nullptr;
    Camera* mFrontCamera = nullptr;
    float mLockedX = 0.0f;
    float mLockedY = 0.0f;
    float mZoomTimer = 0.0f;
    bool mbZoomOut = false;
    bool mbZoomIn = false;
    int mShakeFramesLeft = -1;
    int mRunningAmplitude = 25;
    bool mbShakeSwitch = false;
    glm::vec3 mRestPosition{0.0f};
    int mNearestClamp = 0;
};

} // namespace Kiv
