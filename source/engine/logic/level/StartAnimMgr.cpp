/*
 * Chains the intro's animations by reacting to Spine completion events on its own object.
 * Initialize subscribes and Shutdown unsubscribes; in between, OnSpineEvent looks at the finished
 * animation's name and either starts the next one or begins the fade and requests the scene
 * change.
 */
#include "engine/logic/level/StartAnimMgr.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"

#include <array>
#include <string_view>

namespace Kiv
{
namespace
{
constexpr int kComplete = static_cast<int>(KivSpine::EventType::Complete);
constexpr std::array<std::string_view, 4> kScenes = {"Escena1", "Escena2", "Escena3", "Escena4"};
} // namespace

StartAnimMgr::StartAnimMgr()
{
    nextscene.value = "tutorial";
    fadeouttime.value = 0.2f;
}

void StartAnimMgr::Edit()
{
    nextscene.value = EditString(nextscene.value, "Scene to change to: ");
    fadeouttime.value = EditFloat(fadeouttime.value, "Fade out time: ");
}

void StartAnimMgr::Initialize()
{
    if (mOwner) mOwner->AddListener(this, &StartAnimMgr::OnSpineEvent);
}

void StartAnimMgr::Shutdown()
{
    if (mOwner) mOwner->RemoveListener(this, &StartAnimMgr::OnSpineEvent);
}

void StartAnimMgr::OnSpineEvent(Kiv_SpineEvent& event)
{
    // The name is read from the entry's animation, so events lacking either are dropped.
    if (event.eventType != kComplete || !event.entry || !event.entry->getAnimation()) return;
    const std::string& name = event.entry->getAnimation()->getName();
    if (name == kScenes.back())
    {
        FadeOut(fadeouttime.value, false);
        ChangeSceneMgr::Instance()->RequestSceneChange(nextscene.value, fadeouttime.value);
        return;
    }
    auto* skeleton = mOwner ? mOwner->GetComponent<SpineSkeletonComp>() : nullptr;
    // When "Escena2" at index 1 completes, index 2 is started on track 0 without looping; the
    // skeleton's animations must therefore stand in the same order as kScenes.
    for (std::size_t scene = 0; scene + 1 < kScenes.size(); ++scene)
        if (name == kScenes[scene] && skeleton) skeleton->SetAnimation(0, scene + 1, false);
}

} // namespace Kiv
