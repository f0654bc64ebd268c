#include "engine/ui/DefaultMenuSpaces.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/logic/level/SpaceFile.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <string>
#include <vector>

namespace Kiv::UI
{
namespace
{
void RemoveSpaceNamed(Scene& scene, const std::string& name)
{
    while (GameObject* space = scene.GetSpace(name))
        scene.RemoveSpace(space);
}

// Every layer becomes its position + 1, so the menu spaces can be moved to the front.
void RenumberLayers(Scene& scene)
{
    int layer = 1;
    for (GameObject* space : scene.GetSpaces())
        space->SetSpaceId(layer++);
    Scene::LayerCounter = std::max(Scene::LayerCounter, layer - 1);
    if (Graphics::Exists()) Graphics::Instance()->FollowSpaceLayers();
}
} // namespace

void AddDefaultMenuSpaces()
{
    Scene& scene = *Scene::Instance();
    RenumberLayers(scene);
    RemoveSpaceNamed(scene, "MenuSpace");
    RemoveSpaceNamed(scene, "Menu_Main");
    if (ResourceManager::Exists())
        ResourceManager::Instance()->LoadList(
            std::vector<std::string>(kDefaultMenuTextures.begin(), kDefaultMenuTextures.end()));
    for (const char* name : kDefaultMenuSpaces)
        RemoveSpaceNamed(scene, name);
    std::size_t position = 0;
    for (const char* name : kDefaultMenuSpaces)
    {
        GameObject* space = scene.AddSpace(new GameObject("Unnamed"), name, -1);
        // A missing or broken file says so and leaves the space empty.
        ReadSpaceFileInto(name, *space);
        // It keeps the fresh layer AddSpace gave it: a count of spaces could repeat a layer that
        // a removed space left between others.
        space->Initialize();
        if (auto* render = space->GetComponent<SpaceRenderComp>()) render->SetVisible(false);
        scene.MoveSpace(space, position++);
    }
}

} // namespace Kiv::UI
