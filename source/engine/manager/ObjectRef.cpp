/*
 * Turns a remembered id back into a live object, provided the scene's generation still equals the
 * one Set stored; otherwise the lookups give null.
 */
#include "engine/manager/ObjectRef.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

namespace Kiv
{
namespace
{
GameObject* Alive(GameObject* object)
{
    return object && !object->IsDestroyPending() ? object : nullptr;
}
} // namespace

void ObjectRef::Set(const GameObject* object)
{
    mId = object ? object->GetId() : kNone;
    mGeneration = Scene::Exists() ? Scene::Instance()->GetGeneration() : 0;
}

bool ObjectRef::SameWorld() const
{
    return Scene::Exists() && Scene::Instance()->GetGeneration() == mGeneration;
}

GameObject* ObjectRef::Get() const
{
    if (!IsSet() || !SameWorld()) return nullptr;
    return Alive(Scene::Instance()->FindObjectById(mId));
}

// An object queued for destruction still matches here, unlike in Get and GetIn.
bool ObjectRef::Refers(const GameObject* object) const
{
    return object && IsSet() && SameWorld() && object->GetId() == mId;
}

GameObject* ObjectRef::GetIn(const GameObject* root) const
{
    if (!IsSet() || !root || !SameWorld()) return nullptr;
    // FindChildById never tests the object it is called on, so the root is compared first.
    if (root->GetId() == mId) return Alive(const_cast<GameObject*>(root));
    return Alive(root->FindChildById(mId));
}

} // namespace Kiv
