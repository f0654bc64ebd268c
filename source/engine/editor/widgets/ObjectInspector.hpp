#pragma once
// The window "Object Inspector": the one object selected in the object hierarchy, its name, id and
// component count, one collapsing panel per component with the component's own Edit panel inside,
// a context popup to remove a component, and a searchable list of every component type the
// factory can make, to add one.
// It is where property edits become undoable: each open panel's state is taken before the panel
// runs and compared afterwards, and a difference sends Kiv_ChangedPropertyInComponentEvent with
// the state from before (and the ImGui field that made it, so one drag undoes as one). Removing a
// component sends Kiv_DestroyComponentEvent before it goes, adding one Kiv_CreateComponentEvent.
#include "engine/editor/EditorRefs.hpp"
#include "engine/editor/widgets/IWidget.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Kiv
{
class IComp;
}

namespace Kiv::Widgets
{

class ObjectInspector : public TWidget<ObjectInspector>
{
    KIV_TYPE(ObjectInspector, IWidget, "Kiv::Widgets::ObjectInspector")
public:
    static constexpr std::size_t kSearchBytes = 64;

    void Draw() override;
    // One component's panel with its change detection.
    void DrawComponent(IComp& component, int position);
    // Removes the context component from the inspected object.
    void RemoveComponent();
    // Adds a component of that type to the one selected object, unless it has one already.
    IComp* AddComponent(const std::string& typeName);

    // The factory's type names that contain the search text (compared in upper case), sorted
    // without regard to case.
    std::vector<std::string> ListedTypes() const;

    IComp* GetContextComponent() { return mContextComponent.Get(); }
    void SetContextComponent(IComp* component) { mContextComponent.Set(component); }

    char mComponentSearch[kSearchBytes] = {};
    // Set by the tag editor: what the "Edit Tags" button opens (no button while unset).
    std::function<void(GameObject&)> mEditTags;

private:
    friend TWidget<ObjectInspector>;
    ObjectInspector() = default;

    void DrawObject(GameObject& object);
    void DrawContextPopup();
    void DrawAddList();

    ComponentRef mContextComponent;
    bool mbOpenContextPopup = false;
};

} // namespace Kiv::Widgets
