/*
 * Runs the water respawn as a timed sequence. A collision with the player arms it and starts the
 * fade-out, LogicUpdate adds up frame time until the fade's duration has passed, and then the hero
 * is moved and the fade-in starts. WaterCheckpoint writes LastWaterCheckpointPosition and Teleport
 * reads it, so the two components need no reference to each other.
 */
#include "engine/logic/level/WaterRespawn.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Kiv
{
namespace
{
bool IsPlayer(const GameObject* object)
{
    return object && object->GetName() == "Player";
}
} // namespace

void WaterRespawn::LogicInitialize()
{
    respawnPending = false;
    elapsed = 0.0;
    fadeDuration = kFadeSeconds;
    if (mOwner) mOwner->AddListener(this, &WaterRespawn::OnCollision);
}

void WaterRespawn::OnCollision(Kiv_CollisionEvent& event)
{
    // Contacts during a pending respawn are dropped; otherwise each one would set elapsed back to
    // 0, and the teleport would be put off while the hero stays in the water.
    if (!IsPlayer(event.other) || respawnPending) return;
    respawnPending = true;
    elapsed = 0.0;
    FadeOut(static_cast<float>(fadeDuration), true);
}

void WaterRespawn::LogicUpdate()
{
    if (!respawnPending) return;
    elapsed += FrameRateController::Instance()->frameTime;
    if (elapsed < fadeDuration) return;
    Teleport();
    respawnPending = false;
    elapsed = 0.0;
    FadeIn(static_cast<float>(fadeDuration), true);
}

void WaterRespawn::Teleport()
{
    Scene* scene = Scene::Instance();
    GameObject* hero = scene->FindObject("Player");
    TransformComp* heroTransform = hero ? hero->GetComponent<TransformComp>() : nullptr;
    if (!heroTransform) return;
    heroTransform->Local().position = LastWaterCheckpointPosition;
    // The camera is looked up in this object's own space and follows in x only, keeping its height
    // and depth.
    if (mOwner)
        if (GameObject* camera = scene->FindObjectInSpace(mOwner->GetRoot()->GetName(), "main_cam"))
            if (TransformComp* view = camera->GetComponent<TransformComp>())
                view->Local().position.x = LastWaterCheckpointPosition.x;
    // Without this the hero would arrive with the velocity it had in the water.
    if (auto* body = hero->GetComponent<RigidBody>()) body->mVelocity.value = glm::vec3(0.0f);
}

void WaterCheckpoint::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &WaterCheckpoint::OnCollision);
}

void WaterCheckpoint::OnCollision(Kiv_CollisionEvent& event)
{
    if (!IsPlayer(event.other) || !mOwner) return;
    if (const TransformComp* own = mOwner->GetComponent<TransformComp>())
        LastWaterCheckpointPosition = own->Local().position;
}

} // namespace Kiv
