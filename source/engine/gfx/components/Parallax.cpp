/*
 * Moves an object along with a camera found by its object's name, either scaled by a coefficient
 * or in step with it. The follower holds on to the camera between frames, but each use goes
 * through Get, which drops a camera that is gone or no longer matches the remembered name. Update
 * then looks the name up again, so a follower recovers when its camera appears late or is
 * replaced.
 */
#include "engine/gfx/components/Parallax.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{
namespace
{
constexpr const char* kMainCamera = "main_cam";

bool IsRegistered(const Camera* camera)
{
    // Compared by address only: the camera may already be freed.
    if (!Graphics::Exists()) return false;
    for (const auto& [layer, list] : Graphics::Instance()->Cameras().Lists())
        for (const Camera* entry : list)
            if (entry == camera) return true;
    return false;
}
} // namespace

void FollowedCamera::Set(Camera* camera)
{
    // The name is copied so that Get can later compare it without relying on the old camera's
    // memory.
    mCamera = camera;
    mObjectName = camera && camera->GetOwner() ? camera->GetOwner()->GetName() : std::string();
}

// A failed search leaves the camera held so far untouched.
bool FollowedCamera::Find(const std::string& objectName)
{
    Camera* camera = FindCameraObject(objectName);
    if (!camera) return false;
    Set(camera);
    return true;
}

// The registration test must come first: it compares addresses, and the short circuit keeps the
// later tests from dereferencing a freed camera. Once dropped, the camera stays null until Set or
// Find supplies another.
Camera* FollowedCamera::Get()
{
    if (!mCamera) return nullptr;
    // Registered means alive; a freed camera whose memory a new camera took is told apart by its
    // object's name.
    if (!IsRegistered(mCamera) || mCamera->IsBeingDestroyed() || !mCamera->GetOwner() ||
        mCamera->GetOwner()->GetName() != mObjectName)
        mCamera = nullptr;
    return mCamera;
}

Camera* FindCameraObject(const std::string& objectName)
{
    GameObject* object = Scene::Exists() ? Scene::Instance()->FindObject(objectName) : nullptr;
    return object ? object->GetComponent<Camera>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CameraFollower

CameraFollower::CameraFollower()
{
    m_follow_cam_name.value = kMainCamera;
}

bool CameraFollower::FindCamera()
{
    return mFollowed.Find(m_follow_cam_name.value);
}

void CameraFollower::Initialize()
{
    // A camera of a space not initialised yet is not registered: it is taken on a later frame.
    if (!FindCamera()) return;
    if (Camera* followed = mFollowed.Get()) Place(*followed);
}

void CameraFollower::Update()
{
    // A camera found in the else branch is not followed until the next Update.
    if (Camera* followed = mFollowed.Get())
        Follow(*followed);
    else
        FindCamera();
}

// ---------------------------------------------------------------------------------------------
// Parallax

Parallax::Parallax()
{
    m_coefficent.value = 1.0f;
}

void Parallax::Place(Camera& followed)
{
    TransformComp* own = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    const TransformComp* target = followed.GetTransform();
    if (!own || !target) return;
    // The followed position itself is scaled, not its distance from where it started.
    const glm::vec3& f = target->Local().position;
    const glm::vec3& s = followed.m_starting_pos.value.position;
    const float k = m_coefficent.value;
    // With coefficient 0.5, a followed x of 100 and a starting x of 20, the object goes to 100 *
    // 0.5 + 20 = 70. Its z is left alone, so the layer keeps its depth.
    own->Local().position.x = f.x * k + s.x;
    own->Local().position.y = f.y * k + s.y;
}

// ---------------------------------------------------------------------------------------------
// CameraSync

void CameraSync::Follow(Camera& followed)
{
    Place(followed);
    Camera* own = mOwner ? mOwner->GetComponent<Camera>() : nullptr;
    // An object without a camera of its own still gets the position from Place; the view settings
    // below need a second, different camera to copy into.
    if (!own || own == &followed) return;
    own->mViewRect.value = followed.mViewRect.value;
    Viewport& view = own->mViewport.value;
    const Viewport& source = followed.mViewport.value;
    // Fields are copied one by one, leaving out the colour, so this camera keeps its own clearing
    // colour.
    view.SetBaseName(source.GetName());
    view.position = source.position;
    view.dimensions = source.dimensions;
}

void CameraSync::Place(Camera& followed)
{
    TransformComp* own = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    const TransformComp* target = followed.GetTransform();
    if (!own || !target) return;
    own->Local().position.x = target->Local().position.x;
    own->Local().position.y = target->Local().position.y;
}

void CameraFollower::EditFollowedName()
{
    const std::string typed = EditString(m_follow_cam_name.value, "Diff Camera to follow");
    // Text that names no object with a camera is ignored, so the stored name changes only to one
    // that can be found at that moment.
    if (typed == m_follow_cam_name.value || !FindCameraObject(typed)) return;
    m_follow_cam_name.value = typed;
    // Dropping the held camera makes Update search by the new name; otherwise it would go on
    // following the old one.
    mFollowed.Clear();
}

void Parallax::Edit()
{
    m_coefficent.value = EditFloat(m_coefficent.value, "Coefficent of Movement");
    EditFollowedName();
}

} // namespace Kiv
