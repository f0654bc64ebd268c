/*
 * Holds a single request and counts frame time against its delay, then hands the work to Scene.
 * With a delay of 0.5 and frames of 0.2, elapsed runs 0.2, 0.4, 0.6 and the third Update acts; a
 * delay of 0 acts on the next one.
 */
#include "engine/manager/ChangeSceneMgr.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Paths.hpp"
#include "engine/manager/Scene.hpp"

#include <cstdio>

namespace Kiv
{

bool ChangeSceneMgr::RequestSceneChange(const std::string& sceneName, float delaySeconds)
{
    if (!IsPlainName(sceneName))
    {
        std::printf("Scene change to \"%s\" refused: not a plain scene name\n", sceneName.c_str());
        return false;
    }
    pendingScene = sceneName;
    delay = delaySeconds;
    elapsed = 0.0f;
    // A flag left set by an earlier reload would otherwise make Update reload and ignore the name
    // given here.
    reload = false;
    return true;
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
    else if (IsPlainName(scene))
        Scene::Instance()->Load(scene);
    else
    {
        // Written here directly by a requester: refused as a request would have been.
        std::printf("Scene change to \"%s\" refused: not a plain scene name\n", scene.c_str());
        Kiv_FinishedLoadingScene failed(false);
        SystemEventDispatcher::Instance()->Dispatch(failed);
    }
}

} // namespace Kiv
