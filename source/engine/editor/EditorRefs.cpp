/*
 * Turns remembered ids back into live objects and components by looking them up again at each use.
 */
#include "engine/editor/EditorRefs.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <unordered_map>

namespace Kiv
{
namespace
{
// Walks depth first, parent before children. Only the first object met for an id is stored, so
// left drops once per id and reaches zero exactly when all are found.
void Collect(GameObject* object, std::unordered_map<int, GameObject*>& wanted, std::size_t& left)
{
    auto it = wanted.find(object->GetId());
    if (it != wanted.end() && !it->second)
    {
        it->second = object;
        --left;
    }
    for (GameObject* child : object->GetChildren())
    {
        if (left == 0) return;
        Collect(child, wanted, left);
    }
}
} // namespace

void ComponentRef::Set(const IComp* component)
{
    GameObject* owner = component ? component->GetOwner() : nullptr;
    if (!owner)
    {
        Reset();
        return;
    }
    mOwner.Set(owner);
    mPosition = owner->IndexOfComponent(component);
    mTypeName = component->GetTypeName();
}

void ComponentRef::Reset()
{
    mOwner.Reset();
    mPosition = -1;
    mTypeName.clear();
}

IComp* ComponentRef::Get()
{
    GameObject* owner = mOwner.Get();
    if (!owner || mPosition < 0) return nullptr;
    const std::vector<IComp*>& components = owner->GetComponents();
    const auto position = static_cast<std::size_t>(mPosition);
    // A reference to position 2 is dropped when the owner now has only two components, or when the
    // one at that position has another type name.
    if (position >= components.size() || mTypeName != components[position]->GetTypeName())
    {
        Reset();
        return nullptr;
    }
    return components[position];
}

std::vector<GameObject*> FindObjectsByIds(const std::vector<int>& ids)
{
    std::unordered_map<int, GameObject*> wanted;
    for (int id : ids)
        wanted.emplace(id, nullptr);
    // Counts distinct ids: for {4, 7, 4} the walk looks for two objects, while the result below
    // lists object 4 twice, once for each request.
    std::size_t left = wanted.size();
    for (GameObject* space : Scene::Instance()->GetSpaces())
    {
        if (left == 0) break;
        Collect(space, wanted, left);
    }
    std::vector<GameObject*> found;
    for (int id : ids)
        if (GameObject* object = wanted[id]) found.push_back(object);
    return found;
}

} // namespace Kiv
