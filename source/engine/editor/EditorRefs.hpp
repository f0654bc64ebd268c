#pragma once
// How the editor keeps hold of objects and components across frames: by id within the scene's
// current world (ObjectRef), never by address. Undo rebuilds objects, spaces are removed, scenes
// load and play mode stops, all without telling anyone; a reference found again each time it is
// used is either the live object or nothing, and one kept from an earlier world (ids start again on
// every load) is nothing.
#include "engine/manager/ObjectRef.hpp"

#include <string>
#include <vector>

namespace Kiv
{

class GameObject;
class IComp;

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
