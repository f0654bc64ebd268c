// The inspector panels of the follow camera, the scene and level transitions and the cinematic,
// row by row (the panel checks of the test support): a row used as a person would changes the
// component's JSON under that row's key alone and reads back the same; rows shown only under a
// switch appear with it; the cinematic's rows reach the states of its running machine.
#include "support/EngineHarness.hpp"
#include "support/ImGuiHarness.hpp"
#include "support/PanelChecks.hpp"

#include "engine/logic/level/CinematicSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Kiv;
using namespace KivTest::PanelRows;
using SceneGen::json;

namespace
{
// Drives component inspector panels through simulated ImGui input and checks what the edits did to
// the component. A table of rows feeds one parameterized test, in which each case loads a fresh
// scene holding a single component under test, uses one row and compares the JSON. Two further
// tests use several rows on the same component, to see rows appear and edits arrive in a state
// machine. LevelPanel supplies the engine, the UI and the draw callback to them all, and a scene
// has to be loaded before its panel is drawn.
struct TransitionRow
{
    std::string type;
    std::string label;
    KivTest::PanelAction action;
    std::string key; // the JSON pointer the row writes, alone
    // Properties merged into the component before it loads. Empty for rows that are drawn with the
    // component's defaults.
    json setup = json::object();
};

// GoogleTest prints a failing parameter through this operator, which it finds because it sits in
// the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const TransitionRow& row)
{
    return out << row.type << " / \"" << row.label << "\"";
}

std::vector<TransitionRow> Rows()
{
    const std::string camera = "Kiv::CameraLogic";
    const std::string door = "Kiv::ChangeLevelComp";
    const std::string timed = "Kiv::ChangeLevelInTime";
    const std::string cinematic = "Kiv::CinematicSM";
    // Setups that turn a switch on at load, since the rows under it are not drawn otherwise. For
    // example, "Up height" loads the door with spawn_up true, types 200 and expects /height alone
    // to change.
    const json up{{"spawn_up", true}};
    const json text{{"display_text", true}};
    // Labels must match the panel's text exactly. "Spawn Offset" appears twice because it is one
    // row with several fields: without an index the typing lands in x, with index 2 in z.
    return {
        {camera, "seekSpeed", Type("2.5"), "/seekSpeed"},
        {camera, "offsetY", Type("120"), "/offsetY"},
        {camera, "Shake Timer", Type("7"), "/shakeTimer"},
        {camera, "shake Amplitude", Type("30"), "/shakeAmplitude"},
        {camera, "thisEffect", Click(), "/thisEffect"},
        {camera, "Lock Y", Click(), "/LockY"},
        {camera, "Lock X", Click(), "/LockX"},
        {camera, "Zoom change duration", Type("3"), "/zoom_timer_duration"},
        {"Kiv::ChangeScene", "scene", Type("crypt"), "/scene"},
        {"Kiv::MoveMgr", "Player camera name", Type("cam2"), "/main_cam"},
        {timed, "Time before level change", Type("4"), "/timer"},
        {timed, "Fade out time", Type("1"), "/fade_out_t"},
        {timed, "Level to change to", Type("title"), "/next_level"},
        {timed, "Timer can be skipped with button press", Click(), "/skippable"},
        {door, "Spawn Offset", Type("250"), "/spawnpos/x"},
        {door, "Spawn Offset", Type("-40", 2), "/spawnpos/z"},
        {door, "Spawn FlipX", Click(), "/spawnflip"},
        {door, "Spawn Animation Time", Type("1.5"), "/animTime"},
        {door, "Next level", Type("room_east"), "/nextlevel"},
        {door, "Next door spawn point", Type("LDoor"), "/nextdoor"},
        {door, "Player camera name", Type("cam2"), "/main_cam"},
        {door, "Spawn up", Click(), "/spawn_up"},
        {door, "Up height", Type("200"), "/height", up},
        {door, "Up distance", Type("400"), "/dist", up},
        {door, "Spawn to the right", Click(), "/spawn_right", up},
        {door, "Display text upon entering", Click(), "/display_text"},
        {door, "Text to display", Type("The Crypt"), "/text", text},
        {door, "Height at which text is", Type("250"), "/text_height", text},
        {door, "X scale of text", Type("700"), "/text_x_scale", text},
        {door, "Display time of text", Type("2"), "/text_time", text},
        {door, "Fade time of text", Type("0.5"), "/text_fade_time", text},
        {door, "Time for the text to start fading in", Type("1"), "/text_start_time", text},
        {cinematic, "Time for the bars to go down", Type("3"), "/GoDownTime"},
        {cinematic, "Time for the bars to stay(on player)", Type("3"), "/StayBarsTime"},
        {cinematic, "Time to go to the object", Type("3"), "/GoToTimer"},
        {cinematic, "Time for the bars to stay(on object)", Type("3"), "/StayInObjectTime"},
        {cinematic, "Time for the bars to go up", Type("3"), "/GoUpTime"},
        {cinematic, "Set if you want to go to an object with the camera", Click(), "/Gotoobject"},
        {cinematic, "Object name to go to", Type("Statue"), "/ObjName"},
    };
}

// A scene whose "Subject" carries the component, initialised as a scene load does it.
class LevelPanel
{
public:
    // Takes the setup by value because the type name is written into it. The returned pointer
    // belongs to the loaded scene, so it must not be used after this LevelPanel is gone or has
    // loaded again.
    IComp* Load(const std::string& type, json setup)
    {
        setup["__type"] = type;
        const json subject = SceneGen::Obj("Subject").Add(SceneGen::Transform(0, 0)).Add(setup);
        const json scene = SceneGen::Scene("panel", json::array({SceneGen::Space("Level", 1, {subject})}));
        // A null result lets the caller's ASSERT end the test before anything is dereferenced.
        if (!engine.LoadScene("panel", scene)) return nullptr;
        return engine.Find("Subject")->GetComponentByTypeName(type.c_str());
    }
    // Captures the raw pointer, so the callback is valid just as long as the component it draws.
    static KivTest::ImGuiHarness::Draw PanelOf(IComp* component)
    {
        return [component] { component->Edit(); };
    }

    // Declared before the UI, so the engine is built first and torn down last.
    KivTest::EngineHarness engine;
    KivTest::ImGuiHarness ui{ImVec2(1600.0f, 1600.0f)};
};

class TransitionPanels : public ::testing::TestWithParam<TransitionRow>
{
};

TEST_P(TransitionPanels, RowWritesItsOwnKey)
{
    const TransitionRow& row = GetParam();
    LevelPanel panel;
    IComp* component = panel.Load(row.type, row.setup);
    ASSERT_NE(component, nullptr);
    KivTest::ExpectRowWrites(panel.ui, *component, row.label, row.action, {row.key});
}

// Cases are numbered by their position in Rows(), so a row inserted in the middle renumbers the
// ones after it.
INSTANTIATE_TEST_SUITE_P(CameraAndTransitions, TransitionPanels, ::testing::ValuesIn(Rows()));

TEST(LevelPanelSwitches, JumpAndTextRowsShowOnlyWithTheirSwitch)
{
    LevelPanel panel;
    IComp* door = panel.Load("Kiv::ChangeLevelComp", json::object());
    ASSERT_NE(door, nullptr);
    // ImGui rows exist only in frames that submit them, so a frame is drawn before looking, and
    // another one after the switch is clicked.
    panel.ui.Frame(LevelPanel::PanelOf(door));
    for (const char* hidden : {"Up height", "Up distance", "Spawn to the right", "Text to display"})
        EXPECT_FALSE(panel.ui.Find(hidden)) << hidden;
    KivTest::UseRow(panel.ui, LevelPanel::PanelOf(door), "Spawn up", Click());
    panel.ui.Frame(LevelPanel::PanelOf(door));
    EXPECT_TRUE(panel.ui.Find("Up distance"));
    // The two switches are independent: turning on "Spawn up" must not bring out the text rows.
    EXPECT_FALSE(panel.ui.Find("Text to display"));
}

TEST(LevelPanelSwitches, CinematicRowsReachTheRunningStates)
{
    LevelPanel panel;
    // The cast is unchecked and relies on the type name matching the class. A null from Load stays
    // null, so the ASSERT below still catches it.
    auto* cinematic = static_cast<CinematicSM*>(panel.Load("Kiv::CinematicSM", json::object()));
    ASSERT_NE(cinematic, nullptr);
    const auto draw = LevelPanel::PanelOf(cinematic);
    KivTest::UseRow(panel.ui, draw, "Time for the bars to go up", Type("4.5"));
    KivTest::UseRow(panel.ui, draw, "Object name to go to", Type("Statue"));
    KivTest::UseRow(panel.ui, draw, "Set if you want to go to an object with the camera", Click());
    const StateMachine* machine = cinematic->GetMachine();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetState<GoUp>()->GetLength(), 4.5f);
    EXPECT_EQ(machine->GetState<GoToObject>()->objectName, "Statue");
    // One click flips the flag and the result is false, so this check depends on the flag being
    // true by default.
    EXPECT_FALSE(machine->GetState<StayBars>()->goToObject);
    // The untouched default of 2 shows that typing 4.5 for the bars going up did not spill into
    // another state's length.
    EXPECT_EQ(machine->GetState<GoDownBar>()->GetLength(), 2.0f) << "the other states keep theirs";
}

} // namespace
