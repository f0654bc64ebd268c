#pragma once
// The editor's windows under test: the headless ImGui harness (whose context the windows draw in),
// the headless engine with the level scene loaded, undo recording, the widget manager with its
// windows, and the object hierarchy showing the space "Level".
#include "EditorFixture.hpp"

#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/editor/widgets/ObjectInspector.hpp"
#include "support/ImGuiHarness.hpp"

#include <memory>
#include <string>
#include <vector>

namespace EditorTest
{

class WindowRig
{
public:
    WindowRig();
    ~WindowRig();
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // One editor frame of the windows and the undo controller.
    KivTest::ImGuiHarness::Draw Draw() const;
    void Frame(int count = 1) { ui.Frames(count, Draw()); }

    Kiv::Widgets::ObjectHierarchy& Hierarchy() { return *Kiv::Widgets::ObjectHierarchy::Instance(); }
    Kiv::Widgets::ObjectInspector& Inspector() { return *Kiv::Widgets::ObjectInspector::Instance(); }
    std::vector<std::string> SelectedNames();
    // The names of an object's children, in order.
    static std::vector<std::string> ChildNames(Kiv::GameObject* parent);

    // What a person does in the windows.
    bool Click(const std::string& label, int button = 0) { return ui.Click(label, Draw(), 0, button); }
    bool ShiftClick(const std::string& label);
    bool RightClick(const std::string& label) { return Click(label, 1); }
    void Key(int scancode, KivTest::Modifiers modifiers = {}) { ui.PressKey(scancode, Draw(), modifiers); }
    // Opens a node of the object tree (a double click on its label).
    bool Open(const std::string& label) { return ui.DoubleClick(label, Draw()); }
    // Drags from one drawn item's middle to a point.
    bool DragTo(const std::string& label, ImVec2 to);
    // The middle of the reorder strip right below an item's row, and above the first row.
    ImVec2 StripBelow(const std::string& label) const;
    ImVec2 StripAbove(const std::string& label) const;

    KivTest::ImGuiHarness ui;
    std::unique_ptr<KivTest::EngineHarness> engine;
};

} // namespace EditorTest
