#include "engine/logic/level/SceneRequest.hpp"

#include "engine/logic/level/Fades.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <cstdio>

namespace Kiv
{

bool SceneRequest::Ask(const std::string& scene, float delaySeconds)
{
    if (!ChangeSceneMgr::Instance()->RequestSceneChange(scene, delaySeconds)) return false;
    mbWaiting = true;
    mScene = scene;
    return true;
}

bool SceneRequest::Failed()
{
    if (!mbWaiting || ChangeSceneMgr::Instance()->HasPendingRequest()) return false;
    mbWaiting = false;
    std::printf("Scene \"%s\" could not be loaded; staying in this one\n", mScene.c_str());
    return true;
}

void CoverScreen(float seconds)
{
    FadeOut(seconds, false);
}

void UncoverScreen(float seconds)
{
    // The black quads of a fade-out stay until the scene changes; after a failed change nothing
    // else would ever take them away.
    if (GameObject* overlay = Scene::Instance()->GetSpace("FadeOutSpace"))
        for (GameObject* quad : overlay->GetChildren())
            if (quad->GetName() == "fadeout") quad->Destroy();
    FadeIn(seconds, true);
}

} // namespace Kiv
