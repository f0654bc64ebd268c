#pragma once
// Two followers of a camera found by object name (by default "main_cam"), placed on the camera
// object of another space and updated by that object's Camera right before it draws:
// - Parallax moves its camera to a fixed fraction of the followed camera's position (relative to
//   where the followed camera started), so a background scrolls slower or faster than the view;
// - CameraSync keeps its camera exactly on the followed one, with the same view size and
//   viewport, so two spaces are seen through the same window.
// Neither registers with a system; on an object without a Camera they never update.
#include "engine/manager/IComp.hpp"

#include <string>

namespace Kiv
{

class Camera;

// A followed camera that forgets itself when that camera leaves the graphics system (destroyed,
// shut down, or its scene unloaded), so a follower never reads a camera that is gone.
class FollowedCamera
{
public:
    void Set(Camera* camera);
    // Keeps the Camera of the object of that name; false (keeping the old one) when there is none.
    bool Find(const std::string& objectName);
    // The camera while it is still registered under the same object name; null (and forgotten)
    // otherwise. The registration is checked before the camera is touched.
    Camera* Get();
    void Clear() { mCamera = nullptr; }

private:
    Camera* mCamera = nullptr;
    std::string mObjectName;
};

// The Camera of the object of that name in any space (layer order); null when there is none.
Camera* FindCameraObject(const std::string& objectName);

// What both followers share: the followed camera's object name, finding the camera, and the
// frame step (without a followed camera: look for it and place nothing this frame).
class CameraFollower : public IComp
{
public:
    // Finds the followed camera and, when found, places the owner at once.
    void Initialize() override;
    void Update() override;
    void Shutdown() override {}
    bool IsEditable() const override { return true; }

    // Keeps the camera of the object named "m_follow_cam_name"; false (keeping the old one) when
    // there is none.
    bool FindCamera();
    // The panel row "Diff Camera to follow": a name is taken only when it names an object with a
    // Camera; the kept camera is then forgotten, so the next update finds the new one. Any other
    // name is refused and the old one stays.
    void EditFollowedName();
    Camera* GetFollowedCamera() { return mFollowed.Get(); }

    Property<std::string> m_follow_cam_name{"m_follow_cam_name", mProps};

protected:
    CameraFollower();
    // Moves the owner after the followed camera's object.
    virtual void Place(Camera& followed) = 0;
    // The frame step with a followed camera; placing the owner unless a follower does more.
    virtual void Follow(Camera& followed) { Place(followed); }

private:
    FollowedCamera mFollowed;
};

class Parallax : public CameraFollower
{
    KIV_TYPE(Parallax, IComp, "Kiv::Parallax")
public:
    Parallax();
    // The inspector panel: the coefficient and the followed camera's name.
    void Edit() override;

    Property<float> m_coefficent{"m_coefficent", mProps};

private:
    // Places the owner at F x k + S (F the followed camera object's position, S its starting
    // position, k the coefficient); z, scale and rotation stay.
    void Place(Camera& followed) override;
};

class CameraSync : public CameraFollower
{
    KIV_TYPE(CameraSync, IComp, "Kiv::CameraSync")
public:
    // The inspector panel: the followed camera's name.
    void Edit() override { EditFollowedName(); }

private:
    // Moves the owner onto the followed camera's object (x and y).
    void Place(Camera& followed) override;
    // Places the owner and gives its Camera the followed one's view size and viewport (its colour
    // excepted).
    void Follow(Camera& followed) override;
};

} // namespace Kiv
