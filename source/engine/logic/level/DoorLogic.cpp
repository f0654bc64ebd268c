/*
 * Raises a door in another space while the player stands in a ray's way and the open key is held.
 * Each update casts the ray, filters its hits and calls Open, which gets the door through GetDoor
 * so that a door that joins its space later is still found.
 */
#include "engine/logic/level/DoorLogic.hpp"

#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionMgr.hpp"

#include <cstdio>

namespace Kiv
{
namespace
{
constexpr const char* kDoorSpace = "Secondary";
constexpr std::uint8_t kOpenKey = SDL_SCANCODE_E;
} // namespace

void DoorLogic::LogicInitialize()
{
    mDoor.Reset();
    FindDoor();
}

void DoorLogic::FindDoor()
{
    const GameObject* space = Scene::Instance()->GetSpace(kDoorSpace);
    const GameObject* door = space ? space->FindChildByName("Door") : nullptr;
    mDoor.Set(door);
}

GameObject* DoorLogic::GetDoor()
{
    // A scene initialises its spaces in layer order: "Secondary" may join after this component.
    if (!mDoor.IsSet()) FindDoor();
    return mDoor.GetIn(Scene::Instance()->GetSpace(kDoorSpace));
}

void DoorLogic::Open()
{
    GameObject* door = GetDoor();
    // A fixed step per call, not scaled by frame time; a missing door or transform leaves
    // everything as it is.
    if (TransformComp* transform = door ? door->GetComponent<TransformComp>() : nullptr)
        transform->Local().position.y += kRisePerFrame;
}

void DoorLogic::CheckPlayer()
{
    const TransformComp* own = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!own) return;
    const glm::vec3 origin = own->Local().position;
    const std::vector<RayHit> hits =
        CollisionMgr::Instance()->RayCastAll(origin, glm::vec3(1.0f, 0.0f, 0.0f), mOwner->GetRoot());
    InputManager* input = InputManager::Instance();
    // The nearest hit is this object's own collider.
    for (std::size_t i = 1; i < hits.size(); ++i)
    {
        const RayHit& hit = hits[i];
        // Only the x distance to the hit point counts: with the origin at x 100, a hit at 399 is
        // in reach and one at 400 is not.
        if (hit.point.x - origin.x >= kReach || !hit.object || hit.object->GetName() != "Player") continue;
        if (!input->IsKeyPressed(kOpenKey)) continue;
        std::printf("LEVER\n");
        Open();
    }
}

} // namespace Kiv
