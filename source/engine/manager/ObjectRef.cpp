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
}

GameObject* ObjectRef::Get() const
{
    if (!IsSet() || !Scene::Exists()) return nullptr;
    return Alive(Scene::Instance()->FindObjectById(mId));
}

GameObject* ObjectRef::GetIn(const GameObject* root) const
{
    if (!IsSet() || !root) return nullptr;
    if (root->GetId() == mId) return Alive(const_cast<GameObject*>(root));
    return Alive(root->FindChildById(mId));
}

} // namespace Kiv
