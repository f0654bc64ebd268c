#pragma once
// The camera through which the editor looks at the scene and the tool with which it picks and
// moves objects. It holds the focused space (whose objects the editor works on), the camera's own
// selected object and its place; panning, zooming, picking and the transform gizmos belong to its
// Update. One lazily made instance, not made by the factory and not registered with Graphics.
#include "engine/editor/EditorRefs.hpp"
#include "engine/gfx/components/Camera.hpp"

namespace Kiv
{

class GameObject;

class Editor_Camera : public Camera
{
    KIV_TYPE(Editor_Camera, Camera, "Kiv::Editor_Camera")
public:
    static Editor_Camera* Instance();
    static bool Exists();
    static void DestroyInstance();

    // Sets the four properties to their starting values.
    void Initialize() override;
    // The tools' work of one frame (none yet).
    void Update() override {}
    void Shutdown() override {}
    // Saved and shown as a camera.
    const char* GetTypeName() const override { return "Kiv::Camera"; }
    // The editor camera's own place: translate(position) x rotate(angle).
    glm::mat4 GetViewMatrix() const override;

    // Layer of the focused space; the first space on it names "mPreviousSessionSpaceFocus" of
    // "editor.conf", which is written at once.
    void SetFocusedSpace(int layer);
    int GetFocusedSpace() const { return m_spaceID_focused.value; }
    // The object the camera's tools act on (distinct from the hierarchy's selection).
    void SetSelectedObject(GameObject* object);
    GameObject* GetSelectedObject() { return mSelected.Get(); }

    Property<bool> mb_preview_spaces{"mb_preview_spaces", mProps};
    Property<int> m_spaceID_focused{"m_spaceID_focused", mProps};
    Property<Transform3D> my_transform{"my_transform", mProps};
    // 0 Selecting, 1 Translating, 2 Scaling, 3 Rotating.
    Property<int> m_mode{"m_mode", mProps};

private:
    Editor_Camera() = default;

    ObjectRef mSelected;
};

} // namespace Kiv
