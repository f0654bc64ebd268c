/*
 * Tints cameras according to how far the player has come between two x positions. LogicInitialize
 * collects the camera objects as references, and each update resolves them again, measures the
 * progress and writes one grey to all of them. The start position is taken at the first update
 * that finds the player. The editor button links two such components so that one drives both
 * cameras.
 */
#include "engine/logic/level/DayNightLogic.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{
namespace
{
// A camera object that another component may drive: it has a Camera and a DayNightLogic.
GameObject* DayNightCamera(const std::string& name)
{
    if (name.empty()) return nullptr;
    GameObject* object = Scene::Instance()->FindObject(name);
    if (!object || !object->GetComponent<Camera>() || !object->GetComponent<DayNightLogic>()) return nullptr;
    return object;
}

const TransformComp* TransformOf(const std::string& name)
{
    const GameObject* object = Scene::Instance()->FindObject(name);
    return object ? object->GetComponent<TransformComp>() : nullptr;
}
} // namespace

DayNightLogic::DayNightLogic()
{
    other_day_night.value = "";
}

void DayNightLogic::Edit()
{
    ImGui::Text("Cameras Affected by this DayNight: %d", static_cast<int>(mCameraObjects.size()));
    other_day_night.value = EditString(other_day_night.value, "Name of other DayNight Camera");
    if (!ImGui::Button("Add to another Camera::DayNight Please") || !mOwner) return;
    // The other camera's component takes this camera over; this one then changes nothing.
    GameObject* other = DayNightCamera(other_day_night.value);
    // Linking to itself would mark this component as driven by another while no other drives it.
    if (!other || other == mOwner) return;
    // DayNightCamera returns only objects that have a DayNightLogic, so the lookup needs no null
    // check.
    other->GetComponent<DayNightLogic>()->other_day_night.value = mOwner->GetName();
    other_day_night.value = kManagedByOther;
}

void DayNightLogic::Brighten()
{
    mTint.r += 0.001f;
    mTint.g += 0.001f;
    mTint.b += 0.001f;
}

void DayNightLogic::Darken()
{
    mTint.r -= 0.001f;
    mTint.g -= 0.001f;
    mTint.b -= 0.001f;
}

void DayNightLogic::LogicInitialize()
{
    mbHasStart = false;
    mCameraObjects.clear();
    // The list stays empty here, and JoinLightCamera, which needs exactly one entry, adds nothing
    // later either.
    if (other_day_night.value == kManagedByOther) return;
    AddCameraOf(other_day_night.value);
    if (mOwner && mOwner->GetComponent<Camera>()) mCameraObjects.emplace_back(mOwner);
}

void DayNightLogic::AddCameraOf(const std::string& objectName)
{
    if (const GameObject* object = DayNightCamera(objectName)) mCameraObjects.emplace_back(object);
}

void DayNightLogic::JoinLightCamera()
{
    // Tried on each update while the list has one entry, which lets a light camera created late
    // still join. The join makes it two entries and ends the search.
    if (mCameraObjects.size() == 1 && other_day_night.value == kLightCamera) AddCameraOf(kLightCamera);
}

std::vector<Camera*> DayNightLogic::AffectedCameras() const
{
    std::vector<Camera*> cameras;
    for (const ObjectRef& object : mCameraObjects)
        if (Camera* camera = object.Get() ? object.Get()->GetComponent<Camera>() : nullptr)
            cameras.push_back(camera);
    return cameras;
}

void DayNightLogic::LogicUpdate()
{
    JoinLightCamera();
    const TransformComp* player = TransformOf("Player");
    if (!player) return;
    if (!mbHasStart)
    {
        mStartX = player->Local().position.x;
        mbHasStart = true;
    }
    const TransformComp* end = TransformOf("EndDN");
    // Without "EndDN", or with it at the start, there is no way to go: the colour stays.
    if (!end || end->Local().position.x == mStartX) return;
    // From a start at 100 to an end at 500, a player at 300 gives 200 / 400 = 0.5 and a mid grey.
    // Walking left works too, as both differences turn negative: start 500, end 100, player 400
    // gives 0.25.
    const float x = (player->Local().position.x - mStartX) / (end->Local().position.x - mStartX);
    for (Camera* camera : AffectedCameras())
        camera->mViewport.value.color = Color(1.0f - x, 1.0f - x, 1.0f - x, 1.0f);
}

} // namespace Kiv
