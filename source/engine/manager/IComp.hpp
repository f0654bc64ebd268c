#pragma once
// The base of every component: its saved properties, its owner and an active flag. A component
// that needs per-frame work registers with a system in Initialize and leaves it in Shutdown or its
// destructor.
#include "engine/manager/IBase.hpp"
#include "engine/manager/Placement.hpp"
#include "engine/serializer/Serializable.hpp"

namespace Kiv
{

class GameObject;

class IComp : public IBase
{
    KIV_TYPE(IComp, IBase, "Kiv::IComp")
public:
    IComp() = default;
    // The property map holds the addresses of the members: components never copy or move; clones
    // go through JSON.
    IComp(const IComp&) = delete;
    IComp& operator=(const IComp&) = delete;
    ~IComp() override = 0;

    virtual void Initialize() {}
    virtual void Update() {}
    virtual void Shutdown() {}
    // A new owner moves the component: it signals Placement.
    virtual void SetOwner(GameObject* owner)
    {
        mOwner = owner;
        Placement::StructureChanged();
    }
    virtual void SetActive(bool active) { mbActive = active; }
    // The name of the component's type node, valid for the whole run.
    virtual const char* GetTypeName() const { return GetType()->name.c_str(); }
    virtual GameObject* GetOwner() const { return mOwner; }
    virtual json GetJson() const;
    virtual void ToJson(json& j) const;
    virtual void FromJson(const json& j);
    virtual bool IsEditable() const { return false; }
    virtual void Edit() {}

    bool IsActive() const { return mbActive; }
    // Set once the owner has shut the component down for good; its memory may still be waiting for
    // the running pass to end, and systems walking their lists skip it.
    bool IsBeingDestroyed() const { return mbBeingDestroyed; }
    void MarkBeingDestroyed()
    {
        mbBeingDestroyed = true;
        Placement::StructureChanged();
    }

    // Writes through the map may change anything, a placement too: it signals Placement.
    PROP_MAP& GetProperties()
    {
        Placement::StructureChanged();
        return mProps;
    }
    const PROP_MAP& GetProperties() const { return mProps; }

protected:
    PROP_MAP mProps;
    GameObject* mOwner = nullptr;
    bool mbActive = true;

private:
    bool mbBeingDestroyed = false;
};

} // namespace Kiv
