/*
 * Implements the object tree: a node owns its components and children through raw pointers and
 * passes life-cycle calls and events along them. Destruction has two stages: Destroy marks and
 * queues, then DestroyPending drains the queue through DestroyNow, which shuts down, unlinks and
 * frees. Memory goes through DeleteOrDefer, so it outlives a running event delivery. Edits to the
 * tree or the component lists report to Placement::StructureChanged. FromJson only builds parts;
 * the caller runs Initialize afterwards.
 */
#include "engine/manager/GameObject.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/editor/UndoController.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/Placement.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Kiv
{
namespace
{
// Counts in unsigned arithmetic: after every value has been handed out it wraps to 0 instead of
// overflowing.
std::uint32_t gNextObjectId = 1;

// A local static is built on first use, so the hook can be set even while other statics are still
// being constructed.
std::function<void(GameObject*)>& RootDestroyedHook()
{
    static std::function<void(GameObject*)> hook;
    return hook;
}
} // namespace

// Ids start at 1, and a counter of 0 means that all 4294967295 values were handed out. Values
// above 2147483647 come out as negative ints.
int ObjectIds::Next()
{
    KIV_ERROR_IF(gNextObjectId == 0, "ID set error - ran out of IDs");
    return static_cast<int>(gNextObjectId++);
}

int ObjectIds::Peek()
{
    return static_cast<int>(gNextObjectId);
}

// The given value is the very next id: after Reset(50), Next returns 50 and then 51.
void ObjectIds::Reset(int value)
{
    gNextObjectId = static_cast<std::uint32_t>(value);
}

GameObject::GameObject(std::string name) : mId(ObjectIds::Next())
{
    mName = std::move(name);
}

// Frees neither components nor children; DestroyNow empties both lists before it releases the
// object.
GameObject::~GameObject() = default;

// ---------------------------------------------------------------------------------------------
// Life

void GameObject::Initialize()
{
    // Components added while initialising are initialised in the same pass.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->Initialize();
    // Children start after this object's own components, so a parent is set up before anything
    // below it.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->Initialize();
}

void GameObject::Update()
{
    // An index survives the reallocation caused by a component or child added during the pass; an
    // iterator would not.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->Update();
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->Update();
}

void GameObject::Shutdown()
{
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->Shutdown();
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->Shutdown();
}

// Tells the components only. Children keep their own flag, and setting the value already held does
// nothing.
void GameObject::SetActive(bool active)
{
    if (active == mbActive) return;
    mbActive = active;
    for (IComp* component : mComponents)
        component->SetActive(active);
}

// ---------------------------------------------------------------------------------------------
// Components

IComp* GameObject::AddComponent(IComp* component)
{
    // The object owns the pointer from here on and frees it in RemoveComponent or ClearComponents.
    // The component is not initialised, unless an Initialize pass is running and reaches it.
    if (!component) return nullptr;
    component->SetOwner(this);
    mComponents.push_back(component);
    Placement::StructureChanged();
    return component;
}

// A pointer that is not in this object's list is ignored, so a component of another object is
// neither shut down nor freed.
void GameObject::RemoveComponent(IComp* component)
{
    auto it = std::find(mComponents.begin(), mComponents.end(), component);
    if (!component || it == mComponents.end()) return;
    Placement::StructureChanged();
    RemoveHandlersOf(component);
    component->Shutdown();
    // Shutdown may have changed the list.
    it = std::find(mComponents.begin(), mComponents.end(), component);
    if (it != mComponents.end()) mComponents.erase(it);
    component->MarkBeingDestroyed();
    DeleteOrDefer(component);
}

void GameObject::ClearComponents()
{
    // Every component is shut down while its siblings still exist, then all are freed: a shutdown
    // that looks up a sibling never finds a freed one.
    Placement::StructureChanged();
    for (std::size_t i = 0; i < mComponents.size(); ++i)
    {
        IComp* component = mComponents[i];
        RemoveHandlersOf(component);
        component->Shutdown();
        component->MarkBeingDestroyed();
    }
    // The list is emptied before the first delete, so a destructor that looks at its owner finds
    // no half-freed siblings.
    std::vector<IComp*> doomed;
    doomed.swap(mComponents);
    for (IComp* component : doomed)
        DeleteOrDefer(component);
}

// Compares exact type names: asking for a base class does not find a derived component with a name
// of its own.
IComp* GameObject::GetComponentByTypeName(const char* typeName) const
{
    if (!typeName) return nullptr;
    for (IComp* component : mComponents)
        if (std::strcmp(component->GetTypeName(), typeName) == 0) return component;
    return nullptr;
}

IComp* GameObject::GetComponentByName(const char* name, const char* typeName) const
{
    if (!name) return nullptr;
    for (IComp* component : mComponents)
        if (component->GetName() == name &&
            (!typeName || std::strcmp(component->GetTypeName(), typeName) == 0))
            return component;
    return nullptr;
}

bool GameObject::HasComponent(const IComp* component) const
{
    return std::find(mComponents.begin(), mComponents.end(), component) != mComponents.end();
}

namespace
{
template <class T> int IndexIn(const std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The position counts in the list after the item was taken out. Moving A to 2 in A, B, C, D leaves
// B, C, D and gives B, C, A, D; a position past the end means last.
template <class T> bool MoveWithin(std::vector<T*>& list, T* item, std::size_t position)
{
    const int from = IndexIn(list, static_cast<const T*>(item));
    if (from < 0) return false;
    list.erase(list.begin() + from);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), item);
    return true;
}
} // namespace

int GameObject::IndexOfComponent(const IComp* component) const
{
    return IndexIn(mComponents, component);
}

bool GameObject::MoveComponent(IComp* component, std::size_t position)
{
    if (!MoveWithin(mComponents, component, position)) return false;
    Placement::StructureChanged();
    return true;
}

void GameObject::SetTransform(TransformComp* transform)
{
    mTransform = transform;
    Placement::StructureChanged();
}

void GameObject::SetMainCollider(CollisionComp* collider)
{
    mMainCollider = collider;
    Placement::StructureChanged();
}

// ---------------------------------------------------------------------------------------------
// Tree

GameObject* GameObject::FindChildIndexById(int id, std::size_t& index) const
{
    // Looks at direct children only. Without a match index ends at the list's size, so callers use
    // it only after a non-null result.
    for (index = 0; index < mChildren.size(); ++index)
        if (mChildren[index]->mId == id) return mChildren[index];
    return nullptr;
}

// An id may occur once among direct children. Adding an object to the parent it already has is
// therefore refused too, as it meets its own id.
GameObject* GameObject::AddChild(GameObject* child)
{
    std::size_t index;
    if (child && FindChildIndexById(child->mId, index)) return nullptr;
    return LinkChild(child);
}

// Refuses null, itself, one of its own ancestors (which would close a loop and make GetRoot run
// forever) and an id already held. On refusal the child stays with its old parent.
GameObject* GameObject::LinkChild(GameObject* child)
{
    std::size_t index;
    if (!child || child == this || child->FindDescendant(this) || FindChildIndexById(child->mId, index))
        return nullptr;
    // Unlinked by hand, because RemoveChild would hang an active child under the root first.
    if (GameObject* old = child->mParent)
        if (old->FindChildIndexById(child->mId, index))
            old->mChildren.erase(old->mChildren.begin() + static_cast<std::ptrdiff_t>(index));
    mChildren.push_back(child);
    child->mParent = this;
    Placement::StructureChanged();
    return child;
}

void GameObject::RemoveChild(GameObject* child)
{
    std::size_t index;
    if (!child || !FindChildIndexById(child->mId, index)) return;
    GameObject* removed = mChildren[index];
    mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(index));
    // Cleared before the child is added to the root, so LinkChild does not look for it in the old
    // parent again. Removing an active child from the root itself thus moves it to the end of the
    // root's list.
    removed->mParent = nullptr;
    Placement::StructureChanged();
    // A live object never drops out of its space; one being destroyed stays detached.
    if (removed->mbActive) GetRoot()->AddChild(removed);
}

GameObject* GameObject::GetRoot()
{
    GameObject* root = this;
    while (root->mParent)
        root = root->mParent;
    return root;
}

int GameObject::IndexOfChild(const GameObject* child) const
{
    return IndexIn(mChildren, child);
}

bool GameObject::MoveChild(GameObject* child, std::size_t position)
{
    if (!MoveWithin(mChildren, child, position)) return false;
    Placement::StructureChanged();
    return true;
}

// Only this object enters the queue; its descendants are marked and go with it in DestroyChildren.
// A second call, or a call on a marked descendant, returns early. This object's own active flag
// stays as it is until DestroyNow, while the descendants lose theirs at once.
void GameObject::Destroy()
{
    if (mbDestroyPending) return;
    mbDestroyPending = true;
    MarkDescendants();
    PendingDestroyList().push_back(this);
}

// Writes the flag directly instead of calling SetActive, so the components get no notice of it.
void GameObject::MarkDescendants()
{
    for (GameObject* child : mChildren)
    {
        child->mbDestroyPending = true;
        child->mbActive = false;
        child->MarkDescendants();
    }
}

void GameObject::DestroyNow(GameObject* object)
{
    if (!object || object->mbDestroyed) return;
    // Set before anything is shut down: a shutdown that destroys this object again returns at the
    // check above instead of freeing it twice. The cleared active flag below keeps RemoveChild
    // from attaching it to the root.
    object->mbDestroyed = true;
    object->mbActive = false;
    Placement::StructureChanged();
    // An object can be destroyed directly while it still waits in the queue, for instance a queued
    // child whose parent goes first. Left there, DestroyPending would later read freed memory.
    if (object->mbDestroyPending)
    {
        auto& pending = PendingDestroyList();
        auto it = std::find(pending.begin(), pending.end(), object);
        if (it != pending.end()) pending.erase(it);
    }
    // Components go before children, so a shutdown can still reach the objects below. Both go
    // while the parent link stands, which lets them find the root.
    object->ClearComponents();
    object->DestroyChildren();
    if (GameObject* parent = object->mParent)
        parent->RemoveChild(object);
    else if (RootDestroyedHook())
        RootDestroyedHook()(object);
    DeleteOrDefer(object);
}

int GameObject::DestroyChildren()
{
    int destroyed = 0;
    UndoController* undo = UndoController::Instance();
    // DestroyNow takes the child out of this list through RemoveChild, so the last entry changes
    // on each turn.
    while (!mChildren.empty())
    {
        GameObject* last = mChildren.back();
        undo->SetSuppressed(true);
        DestroyNow(last);
        undo->SetSuppressed(false);
        // DestroyNow returns at once for a child already flagged as destroyed; without this pop
        // the list would not shrink and the loop would not end.
        if (!mChildren.empty() && mChildren.back() == last)
            mChildren.pop_back(); // already destroyed elsewhere but still listed
        ++destroyed;
    }
    return destroyed;
}

// Copies by writing this object to JSON and reading it into a new one. The copy hangs directly
// under the root, not beside the original; a root's copy becomes its own child.
GameObject* GameObject::Clone()
{
    json document;
    ToJson(document);
    auto* clone = new GameObject("Unnamed");
    try
    {
        clone->FromJson(document);
    }
    catch (...)
    {
        // The half-read clone has no parent, so nothing else would free it; DestroyNow also takes
        // the parts it had already gained.
        DestroyNow(clone);
        throw;
    }
    GameObject* parent = mParent ? GetRoot() : this;
    if (!parent->AddChild(clone))
    {
        DestroyNow(clone);
        return nullptr;
    }
    // Runs after linking, so the components find the real root when they start.
    clone->Initialize();
    return clone;
}

std::list<GameObject*>& GameObject::PendingDestroyList()
{
    static std::list<GameObject*> pending;
    return pending;
}

void GameObject::DestroyPending()
{
    auto& pending = PendingDestroyList();
    // The front is read again on each turn, so objects queued by a shutdown during this loop are
    // destroyed in the same call.
    while (!pending.empty())
    {
        GameObject* object = pending.front();
        pending.pop_front();
        // Already popped, so DestroyNow need not search the queue for it.
        object->mbDestroyPending = false;
        DestroyNow(object);
    }
}

void GameObject::SetRootDestroyedHook(std::function<void(GameObject*)> hook)
{
    RootDestroyedHook() = std::move(hook);
}

// ---------------------------------------------------------------------------------------------
// Events

void GameObject::DispatchUp(IEvent& event)
{
    // Held across the whole climb: a parent destroyed by a handler keeps its memory until the
    // outermost delivery returns, so the pointer taken next stays readable.
    DeletionScope scope;
    GameObject* parent = mParent; // taken first: a handler may detach this object
    Dispatch(event);
    if (parent) parent->DispatchUp(event);
}

// This object receives nothing itself. Each child gets the event before its own children do.
void GameObject::DispatchDown(IEvent& event)
{
    DeletionScope scope;
    // The children as they were when the delivery began; handlers may change the list.
    const std::vector<GameObject*> children = mChildren;
    for (GameObject* child : children)
    {
        child->Dispatch(event);
        child->DispatchDown(event);
    }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

GameObject* GameObject::FindChildByName(const std::string& name) const
{
    // Searches depth first: with children A and X, where A holds another X, the one inside A is
    // found. This object's own name is not tested.
    for (GameObject* child : mChildren)
    {
        if (child->mName == name) return child;
        if (GameObject* found = child->FindChildByName(name)) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindChildWithTag(const char* tag) const
{
    // HasTag takes a std::string, which must not be built from a null pointer.
    if (!tag) return nullptr;
    for (GameObject* child : mChildren)
    {
        if (child->HasTag(tag)) return child;
        if (GameObject* found = child->FindChildWithTag(tag)) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindChildById(int id) const
{
    for (GameObject* child : mChildren)
    {
        if (child->mId == id) return child;
        if (GameObject* found = child->FindChildById(id)) return found;
    }
    return nullptr;
}

// Compares addresses and does not read the object passed in; LinkChild uses it to detect loops.
GameObject* GameObject::FindDescendant(const GameObject* object) const
{
    for (GameObject* child : mChildren)
    {
        if (child == object) return child;
        if (GameObject* found = child->FindDescendant(object)) return found;
    }
    return nullptr;
}

std::list<GameObject*> GameObject::FindAll(std::function<bool(GameObject*)> predicate)
{
    std::list<GameObject*> result;
    for (GameObject* child : mChildren)
    {
        std::list<GameObject*> found = child->FindAll(predicate);
        // Later children go in front of earlier ones, and this object comes last: a root R with
        // children A and B, all matching, gives B, A, R.
        result.splice(result.begin(), found);
    }
    if (predicate(this)) result.push_back(this);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Tags

void GameObject::AddTag(const std::string& tag)
{
    // Keeps tags unique, so the single erase in RemoveTag is enough.
    if (!HasTag(tag)) mTags.push_back(tag);
}

void GameObject::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTags.begin(), mTags.end(), tag);
    if (it != mTags.end()) mTags.erase(it);
}

bool GameObject::HasTag(const std::string& tag) const
{
    return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
}

// ---------------------------------------------------------------------------------------------
// JSON

void GameObject::ToJson(json& j) const
{
    j["name"] = mName;
    j["spaceid"] = mSpaceId;
    // Written unsigned, so an id that became negative as an int, such as -1, is stored as
    // 4294967295.
    j["id"] = static_cast<std::uint32_t>(mId);

    json tags; // stays null when there are none
    for (const std::string& tag : mTags)
        tags.push_back(json{{"tag_name", tag}});
    j["tags"] = std::move(tags);

    json comps;
    for (const IComp* component : mComponents)
    {
        json element;
        component->ToJson(element);
        // A component that wrote no properties may leave a value that is not an object. The type
        // name is added last, so a property cannot overwrite it.
        JsonRules::MakeObject(element);
        element["__type"] = component->GetTypeName();
        comps.push_back(std::move(element));
    }
    j["comps"] = std::move(comps);

    json children;
    for (const GameObject* child : mChildren)
    {
        json element;
        child->ToJson(element);
        children.push_back(std::move(element));
    }
    j["children"] = std::move(children);
}

json GameObject::GetJson() const
{
    json j;
    ToJson(j);
    return j;
}

// Adds to what the object has: tags, components and children are appended, not replaced, which is
// why Instantiate clears the components first. A JSON error passes through and leaves the object
// partly read; Instantiate and Clone clean up after it.
bool GameObject::FromJson(const json& j)
{
    Shutdown();
    mName = JsonRules::ReadString(JsonRules::Member(j, "name"));
    mSpaceId = JsonRules::ReadInt(JsonRules::Member(j, "spaceid"));
    // Stored ids are taken only while an undo is restoring. Otherwise the constructor's id stays,
    // so several objects can be made from one document without sharing ids.
    if (UndoController::Instance()->IsRestoring())
    {
        const json& id = JsonRules::Member(j, "id");
        mId = id.is_null() ? 0 : JsonRules::ReadInt(id);
    }
    const json& tags = JsonRules::Member(j, "tags");
    if (!tags.is_null())
        for (const json& tag : JsonRules::RequireArray(tags))
            AddTag(JsonRules::ReadString(JsonRules::Member(tag, "tag_name")));
    ReadComponents(JsonRules::Member(j, "comps"));
    ReadChildren(JsonRules::Member(j, "children"));
    return true;
}

void GameObject::ReadComponents(const json& comps)
{
    if (comps.is_null()) return;
    for (const json& element : JsonRules::RequireArray(comps))
    {
        const std::string type = JsonRules::ReadString(JsonRules::Member(element, "__type"));
        // A type this build does not know is skipped without a message.
        std::unique_ptr<IComp> component(Factory::Instance()->Create(type.c_str()));
        if (!component) continue;
        // The owner is set before reading, so FromJson can already reach it. Until AddComponent
        // takes over, the unique_ptr frees the component if reading throws.
        component->SetOwner(this);
        component->FromJson(element);
        AddComponent(component.release());
    }
}

void GameObject::ReadChildren(const json& children)
{
    if (children.is_null()) return;
    for (const json& element : JsonRules::RequireArray(children))
    {
        auto* child = new GameObject("Unnamed");
        // Linked before it is read: if its document throws, the child already belongs to this
        // object and goes when this object is destroyed.
        if (!AddChild(child))
        {
            DestroyNow(child);
            continue;
        }
        child->FromJson(element);
    }
}

} // namespace Kiv
