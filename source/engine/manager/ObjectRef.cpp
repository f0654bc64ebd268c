#include "engine/manager/ObjectRef.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

namespace Kiv
{
namespace
{
unsigned CurrentGeneration()
{
    return Scene::Exists() ? Scene::Instance()->GetGeneration() : 0;
}
} // namespace

void ObjectRef::Set(const GameObject* object)
{
    mbSet = object != nullptr;
    mId = object ? object->GetId() : 0;
    mGeneration = CurrentGeneration();
}

bool ObjectRef::IsSet() const
{
    return mbSet && mGeneration == CurrentGeneration();
}

bool ObjectRef::Is(const GameObject* object) const
{
    if (!object) return !IsSet();
    return IsSet() && object->GetId() == mId;
}

GameObject* ObjectRef::Checked(GameObject* found) const
{
    if (found && !found->IsDestroyPending()) return found;
    mbSet = false;
    return nullptr;
}

GameObject* ObjectRef::Get() const
{
    if (!IsSet() || !Scene::Exists()) return Checked(nullptr);
    return Checked(Scene::Instance()->FindObjectById(mId));
}

GameObject* ObjectRef::GetIn(const GameObject* root) const
{
    if (!IsSet() || !root) return nullptr;
    GameObject* found = root->GetId() == mId ? const_cast<GameObject*>(root) : root->FindChildById(mId);
    // Not under this root says nothing of the rest of the scene: only a doomed object is forgotten.
    return found ? Checked(found) : nullptr;
}

} // namespace Kiv
