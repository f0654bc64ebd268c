/*
 * Gives the owner a ground picture that is a separate object, tied to it only by mShadow.
 * Initialising drops the old one and arms mbFirstUpdate; the next update builds the object, and
 * from then on updates move it by ray cast. GetShadow looks the reference up in the owner's root
 * at each use, so a shadow destroyed elsewhere reads as null and the update simply returns.
 */
#include "engine/logic/player/PlayerShadow.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/resources/ResourceManager.hpp"

namespace Kiv
{

PlayerShadow::PlayerShadow()
{
    shadowcolour.value = Color(0.0f, 0.0f, 0.0f, 1.0f);
    filename.value = kDefaultPicture;
}

GameObject* PlayerShadow::GetShadow() const
{
    return mOwner ? mShadow.GetIn(mOwner->GetRoot()) : nullptr;
}

void PlayerShadow::DestroyShadow()
{
    // Destroy only queues the object, so the reference is reset at once and a new shadow can be
    // made before the old one is gone.
    if (GameObject* shadow = GetShadow()) shadow->Destroy();
    mShadow.Reset();
}

void PlayerShadow::LogicInitialize()
{
    DestroyShadow();
    mbFirstUpdate = true;
}

void PlayerShadow::LogicShutdown()
{
    DestroyShadow();
}

void PlayerShadow::MakeShadow()
{
    GameObject* shadow = Scene::Instance()->CreateObject(mOwner->GetRoot()->GetName(), "Shadow");
    if (!shadow) return;
    auto* picture = shadow->AddComponent(new Renderable());
    picture->m_modul_col.value = shadowcolour.value;
    picture->SetTexture(filename.value.c_str());
    shadow->Initialize();
    const TransformComp* owner = mOwner->GetComponent<TransformComp>();
    // With an owner scale of 200 and the new object's 100, x becomes 100 + 200 - 20 = 280.
    TransformComp* placed = shadow->GetComponent<TransformComp>();
    // A new object is 100 wide: the shadow is as wide as the owner plus 80.
    if (owner && placed) placed->Local().scale.x += owner->Local().scale.x - 20.0f;
    mShadow.Set(shadow);
}

void PlayerShadow::LogicUpdate()
{
    if (!mOwner) return;
    if (mbFirstUpdate)
    {
        MakeShadow();
        // Cleared even when no object could be created, so creation is tried once per
        // initialisation.
        mbFirstUpdate = false;
    }
    const CollisionComp* collider = mOwner->GetMainCollider();
    GameObject* shadow = GetShadow();
    TransformComp* placed = shadow ? shadow->GetComponent<TransformComp>() : nullptr;
    if (!collider || !placed) return;
    const RayHit hit = CollisionMgr::Instance()->RayCastFirstWithTag(
        collider->GetWorldTransform().position, glm::vec3(0.0f, -1.0f, 0.0f), mOwner->GetRoot(), "Floor");
    if (hit.object)
        placed->Local().position = glm::vec3(hit.point.x, hit.point.y - 20.0f, hit.point.z - 0.1f);
}

void PlayerShadow::Edit()
{
    EditColor(shadowcolour.value, "Shadow Colour:");
    // The shadow made already keeps its picture; the next one takes the texture picked here.
    const auto current = ResourceManager::Instance()->GetTexture(filename.value);
    const auto picked = EditTextureResource(current, "Change the Sprite image");
    if (picked && picked != current) filename.value = picked->GetFilePath();
}

} // namespace Kiv
