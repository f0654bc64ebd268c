/*
 * Draws the window afresh each frame: Draw asks the hierarchy for the selection and hands a single
 * object to DrawObject, which runs the component panels, then the context popup, then the add
 * list. A right click on a panel only stores the component and raises a flag; DrawContextPopup,
 * later in the same frame, turns these into a popup. RemoveComponent and AddComponent ask for the
 * selection again, so they act on it as it is when they run.
 */
#include "engine/editor/widgets/ObjectInspector.hpp"

#include "engine/editor/EditorCamera.hpp"
#include "engine/editor/ImGuiCompat.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"

#include <SDL_scancode.h>
#include <algorithm>
#include <cctype>
#include <imgui_internal.h>

namespace Kiv::Widgets
{
namespace
{
constexpr const char* kContextPopup = "ComponentContext";
constexpr int kComponentLines = 16;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

template <class E> void Send(IComp* component)
{
    E event(component);
    SystemEventDispatcher::Instance()->Dispatch(event);
}
} // namespace

void ObjectInspector::Draw()
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x - 430.0f, 30.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420.0f, 640.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Object Inspector");
    ObjectHierarchy* hierarchy = ObjectHierarchy::Instance();
    const std::vector<GameObject*> selection = hierarchy->SelectedObjects();
    if (selection.size() == 1)
        DrawObject(*selection.front());
    else
    {
        // DrawContextPopup does not run in this branch, so the context is dropped here; otherwise
        // it would still be set when a single object is selected again.
        mContextComponent.Reset();
        ImGui::TextUnformatted(selection.empty() ? "Not inspecting any object"
                                                 : "Inspecting more than one object");
    }
    ImGui::End();
}

void ObjectInspector::DrawObject(GameObject& object)
{
    if (Editor_Camera::Exists()) Editor_Camera::Instance()->SetSelectedObject(&object);
    ImGui::Text("Inspecting Object: \"%s\" (%d)", object.GetName().c_str(), object.GetId());
    ImGui::Separator();
    ImGui::Text("Number of components: %d", static_cast<int>(object.GetComponents().size()));
    if (mEditTags && ImGui::Button("Edit Tags")) mEditTags(object);

    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = kComponentLines * ImGui::GetFontSize() + style.ItemSpacing.y;
    ImGui::BeginChild("ViewComponents", ImVec2(0.0f, height), true, ImGuiWindowFlags_NoBackground);
    ImGui::PushID(object.GetId());
    // A copy of the list: a panel may add or remove components while it draws.
    const std::vector<IComp*> components = object.GetComponents();
    // A component that an earlier panel removed is skipped before its pointer is used; one that a
    // panel added gets its own panel in the next frame.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (object.HasComponent(components[i])) DrawComponent(*components[i], static_cast<int>(i));
    ImGui::PopID();
    // Runs after the loop, so a removal cannot take away a component whose panel is still being
    // drawn, and outside the panel ids, so the popup has one id whichever panel was clicked.
    DrawContextPopup();
    ImGui::EndChild();
    ImGui::Separator();
    DrawAddList();
}

void ObjectInspector::DrawComponent(IComp& component, int position)
{
    ImGui::PushID(position); // two components of one type keep their own panels
    const bool open = ImGui::CollapsingHeader(component.GetTypeName(), ImGuiTreeNodeFlags_OpenOnDoubleClick |
                                                                           ImGuiTreeNodeFlags_OpenOnArrow);
    if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right))
    {
        mbOpenContextPopup = true;
        mContextComponent.Set(&component);
    }
    if (open)
    {
        ImGui::Indent();
        json before;
        component.ToJson(before);
        ImGui::PushID(&component);
        component.Edit();
        ImGui::PopID();
        json after;
        component.ToJson(after);
        if (after != before)
        {
            // The state from before is moved because nothing here reads it afterwards. Dragging a
            // value from 1 to 2 to 3 over two frames sends two events, holding 1 and 2, with the
            // same active id.
            Kiv_ChangedPropertyInComponentEvent event(&component, std::move(before), ImGui::GetActiveID());
            SystemEventDispatcher::Instance()->Dispatch(event);
        }
        ImGui::Unindent();
    }
    ImGui::PopID();
}

void ObjectInspector::DrawContextPopup()
{
    if (mbOpenContextPopup && mContextComponent.IsSet())
    {
        ImGui::OpenPopup(kContextPopup);
        ImGui::SetNextWindowPos(ImGui::GetMousePos(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    mbOpenContextPopup = false;
    // ImGui closes the popup on a click outside it; closed, by that or by a choice, it leaves no
    // component behind as the context.
    if (!ImGui::BeginPopup(kContextPopup))
    {
        mContextComponent.Reset();
        return;
    }
    if (!mContextComponent.Get())
        ImGui::CloseCurrentPopup();
    else if (ImGui::Button("Remove Component"))
    {
        RemoveComponent();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void ObjectInspector::RemoveComponent()
{
    IComp* component = mContextComponent.Get();
    GameObject* object = ObjectHierarchy::Instance()->SingleSelection();
    // The selection may have changed since the right click; a component of another object is left
    // alone.
    if (!component || !object || component->GetOwner() != object) return;
    // Sent while the component still exists: the undo record reads its state.
    Send<Kiv_DestroyComponentEvent>(component);
    object->RemoveComponent(component);
    mContextComponent.Reset();
}

// Returns null, with no event sent, when there is not exactly one selected object, when that
// object already has the type, or when the factory makes nothing for the name.
IComp* ObjectInspector::AddComponent(const std::string& typeName)
{
    GameObject* object = ObjectHierarchy::Instance()->SingleSelection();
    if (!object || object->GetComponentByTypeName(typeName.c_str())) return nullptr;
    IComp* component = Factory::Instance()->Create(typeName.c_str());
    if (!component) return nullptr;
    object->AddComponent(component);
    // Attached first, so Initialize runs on a component that is already in the object; the event
    // follows when both are done.
    component->Initialize();
    Send<Kiv_CreateComponentEvent>(component);
    return component;
}

std::vector<std::string> ObjectInspector::ListedTypes() const
{
    const std::string search = Upper(mComponentSearch);
    std::vector<std::string> listed;
    // An empty search is found at position 0 of every name and so lists all types; "spr" becomes
    // SPR and matches SPRITE, made from "Sprite".
    for (const std::string& name : Factory::Instance()->TypeNames())
        if (Upper(name).find(search) != std::string::npos) listed.push_back(name);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    return listed;
}

void ObjectInspector::DrawAddList()
{
    ImGui::TextUnformatted("Add new component");
    ImGui::SameLine();
    ImGui::InputText("###searchComponent", mComponentSearch, kSearchBytes, ImGuiInputTextFlags_CharsNoBlank);
    ImGui::BeginChild("AddComponent", ImVec2(0.0f, 0.0f), true);
    std::string taken;
    for (const std::string& name : ListedTypes())
    {
        ImGui::MenuItem(name.c_str());
        // The press takes the entry, not the release, and Return takes the entry under the mouse.
        // The name is only noted here and used after EndChild, once the loop over the list is
        // done.
        if (ImGui::IsItemHovered() && !ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
            (ImGui::IsMouseClicked(ImGuiMouseButton_Left) ||
             ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_RETURN)))
            taken = name;
    }
    ImGui::EndChild();
    if (!taken.empty()) AddComponent(taken);
}

} // namespace Kiv::Widgets
