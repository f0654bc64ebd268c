#include "engine/logic/level/ChangeScene.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"

#include <cstdio>

namespace Kiv
{

ChangeScene::ChangeScene()
{
    scene.value = "";
}

void ChangeScene::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &ChangeScene::OnCollision);
}

void ChangeScene::OnCollision(Kiv_CollisionEvent&)
{
    // Another change already under way (a door touched in the same frame, say) is left alone.
    if (ChangeSceneMgr::Instance()->HasPendingRequest()) return;
    std::printf("%s\n", scene.value.c_str());
    if (mRequest.Ask(scene.value, kFadeSeconds)) CoverScreen(kFadeSeconds);
    mOwner->RemoveListener(this, &ChangeScene::OnCollision);
}

void ChangeScene::LogicUpdate()
{
    if (mRequest.Failed()) UncoverScreen(kFadeSeconds / 4.0f);
}

void ChangeScene::Edit()
{
    scene.value = EditString(scene.value, "scene");
}

} // namespace Kiv
