#pragma once
// The window "Object Hierarchy": the tree of game objects of one space, the viewed space. It
// filters the tree by name, selects objects (the editor's one object selection, which the
// inspector shows and the editor camera moves), re-parents and reorders them by drag and drop,
// creates, renames, destroys, copies and pastes them through context menus and Ctrl+C, Ctrl+V and
// Delete, and focuses the editor camera on an object by double-click.
// Creating, pasting and destroying send Kiv_CreateObjectEvent and Kiv_DestroyObjectEvent, so they
// undo. Every object the window keeps (viewed space, copied object, selection) is kept by id.
#include "engine/editor/EditorRefs.hpp"
#include "engine/editor/widgets/IWidget.hpp"
#include "engine/editor/widgets/genericdisplayable/NodeHierarchy.hpp"
#include "engine/events/EngineEvents.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Widgets
{

class ObjectHierarchy : public TWidget<ObjectHierarchy>
{
    KIV_TYPE(ObjectHierarchy, IWidget, "Kiv::Widgets::ObjectHierarchy")
public:
    using ObjectTree = GenericDisplayable::NodeHierarchy<GameObject>;

    // Registers the window (open), attaches OnDestroyObject to the widget manager's listener and
    // sets the tree's options and hooks.
    bool Initialize() override;
    void Draw() override;
    void OnDestroyObject(Kiv_DestroyObjectEvent& event);

    // The space whose objects are listed (the space viewer's focus action sets it).
    void SetViewedSpace(GameObject* space);
    GameObject* GetViewedSpace() { return mViewedSpace.Get(); }
    GameObject* GetCopiedObject() { return mCopiedObject.Get(); }
    void SetCopiedObject(GameObject* object) { mCopiedObject.Set(object); }

    // The editor's object selection, as the objects are now (ids whose objects are gone are
    // left out); the order is selection order.
    std::vector<GameObject*> SelectedObjects();
    // The one selected object, or null when none or several are selected.
    GameObject* SingleSelection();
    void Select(const std::vector<GameObject*>& objects);
    ObjectTree& Tree() { return mTree; }

    // The window's actions, as its menus and keys carry them out (each sends its undo event).
    GameObject* CreateObject(GameObject* parent);
    GameObject* PasteInto(GameObject* parent);
    void DestroyObject(GameObject* object);
    void Rename(GameObject* object, const std::string& name);
    void Reparent(GameObject* dragged, GameObject* target);
    void Reorder(GameObject* dragged, GameObject* parent, std::uint64_t index);

    std::string mSearch;

private:
    friend TWidget<ObjectHierarchy>;
    ObjectHierarchy() = default;

    void SetUpTree();
    void FillTree(GameObject* object);
    void Shortcuts(bool focused);
    bool ObjectContextMenu(GameObject& object);
    bool SpaceContextMenu();
    void FocusCamera(GameObject& object);
    // Changes to the scene wait until the tree has been drawn and emptied.
    void Later(std::function<void()> action) { mPending.push_back(std::move(action)); }
    void RunPending();
    void ForgetStaleWorld();

    ObjectTree mTree;
    ObjectRef mViewedSpace;
    ObjectRef mCopiedObject;
    std::string mRenameText;
    unsigned mTreeGeneration = 0;
    std::vector<std::function<void()>> mPending;
};

} // namespace Kiv::Widgets
