/*
 * Finds the space an object belongs to through its root, and builds the menu's event delivery,
 * visibility test and camera lookup on that root. Null passes through: a null object gives a null
 * root, so nothing is sent, no camera is found and the space counts as shown. The window helpers
 * likewise answer null or false when no window manager exists.
 */
#include "engine/ui/MenuEvents.hpp"

#include "engine/core/WindowManager.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"

namespace Kiv::UI
{

GameObject* SpaceRootOf(GameObject* object)
{
    return object ? object->GetRoot() : nullptr;
}

bool IsSpaceShown(GameObject* object)
{
    GameObject* root = SpaceRootOf(object);
    const auto* render = root ? root->GetComponent<SpaceRenderComp>() : nullptr;
    return !render || render->IsVisible();
}

void SendInSpace(GameObject* object, IEvent& event)
{
    if (GameObject* root = SpaceRootOf(object)) root->DispatchDown(event);
}

void SendInEverySpace(IEvent& event)
{
    if (!Scene::Exists()) return;
    // A handler may add or remove spaces: the list as it was when the delivery began.
    const std::vector<GameObject*> spaces = Scene::Instance()->GetSpaces();
    for (GameObject* space : spaces)
        space->DispatchDown(event);
}

bool SourceNamed(const UI_Event& event, const std::string& name)
{
    // The source is tested first because an event may come without one, as a text scroller refresh
    // does.
    return event.source && event.source->GetName() == name;
}

Window* TheWindow()
{
    return WindowManager::Exists() ? WindowManager::Instance()->GetWindow() : nullptr;
}

bool IsWindowFullscreen()
{
    const Window* window = TheWindow();
    return window && window->fullscreen;
}

Camera* FindMenuCamera(GameObject* object)
{
    GameObject* root = SpaceRootOf(object);
    GameObject* cameraObject = root ? root->FindChildByName("MenuCamera") : nullptr;
    return cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
}

} // namespace Kiv::UI
