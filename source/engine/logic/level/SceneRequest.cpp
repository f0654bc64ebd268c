#include "engine/logic/level/SceneRequest.hpp"

#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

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
    return true;
}

void CoverScreen(float /*seconds*/) {}

void UncoverScreen(float /*seconds*/) {}

} // namespace Kiv
