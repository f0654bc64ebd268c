/*
 * Keeps the one editor camera, made on first use, and copies the name of a newly focused space
 * into the editor's settings, so that focus outlives the run.
 */
#include "engine/editor/EditorCamera.hpp"

#include "engine/editor/Editor.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace Kiv
{
namespace
{
Editor_Camera*& TheCamera()
{
    static Editor_Camera* camera = nullptr;
    return camera;
}
} // namespace

Editor_Camera* Editor_Camera::Instance()
{
    // A reference to the static pointer, so the assignment below fills the shared slot rather than
    // a local copy.
    Editor_Camera*& camera = TheCamera();
    if (!camera) camera = new Editor_Camera();
    return camera;
}

bool Editor_Camera::Exists()
{
    return TheCamera() != nullptr;
}

void Editor_Camera::DestroyInstance()
{
    // Deleting null is harmless, so this may be called without a camera; clearing the slot lets
    // the next Instance() build a new one.
    delete TheCamera();
    TheCamera() = nullptr;
}

void Editor_Camera::Initialize()
{
    mb_preview_spaces.value = false;
    m_spaceID_focused.value = 1;
    Transform3D place;
    place.position = glm::vec3(0.0f, 0.0f, 20.0f);
    my_transform.value = place;
    m_mode.value = 0;
    mSelected.Reset();
}

glm::mat4 Editor_Camera::GetViewMatrix() const
{
    const Transform3D& place = my_transform.value;
    // Points are turned about z first and moved second: at position (0, 0, 20) with a quarter
    // turn, (1, 0, 0) lands on (0, 1, 20).
    return glm::rotate(glm::translate(glm::mat4(1.0f), place.position), place.rotation,
                       glm::vec3(0.0f, 0.0f, 1.0f));
}

void Editor_Camera::SetFocusedSpace(int layer)
{
    m_spaceID_focused.value = layer;
    GameObject* space = Scene::Instance()->GetSpaceByLayer(layer);
    // The layer is already stored at this point; without a space on it or a running editor, only
    // the settings stay as they were.
    if (!space || !Editor::Exists()) return;
    Editor::Instance()->mPreviousSessionSpaceFocus.value = space->GetName();
    Editor::Instance()->WriteConfig();
}

void Editor_Camera::SetSelectedObject(GameObject* object)
{
    if (!mSelected.Refers(object)) mSelected.Set(object);
}

} // namespace Kiv
