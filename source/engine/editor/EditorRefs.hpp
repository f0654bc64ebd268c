#pragma once
// How the editor keeps hold of objects and components across frames: by id within the scene's
// current world, never by address. Undo rebuilds objects, spaces are removed, scenes load and play
// mode stops, all without telling anyone; a reference found again each time it is used is either
// the live object or nothing, and one kept from an earlier world (ids start again on every load)
// is nothing.
#include <string>
#include <vector>

namespace Kiv
{

class GameObject;
class IComp;

class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(const GameObject* object) { Set(object); }

    void Set(const GameObject* object);
    void Reset() { mbSet = false; }
    // The object as it is now, or null (and the reference forgets it) once it is gone.
    GameObject* Get();
    // Whether this reference names that object (a null object matches an empty reference).
    bool Is(const GameObject* object) const;
    bool IsSet() const;
    int Id() const { return mId; }

private:
    int mId = 0;
    unsigned mGeneration = 0;
    bool mbSet = false;
};

// A component kept as its owner and its position among the owner's components, checked against
// its type name.
class ComponentRef
{
public:
    ComponentRef() = default;
    explicit ComponentRef(const IComp* component) { Set(component); }

    void Set(const IComp* component);
    void Reset();
    IComp* Get();
    bool IsSet() const { return mOwner.IsSet(); }

private:
    ObjectRef mOwner;
    int mPosition = -1;
    std::string mTypeName;
};

// The objects with these ids in the current world, in the order of the ids; ids that name no
// object are left out. One walk of the scene, however many ids.
std::vector<GameObject*> FindObjectsByIds(const std::vector<int>& ids);

} // namespace Kiv
