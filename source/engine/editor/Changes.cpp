/*
 * Implements undo and redo as two opposite moves: taking an object or component out after storing
 * its JSON and place, and building it again from that record. Create records take out on undo and
 * put back on redo; destroy records swap the two. ChangeComponent instead swaps states on a living
 * component. Lookups go through ids and positions, since a rebuilt object has a new address, and a
 * lookup that fails ends the operation quietly.
 */
#include "engine/editor/Changes.hpp"

#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <cstdio>
#include <cstring>

namespace Kiv
{
namespace
{
// Id 0 stands for no object, so it gives null without asking the scene.
GameObject* FindById(int id)
{
    return id ? Scene::Instance()->FindObjectById(id) : nullptr;
}

bool Matches(const IComp& component, const ComponentPlace& place, bool matchName)
{
    return place.typeName == component.GetTypeName() && (!matchName || component.GetName() == place.name);
}

// Puts a rebuilt object where it was: under its parent at its old position, or back among the
// spaces on its old layer.
bool Attach(GameObject& object, const ObjectPlace& place)
{
    if (place.parentId == 0)
    {
        Scene::Instance()->AddSpace(&object, object.GetName(), object.GetSpaceId());
        return true;
    }
    GameObject* parent = FindById(place.parentId);
    if (!parent || !parent->AddChild(&object)) return false;
    // AddChild comes first; the stored index then moves the child, so one taken from index 1 of
    // three returns between its former neighbours.
    if (place.position >= 0) parent->MoveChild(&object, static_cast<std::size_t>(place.position));
    return true;
}
} // namespace

ComponentPlace PlaceOf(const IComp& component)
{
    ComponentPlace place;
    component.ToJson(place.state);
    place.name = component.GetName();
    place.typeName = component.GetTypeName();
    if (GameObject* owner = component.GetOwner())
    {
        place.ownerId = owner->GetId();
        place.position = owner->IndexOfComponent(&component);
    }
    return place;
}

IComp* FindPlacedComponent(const ComponentPlace& place, bool matchName)
{
    GameObject* owner = FindById(place.ownerId);
    if (!owner) return nullptr;
    const std::vector<IComp*>& components = owner->GetComponents();
    // With two components of one type at positions 1 and 3, a stored 3 picks the second here; the
    // scan below alone would give the first.
    if (place.position >= 0 && static_cast<std::size_t>(place.position) < components.size() &&
        Matches(*components[static_cast<std::size_t>(place.position)], place, matchName))
        return components[static_cast<std::size_t>(place.position)];
    for (IComp* component : components)
        if (Matches(*component, place, matchName)) return component;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

CreateObject::CreateObject(const GameObject& created)
{
    mPlace.id = created.GetId();
}

DestroyObject::DestroyObject(const GameObject& doomed)
{
    mPlace.object = doomed.GetJson();
    mPlace.id = doomed.GetId();
    if (const GameObject* parent = doomed.GetParent())
    {
        mPlace.parentId = parent->GetId();
        mPlace.position = parent->IndexOfChild(&doomed);
    }
}

void CreateObject::TakeOut()
{
    GameObject* object = FindById(mPlace.id);
    if (!object) return;
    if (const GameObject* parent = object->GetParent())
    {
        // Read again at each take-out, since the object may have moved since the record was made.
        mPlace.parentId = parent->GetId();
        mPlace.position = parent->IndexOfChild(object);
    }
    mPlace.object = object->GetJson();
    // A space leaves the scene's list (and the physics step) the way every space does.
    if (!object->GetParent())
        Scene::Instance()->RemoveSpace(object);
    else
        GameObject::DestroyNow(object);
}

void CreateObject::PutBack()
{
    if (mPlace.object.is_null()) return;
    // Checked before anything is built: without its parent the object would have no place to go.
    if (mPlace.parentId != 0 && !FindById(mPlace.parentId)) return;
    auto* object = new GameObject("Unnamed");
    // The old id lets other undo records, which know the object only by id, find the rebuilt one.
    object->SetId(mPlace.id);
    try
    {
        object->FromJson(mPlace.object);
    }
    catch (const std::exception& e)
    {
        std::printf("Undo could not rebuild object %d: %s\n", mPlace.id, e.what());
        GameObject::DestroyNow(object);
        return;
    }
    if (!Attach(*object, mPlace))
    {
        GameObject::DestroyNow(object);
        return;
    }
    // Initialize runs last, with the object already read and in its place.
    object->Initialize();
}

// ---------------------------------------------------------------------------------------------
// Components

void CreateComponent::TakeOut()
{
    // Matches without the name, so a component renamed since the record was made is still found.
    IComp* component = FindPlacedComponent(mPlace, false);
    if (!component) return;
    GameObject* owner = component->GetOwner();
    // Cleared first so that no key of the older state survives in the new one.
    mPlace.state = json();
    component->ToJson(mPlace.state);
    mPlace.position = owner->IndexOfComponent(component);
    owner->RemoveComponent(component);
}

void CreateComponent::PutBack()
{
    GameObject* owner = FindById(mPlace.ownerId);
    if (!owner) return;
    IComp* component = Factory::Instance()->Create(mPlace.typeName.c_str());
    if (!component) return;
    component->SetOwner(owner);
    try
    {
        component->FromJson(mPlace.state);
    }
    catch (const std::exception& e)
    {
        std::printf("Undo could not rebuild a %s: %s\n", mPlace.typeName.c_str(), e.what());
        // Not yet added to the owner, so it is deleted directly.
        delete component;
        return;
    }
    owner->AddComponent(component);
    if (mPlace.position >= 0) owner->MoveComponent(component, static_cast<std::size_t>(mPlace.position));
    component->Initialize();
}

// ---------------------------------------------------------------------------------------------
// Property changes

ChangeComponent::ChangeComponent(const IComp& changed, nlohmann::json before) : mPlace(PlaceOf(changed))
{
    // PlaceOf filled in the state after the change; undo needs the one before.
    mPlace.state = std::move(before);
}

void ChangeComponent::Undo()
{
    IComp* component = FindPlacedComponent(mPlace, false);
    if (!component) return;
    mAfter = json();
    component->ToJson(mAfter);
    component->FromJson(mPlace.state);
}

void ChangeComponent::Redo()
{
    IComp* component = FindPlacedComponent(mPlace, false);
    // Null until the first undo, so a redo before it does nothing.
    if (component && !mAfter.is_null()) component->FromJson(mAfter);
}

bool ChangeComponent::SameComponent(const ChangeComponent& other) const
{
    return mPlace.ownerId == other.mPlace.ownerId && mPlace.position == other.mPlace.position &&
           mPlace.typeName == other.mPlace.typeName;
}

} // namespace Kiv
