#pragma once
// A node of the scene tree. An object owns its components and children, carries a name, an id and
// tags by which gameplay code finds it, receives object events, and reads and writes itself as
// JSON (the body of scene files, archetypes, undo records and clones).
// Linking and unlinking children, adding and removing components, setting the cached transform or
// the main collider and destroying signal Placement: world placements (and the physics step's
// reading of them) are computed from them.
#include "engine/events/LocalEventDispatcher.hpp"
#include "engine/manager/IComp.hpp"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Kiv
{

class TransformComp;
class CollisionComp;

// The counter every new object takes its id from. The scene resets it to 1 before reading a scene,
// so loading the same file always numbers its objects the same way.
namespace ObjectIds
{
int Next();
int Peek();
void Reset(int value = 1);
} // namespace ObjectIds

class GameObject : public IBase, public LocalEventDispatcher
{
    KIV_TYPE(GameObject, IBase, "Kiv::GameObject")
public:
    explicit GameObject(std::string name = "Unnamed");
    ~GameObject() override;

    virtual void Initialize();
    virtual void Update();
    virtual void Hook() {}
    virtual void Shutdown();
    virtual void SetActive(bool active);
    virtual void ToJson(json& j) const;
    virtual json GetJson() const;
    virtual bool FromJson(const json& j);

    void DispatchUp(IEvent& event) override;
    void DispatchDown(IEvent& event) override;

    // ---- identity ----
    void SetName(std::string name) { mName = std::move(name); }
    int GetId() const { return mId; }
    void SetId(int id) { mId = id; }
    int GetSpaceId() const { return mSpaceId; }
    void SetSpaceId(int layer) { mSpaceId = layer; }
    bool IsActive() const { return mbActive; }
    bool IsDestroyPending() const { return mbDestroyPending; }
    void SetDestroyPending(bool pending) { mbDestroyPending = pending; }

    // ---- components ----
    IComp* AddComponent(IComp* component);
    template <class T> T* AddComponent(T* component)
    {
        return static_cast<T*>(AddComponent(static_cast<IComp*>(component)));
    }
    void RemoveComponent(IComp* component);
    void ClearComponents();
    const std::vector<IComp*>& GetComponents() const { return mComponents; }

    // First component whose type is exactly T's.
    template <class T> T* GetComponent() const
    {
        TypeNode* node = ::Kiv::GetType<T>();
        for (IComp* component : mComponents)
            if (component->GetType() == node) return static_cast<T*>(component);
        return nullptr;
    }
    // First component whose type is T or registered below it.
    template <class T> IComp* GetComponentDerivedFrom() const
    {
        TypeNode* node = ::Kiv::GetType<T>();
        for (IComp* component : mComponents)
            if (IsTypeOrDerived(component->GetType(), node)) return component;
        return nullptr;
    }
    IComp* GetComponentByTypeName(const char* typeName) const;
    IComp* GetComponentByName(const char* name, const char* typeName) const;
    bool HasComponent(const IComp* component) const;
    // Position among the components; -1 when the object does not hold it.
    int IndexOfComponent(const IComp* component) const;
    // Moves a held component to a position (past the end means last); false when not held.
    bool MoveComponent(IComp* component, std::size_t position);

    // ---- subscriptions (a component on its own object) ----
    template <class C, class T> void AddListener(C* component, void (C::*method)(T&))
    {
        if (component && HasComponent(component)) LocalEventDispatcher::AddListener(component, method);
    }
    template <class C, class T> void RemoveListener(C* component, void (C::*method)(T&))
    {
        if (!component || !HasComponent(component)) return;
        if (IEventListener* listener = GetListener<T>()) listener->RemoveMemberHandler(component, method);
    }

    // ---- tree ----
    GameObject* AddChild(GameObject* child);
    GameObject* LinkChild(GameObject* child);
    void RemoveChild(GameObject* child);
    GameObject* GetParent() const { return mParent; }
    const std::vector<GameObject*>& GetChildren() const { return mChildren; }
    GameObject* GetRoot();
    // Position among the direct children; -1 when it is not one of them.
    int IndexOfChild(const GameObject* child) const;
    // Moves a direct child to a position (past the end means last), the others keeping their
    // order; false when it is not a direct child.
    bool MoveChild(GameObject* child, std::size_t position);

    // Marks this object and its descendants; the frame loop destroys it at the end of the frame.
    void Destroy();
    void MarkDescendants();
    // Destroys at once: components, then children (last first), then the object.
    static void DestroyNow(GameObject* object);
    int DestroyChildren();
    GameObject* Clone();

    // The objects queued by Destroy, in queue order.
    static std::list<GameObject*>& PendingDestroyList();
    // Destroys every queued object, also those queued while the queue drains.
    static void DestroyPending();
    // Called when an object without parent is destroyed, so whoever holds roots (the scene) can
    // drop it.
    static void SetRootDestroyedHook(std::function<void(GameObject*)> hook);

    // ---- look-ups (depth first; never this object except in FindAll) ----
    GameObject* FindChildByName(const std::string& name) const;
    GameObject* FindChildWithTag(const char* tag) const;
    GameObject* FindChildById(int id) const;
    GameObject* FindDescendant(const GameObject* object) const;
    std::list<GameObject*> FindAll(std::function<bool(GameObject*)> predicate);

    // ---- tags ----
    void AddTag(const std::string& tag);
    void RemoveTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;
    const std::vector<std::string>& GetTags() const { return mTags; }

    // ---- caches kept by the components themselves ----
    TransformComp* GetTransform() const { return mTransform; }
    void SetTransform(TransformComp* transform);
    CollisionComp* GetMainCollider() const { return mMainCollider; }
    void SetMainCollider(CollisionComp* collider);

private:
    GameObject* FindChildIndexById(int id, std::size_t& index) const;
    void ReadComponents(const json& comps);
    void ReadChildren(const json& children);

    int mId;
    int mSpaceId = -1;
    bool mbActive = true;
    bool mbDestroyPending = false;
    bool mbDestroyed = false; // DestroyNow ran; the memory may wait for the running pass
    std::vector<IComp*> mComponents;
    GameObject* mParent = nullptr;
    std::vector<GameObject*> mChildren;
    std::vector<std::string> mTags;
    TransformComp* mTransform = nullptr;
    CollisionComp* mMainCollider = nullptr;
};

} // namespace Kiv
