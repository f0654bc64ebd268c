/*
 * Shows the objects of the viewed space as a tree and carries out the edits made on it. Draw
 * refills the tree from the live objects each frame; menus and drops found while drawing queue
 * their edits through Later, and RunPending carries them out after the window has ended, so no
 * object goes away while the tree still points to it. Queued edits hold ids and look the objects
 * up again when they run. Creating, pasting and destroying send events, which the undo system
 * records. The selection is kept as ids and dropped when the scene's generation changes.
 */
#include "engine/editor/widgets/ObjectHierarchy.hpp"

#include "engine/editor/Editor.hpp"
#include "engine/editor/EditorCamera.hpp"
#include "engine/editor/ImGuiCompat.hpp"
#include "engine/editor/widgets/WidgetManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL_scancode.h>
#include <algorithm>
#include <cstdio>

namespace Kiv::Widgets
{
namespace
{
constexpr const char* kContextMenu = "ContextMenu";

template <class E> void Send(GameObject* object)
{
    E event(object);
    SystemEventDispatcher::Instance()->Dispatch(event);
}

// Queued actions come through here, so they must accept null for an id that no longer finds an
// object.
GameObject* FindById(int id)
{
    return Scene::Instance()->FindObjectById(id);
}

} // namespace

bool ObjectHierarchy::Initialize()
{
    IWidget::Initialize();
    if (IEventListener* listener = WidgetManager::Instance()->GetListener<Kiv_DestroyObjectEvent>())
        listener->AddMemberHandler(this, &ObjectHierarchy::OnDestroyObject);
    SetUpTree();
    return true;
}

void ObjectHierarchy::SetUpTree()
{
    using GenericDisplayable::INode;
    ObjectTree& tree = mTree;
    tree.mbAllowDragDrop = tree.mbShowReorderSlots = tree.mbAllowDropOnNode = tree.mbAllowMultiSelect = true;
    tree.mbUseHeader = false;
    // Cleared first, so the kinds of node not set below carry no flags.
    for (int& flags : tree.mTreeFlags)
        flags = 0;
    tree.mTreeFlags[GenericDisplayable::kLeafFlags] = ImGuiTreeNodeFlags_Leaf;
    tree.mTreeFlags[GenericDisplayable::kParentFlags] =
        ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_OpenOnArrow;
    tree.mTreeFlags[GenericDisplayable::kSelectedFlags] = ImGuiTreeNodeFlags_Selected;
    tree.mGetLabel = [](INode& node) { return ObjectTree::Item(node)->GetName(); };
    tree.mAfterLabel = [](INode& node)
    {
        const std::size_t count = ObjectTree::Item(node)->GetChildren().size();
        if (count == 0) return;
        char text[64];
        std::snprintf(text, sizeof text, "Children: %i", static_cast<int>(count));
        ImGui::SameLine();
        ImGui::TextDisabled("%s", text);
    };
    // A case-sensitive match anywhere in the name: with "box" typed, "Toolbox" passes and "Box"
    // does not.
    tree.mFilter = [this](INode& node)
    { return mSearch.empty() || ObjectTree::Item(node)->GetName().find(mSearch) != std::string::npos; };
    tree.mOnDoubleClick = [this](INode& node) { FocusCamera(*ObjectTree::Item(node)); };
    tree.mOnDropOnNode = [this](void* dragged, void* target)
    {
        const int draggedId = static_cast<GameObject*>(dragged)->GetId();
        // 0 stands for a drop on no object; it is not looked up, and Reparent gets null.
        const int targetId = target ? static_cast<GameObject*>(target)->GetId() : 0;
        Later([this, draggedId, targetId]
              { Reparent(FindById(draggedId), targetId ? FindById(targetId) : nullptr); });
    };
    tree.mOnDropBetween = [this](void* dragged, void* parent, std::uint64_t index)
    {
        // The index is the gap as counted at the time of the drop; Reorder corrects it for the
        // dragged object's own place.
        const int draggedId = static_cast<GameObject*>(dragged)->GetId();
        const int parentId = parent ? static_cast<GameObject*>(parent)->GetId() : 0;
        Later([this, draggedId, parentId, index]
              { Reorder(FindById(draggedId), parentId ? FindById(parentId) : nullptr, index); });
    };
    tree.mNodeContextMenu = [this](INode& node) { return ObjectContextMenu(*ObjectTree::Item(node)); };
    tree.mHierarchyContextMenu = [this](GenericDisplayable::INodeHierarchy&) { return SpaceContextMenu(); };
}

// ---------------------------------------------------------------------------------------------
// The window

void ObjectHierarchy::ForgetStaleWorld()
{
    // Ids from before a generation change must not be looked up among the new objects, so the
    // tree's state and the queued actions are thrown away together.
    const unsigned generation = Scene::Instance()->GetGeneration();
    if (generation == mTreeGeneration) return;
    mTreeGeneration = generation;
    mTree.ClearState();
    mPending.clear();
}

void ObjectHierarchy::Draw()
{
    ForgetStaleWorld();
    ImGui::SetNextWindowPos(ImVec2(10.0f, 30.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320.0f, 520.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Object Hierarchy");
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    GameObject* space = mViewedSpace.Get();
    // Until the space viewer chooses the space, the window offers the scene's spaces itself.
    ImGui::TextUnformatted("Space: ");
    ImGui::SameLine();
    if (ImGui::BeginCombo("##ViewedSpace", space ? space->GetName().c_str() : ""))
    {
        for (GameObject* candidate : Scene::Instance()->GetSpaces())
        {
            // Two spaces may share a name; the id keeps their entries apart in ImGui.
            ImGui::PushID(candidate->GetId());
            if (ImGui::Selectable(candidate->GetName().c_str(), candidate == space))
            {
                const int id = candidate->GetId();
                Later(
                    [this, id]
                    {
                        GameObject* chosen = FindById(id);
                        if (Editor::Exists())
                            Editor::Instance()->FocusSpace(chosen);
                        else
                            SetViewedSpace(chosen);
                    });
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (space)
    {
        ImGui::TextUnformatted("Search Object: ");
        ImGui::SameLine();
        ImGui::InputText("##SearchObject", &mSearch, ImGuiInputTextFlags_CallbackAlways,
                         EditorInputTextCallback);
        // The space itself gets no node; its children become the roots.
        for (GameObject* child : space->GetChildren())
            FillTree(child);
        mTree.Draw();
        // The nodes point to live objects, so they are dropped before a shortcut or a queued
        // action can destroy one.
        mTree.ClearRoots();
        if (focused) Shortcuts(focused);
    }
    ImGui::End();
    RunPending();
}

// AddNode opens a node and EndNode closes it, so the calls in between nest the children under it;
// the two must stay paired.
void ObjectHierarchy::FillTree(GameObject* object)
{
    mTree.AddNode(object);
    for (GameObject* child : object->GetChildren())
        FillTree(child);
    mTree.EndNode();
}

// Swapped out first: an action may add to mPending, or clear it through ForgetStaleWorld, and
// neither may disturb this loop. What is added meanwhile waits for the next call.
void ObjectHierarchy::RunPending()
{
    std::vector<std::function<void()>> actions;
    actions.swap(mPending);
    for (const std::function<void()>& action : actions)
        action();
}

// Acts at once instead of queueing, since Draw calls it after the tree is drawn and its roots are
// cleared.
void ObjectHierarchy::Shortcuts(bool focused)
{
    if (!focused || !EditorShortcutsAllowed()) return;
    const bool ctrl = ImGui::GetIO().KeyCtrl;
    if (ctrl && ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_C))
    {
        // Keeps a reference and not a copy; PasteInto clones the object later, so edits made in
        // between are pasted too.
        if (GameObject* selected = SingleSelection()) mCopiedObject.Set(selected);
    }
    else if (ctrl && ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_V))
    {
        // One selected object takes the paste as its child, no selection pastes into the space,
        // and several selected objects paste nothing.
        const std::vector<GameObject*> selection = SelectedObjects();
        if (selection.size() == 1)
            PasteInto(selection.front());
        else if (selection.empty())
            PasteInto(mViewedSpace.Get());
    }
    else if (ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_DELETE))
    {
        if (GameObject* selected = SingleSelection()) DestroyObject(selected);
    }
}

// ---------------------------------------------------------------------------------------------
// Context menus

bool ObjectHierarchy::ObjectContextMenu(GameObject& object)
{
    // Read now, because the queued actions must not hold on to the object itself.
    const int id = object.GetId();
    return mTree.RunNodePopup(
        kContextMenu,
        [&]
        {
            ImGui::TextUnformatted("Rename");
            ImGui::SameLine();
            // Refilled from the object unless the name is being typed.
            if (!ImGui::GetIO().WantTextInput) mRenameText = object.GetName();
            if (ImGui::InputText("###Rename", &mRenameText,
                                 ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways,
                                 EditorInputTextCallback))
            {
                const std::string name = mRenameText;
                Later([this, id, name] { Rename(FindById(id), name); });
            }
            if (ImGui::MenuItem("Create Child"))
            {
                Later([this, id] { CreateObject(FindById(id)); });
                return true;
            }
            if (ImGui::MenuItem("Destroy"))
            {
                Later([this, id] { DestroyObject(FindById(id)); });
                return true;
            }
            if (ImGui::MenuItem("Copy"))
            {
                mCopiedObject.Set(&object);
                return true;
            }
            // Offered only while the reference still gives an object.
            if (mCopiedObject.Get() && ImGui::MenuItem("Paste"))
            {
                Later([this, id] { PasteInto(FindById(id)); });
                return true;
            }
            return false;
        });
}

bool ObjectHierarchy::SpaceContextMenu()
{
    if (!mViewedSpace.Get()) return true;
    return mTree.RunBackgroundPopup(kContextMenu,
                                    [this]
                                    {
                                        if (ImGui::MenuItem("Create"))
                                        {
                                            // The space is read when the action runs, not when the
                                            // entry is picked.
                                            Later([this] { CreateObject(mViewedSpace.Get()); });
                                            return true;
                                        }
                                        if (mCopiedObject.Get() && ImGui::MenuItem("Paste"))
                                        {
                                            Later([this] { PasteInto(mViewedSpace.Get()); });
                                            return true;
                                        }
                                        return false;
                                    });
}

// ---------------------------------------------------------------------------------------------
// Actions

GameObject* ObjectHierarchy::CreateObject(GameObject* parent)
{
    if (!parent) return nullptr;
    auto* object = new GameObject("Unnamed");
    object->AddComponent(new TransformComp());
    if (!parent->AddChild(object))
    {
        // The parent did not take the object, so it still belongs to this method and has to be
        // destroyed here.
        GameObject::DestroyNow(object);
        return nullptr;
    }
    // Attached and initialized before the event goes out, so the undo record is built from the
    // finished object.
    object->Initialize();
    Send<Kiv_CreateObjectEvent>(object);
    return object;
}

GameObject* ObjectHierarchy::PasteInto(GameObject* parent)
{
    GameObject* copied = mCopiedObject.Get();
    if (!parent || !copied) return nullptr;
    GameObject* copy = nullptr;
    try
    {
        // An exception from cloning ends here as a printed message and a null result.
        copy = copied->Clone();
    }
    catch (const std::exception& e)
    {
        std::printf("Paste failed: %s\n", e.what());
        return nullptr;
    }
    if (!copy) return nullptr;
    // The clone may come back already under a parent; it is linked only when that is not the
    // wanted one.
    if (copy->GetParent() != parent && !parent->LinkChild(copy))
    {
        GameObject::DestroyNow(copy);
        return nullptr;
    }
    Send<Kiv_CreateObjectEvent>(copy);
    return copy;
}

void ObjectHierarchy::DestroyObject(GameObject* object)
{
    if (!object) return;
    // Sent while the object still exists: the undo record reads it.
    Send<Kiv_DestroyObjectEvent>(object);
    // An object without a parent is a space, and those are removed through the scene.
    if (object->GetParent())
        GameObject::DestroyNow(object);
    else
        Scene::Instance()->RemoveSpace(object);
}

void ObjectHierarchy::Rename(GameObject* object, const std::string& name)
{
    // An empty name is refused, and an unchanged one sends no event.
    if (!object || name.empty() || name == object->GetName()) return;
    object->SetName(name);
    Kiv_RenameObjectEvent event;
    SystemEventDispatcher::Instance()->Dispatch(event);
}

void ObjectHierarchy::Reparent(GameObject* dragged, GameObject* target)
{
    if (!dragged) return;
    if (target)
    {
        // AddChild refuses a direct child, the object itself and its own descendants.
        target->AddChild(dragged);
        return;
    }
    // Dropped on nothing, an object moves up to its space. With A in the space and B in A, B is
    // linked to the space, while A is already there and stays. A space has no parent and is left
    // alone.
    GameObject* parent = dragged->GetParent();
    if (parent && parent->GetParent()) dragged->GetRoot()->LinkChild(dragged);
}

void ObjectHierarchy::Reorder(GameObject* dragged, GameObject* parent, std::uint64_t index)
{
    if (!parent) parent = mViewedSpace.Get();
    if (!dragged || !parent) return;
    // Linked first, so that the index read below is the one in the new parent.
    if (dragged->GetParent() != parent && !parent->LinkChild(dragged)) return;
    const int from = parent->IndexOfChild(dragged);
    // The gap index still counts the dragged child, and taking it out shifts the later ones down
    // by one. With A B C D, dragging A (0) to gap 2 gives 1, so B A C D; dragging D (3) to gap 1
    // keeps 1, so A D B C.
    const std::uint64_t to = static_cast<std::uint64_t>(from) < index ? index - 1 : index;
    parent->MoveChild(dragged, static_cast<std::size_t>(to));
}

void ObjectHierarchy::FocusCamera(GameObject& object)
{
    auto* transform = object.GetComponent<TransformComp>();
    if (!transform || !Editor_Camera::Exists()) return;
    const glm::vec3 world = transform->GetWorldTransform().position;
    Transform3D& place = Editor_Camera::Instance()->my_transform.value;
    // Only x and y follow the object; the camera keeps its z.
    place.position.x = world.x;
    place.position.y = world.y;
}

// ---------------------------------------------------------------------------------------------
// Selection and references

void ObjectHierarchy::SetViewedSpace(GameObject* space)
{
    mViewedSpace.Set(space);
}

std::vector<GameObject*> ObjectHierarchy::SelectedObjects()
{
    ForgetStaleWorld();
    std::vector<int> ids;
    ids.reserve(mTree.mSelection.size());
    for (GenericDisplayable::NodeKey key : mTree.mSelection)
        ids.push_back(static_cast<int>(key));
    return FindObjectsByIds(ids);
}

GameObject* ObjectHierarchy::SingleSelection()
{
    // One key does not promise one object: the lookup may give none, hence the second check below.
    if (mTree.mSelection.size() != 1) return nullptr;
    const std::vector<GameObject*> selection = SelectedObjects();
    return selection.size() == 1 ? selection.front() : nullptr;
}

void ObjectHierarchy::Select(const std::vector<GameObject*>& objects)
{
    // Called before the selection is set; otherwise the next Draw could find a new generation and
    // wipe what was just selected.
    ForgetStaleWorld();
    mTree.mSelection.clear();
    for (const GameObject* object : objects)
        if (object) mTree.mSelection.push_back(static_cast<GenericDisplayable::NodeKey>(object->GetId()));
}

// DestroyObject sends this event before it destroys anything, so the object's id can still be read
// here.
void ObjectHierarchy::OnDestroyObject(Kiv_DestroyObjectEvent& event)
{
    GameObject* object = event.object;
    if (!object) return;
    auto& selection = mTree.mSelection;
    selection.erase(std::remove(selection.begin(), selection.end(),
                                static_cast<GenericDisplayable::NodeKey>(object->GetId())),
                    selection.end());
    if (mCopiedObject.Refers(object))
        mCopiedObject.Reset();
    else if (mViewedSpace.Refers(object))
    {
        mViewedSpace.Reset();
        if (Editor_Camera::Exists()) Editor_Camera::Instance()->SetSelectedObject(nullptr);
    }
}

} // namespace Kiv::Widgets
