/*
 * Turns melee hits into lasting changes on level objects. A door moves through two flags, and each
 * step changes the collider, sprite or particles of its owner, skipping components the owner
 * lacks. A container builds a new object from an archetype and remembers that it did.
 * LogicInitialize clears these flags, which makes the objects respond to hits again.
 */
#include "engine/logic/level/BreakableDoor.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"

namespace Kiv
{
namespace
{
void SetParticleLimit(GameObject& object, int limit)
{
    if (auto* particles = object.GetComponent<ParticleEmitter>())
        particles->mEmitProperties.value.MaxActiveCount = limit;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// BreakableDoor

void BreakableDoor::LogicInitialize()
{
    mbCracked = false;
    mbBroken = false;
}

// Crack and Break use mOwner without a check of their own, so they rely on being reached through
// this guard.
void BreakableDoor::Hit()
{
    if (mbBroken || !mOwner) return;
    if (!mbCracked)
        Crack();
    else
        Break();
}

void BreakableDoor::Crack()
{
    mbCracked = true;
    SetParticleLimit(*mOwner, kCrackedParticles);
}

void BreakableDoor::Break()
{
    mbBroken = true;
    // A ghost still reports its collisions but no longer blocks.
    if (auto* collider = mOwner->GetComponent<AABBCollision>()) collider->SetGhost(true);
    if (auto* sprite = mOwner->GetComponent<Sprite>()) mOwner->RemoveComponent(sprite);
    SetParticleLimit(*mOwner, 0);
    // The scene's first "Door", which need not be this object.
    GameObject* door = Scene::Instance()->FindObject("Door");
    // Without a "Door" in the scene the owner is still fully broken, since its own changes are
    // done by now.
    if (!door) return;
    if (auto* sprite = door->GetComponent<Sprite>()) sprite->mbIsVisible.value = false;
    if (auto* renderable = door->GetComponent<Renderable>()) renderable->mbIsVisible.value = false;
}

// ---------------------------------------------------------------------------------------------
// DropeableComp

DropeableComp::DropeableComp()
{
    Dropeable.value = "";
}

void DropeableComp::Edit()
{
    Dropeable.value = EditString(Dropeable.value, "Archetype to drop:");
}

void DropeableComp::LogicInitialize()
{
    mbDropped = false;
}

// The dropped flag is set only at the very end, so an attempt that finds no space or cannot attach
// the object leaves a later hit free to try again.
void DropeableComp::Drop()
{
    if (mbDropped || !mOwner) return;
    GameObject* space = Scene::Instance()->GetSpace(mOwner->GetRoot()->GetName());
    if (!space) return;
    auto* drop = new GameObject("Drop");
    if (!space->AddChild(drop))
    {
        // The space did not take the object, so it still belongs to this function and has to be
        // destroyed here.
        GameObject::DestroyNow(drop);
        return;
    }
    Archetype::Instance()->Instantiate(Dropeable.value, drop);
    // The position is copied after the archetype has been applied, so that it replaces whatever
    // position the archetype gave.
    const TransformComp* own = mOwner->GetComponent<TransformComp>();
    if (auto* placed = drop->GetComponent<TransformComp>(); placed && own)
        placed->Local().position = own->Local().position;
    mbDropped = true;
}

} // namespace Kiv
