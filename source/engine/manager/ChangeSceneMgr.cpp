#include "engine/manager/ChangeSceneMgr.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/manager/Scene.hpp"

namespace Kiv
{

void ChangeSceneMgr::RequestSceneChange(const std::string& sceneName, float delaySeconds)
{
    pendingScene = sceneName;
    delay = delaySeconds;
    elapsed = 0.0f;
    reload = false;
}

void ChangeSceneMgr::Update()
{
    if (pendingScene.empty()) return;
    elapsed += static_cast<float>(FrameRateController::Instance()->frameTime);
    if (delay > elapsed) return;
    const std::string scene = std::move(pendingScene);
    const bool isReload = reload;
    pendingScene.clear();
    elapsed = 0.0f;
    if (isReload)
        Scene::Instance()->Reload();
    else
        Scene::Instance()->Load(scene);
}

} // namespace Kiv
