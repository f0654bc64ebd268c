/*
 * Sets up a headless editor with a loaded level and drives its windows by the labels they draw.
 * Input helpers look a label up in the harness and then replay clicks or drags through the
 * function that Draw returns, so the windows react as in a running editor. The windows and the
 * undo controller are shared instances, which is why the destructor takes widgets and camera down
 * before the engine.
 */
#include "WindowRig.hpp"

#include "engine/editor/EditorCamera.hpp"

namespace EditorTest
{

WindowRig::WindowRig() : ui(ImVec2(1280.0f, 720.0f)), engine(std::make_unique<KivTest::EngineHarness>())
{
    ui.DrawInPanel(false); // the windows begin their own
    EXPECT_TRUE(engine->LoadScene("level", LevelScene()));
    Kiv::UndoController::Instance()->Initialize();
    Kiv::Editor_Camera::Instance()->Initialize();
    Kiv::WidgetManager::Instance()->Initialize();
    Hierarchy().SetViewedSpace(Kiv::Scene::Instance()->GetSpace("Level"));
}

// The ImGui harness is the first member and so is destroyed last, after everything that draws in
// its context.
WindowRig::~WindowRig()
{
    Kiv::WidgetManager::DestroyAll();
    Kiv::Editor_Camera::DestroyInstance();
    engine.reset();
}

KivTest::ImGuiHarness::Draw WindowRig::Draw() const
{
    // As the editor's frame runs them: the windows, then the undo keys.
    return []
    {
        Kiv::WidgetManager::Instance()->Update();
        Kiv::UndoController::Instance()->Update();
    };
}

std::vector<std::string> WindowRig::SelectedNames()
{
    std::vector<std::string> names;
    for (Kiv::GameObject* object : Hierarchy().SelectedObjects())
        names.push_back(object->GetName());
    return names;
}

std::vector<std::string> WindowRig::ChildNames(Kiv::GameObject* parent)
{
    std::vector<std::string> names;
    for (Kiv::GameObject* child : parent->GetChildren())
        names.push_back(child->GetName());
    return names;
}

bool WindowRig::ShiftClick(const std::string& label)
{
    ui.SetModifiers({.shift = true});
    const bool clicked = Click(label);
    // Released even when the label was not found, or later clicks would still count as shifted.
    ui.SetModifiers({});
    return clicked;
}

bool WindowRig::DragTo(const std::string& label, ImVec2 to)
{
    const std::optional<KivTest::UiRect> from = ui.Find(label);
    if (!from) return false;
    ui.Drag(from->Center(), to, Draw());
    return true;
}

ImVec2 WindowRig::StripBelow(const std::string& label) const
{
    // The label must have been drawn already, as the result is used unchecked. With a row ending
    // at y 100 and a spacing of 4, the point lies at 105.5.
    const KivTest::UiRect row = *ui.Find(label);
    return ImVec2(row.Center().x, row.max.y + ImGui::GetStyle().ItemSpacing.y + 1.5f);
}

ImVec2 WindowRig::StripAbove(const std::string& label) const
{
    const KivTest::UiRect row = *ui.Find(label);
    return ImVec2(row.Center().x, row.min.y - ImGui::GetStyle().ItemSpacing.y - 1.5f);
}

} // namespace EditorTest
