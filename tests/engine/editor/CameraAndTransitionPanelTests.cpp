// The inspector panels of the follow camera, the scene and level transitions and the cinematic,
// row by row: a row used as a person would changes the component's JSON under that row's key
// alone, reads back the same into a fresh component, and rows shown only under a switch appear
// with it. The cinematic's rows reach the states of its running machine.
#include "PanelRig.hpp"

#include "engine/logic/level/CinematicSM.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/IComp.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Kiv;
using namespace PanelTest;

namespace
{
// One case of the table in Rows. The entries are filled by position, so the order of the fields
// matters, and the two with defaults stand last so that most entries can leave them out.
struct LevelRow
{
    std::string type;
    std::string label;
    std::string typed; // empty: the row is clicked (a check box)
    std::string key;   // the JSON pointer that must change, alone
    // The component's starting JSON. The test adds "__type" to its own copy.
    json setup = json::object();
    // Counted from 0: "Spawn Offset" with field 2 writes "/spawnpos/z", and with the default
    // writes "/spawnpos/x".
    int field = 0; // which field of a row of several
};

// GoogleTest prints a failing case's parameter with this. Without it the message would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const LevelRow& row)
{
    return out << row.type << " / \"" << row.label << "\"";
}

// A typed value must differ from what the component starts with, or the JSON would not change and
// the case would fail. A new row needs only a line here.
std::vector<LevelRow> Rows()
{
    const std::string camera = "Kiv::CameraLogic";
    const std::string door = "Kiv::ChangeLevelComp";
    const std::string timed = "Kiv::ChangeLevelInTime";
    const std::string cinematic = "Kiv::CinematicSM";
    // These switch on the rows that are hidden by default. As the switch is part of the setup, it
    // is in the JSON both before and after the edit and doesn't count as a change.
    const json up{{"spawn_up", true}};
    const json text{{"display_text", true}};
    return {
        {camera, "seekSpeed", "2.5", "/seekSpeed"},
        {camera, "offsetY", "120", "/offsetY"},
        {camera, "Shake Timer", "7", "/shakeTimer"},
        {camera, "shake Amplitude", "30", "/shakeAmplitude"},
        {camera, "thisEffect", "", "/thisEffect"},
        {camera, "Lock Y", "", "/LockY"},
        {camera, "Lock X", "", "/LockX"},
        {camera, "Zoom change duration", "3", "/zoom_timer_duration"},
        {"Kiv::ChangeScene", "scene", "crypt", "/scene"},
        {"Kiv::MoveMgr", "Player camera name", "cam2", "/main_cam"},
        {timed, "Time before level change", "4", "/timer"},
        {timed, "Fade out time", "1", "/fade_out_t"},
        {timed, "Level to change to", "title", "/next_level"},
        {timed, "Timer can be skipped with button press", "", "/skippable"},
        {door, "Spawn Offset", "250", "/spawnpos/x"},
        {door, "Spawn Offset", "-40", "/spawnpos/z", json::object(), 2},
        {door, "Spawn FlipX", "", "/spawnflip"},
        {door, "Spawn Animation Time", "1.5", "/animTime"},
        {door, "Next level", "room_east", "/nextlevel"},
        {door, "Next door spawn point", "LDoor", "/nextdoor"},
        {door, "Player camera name", "cam2", "/main_cam"},
        {door, "Spawn up", "", "/spawn_up"},
        {door, "Up height", "200", "/height", up},
        {door, "Up distance", "400", "/dist", up},
        {door, "Spawn to the right", "", "/spawn_right", up},
        {door, "Display text upon entering", "", "/display_text"},
        {door, "Text to display", "The Crypt", "/text", text},
        {door, "Height at which text is", "250", "/text_height", text},
        {door, "X scale of text", "700", "/text_x_scale", text},
        {door, "Display time of text", "2", "/text_time", text},
        {door, "Fade time of text", "0.5", "/text_fade_time", text},
        {door, "Time for the text to start fading in", "1", "/text_start_time", text},
        {cinematic, "Time for the bars to go down", "3", "/GoDownTime"},
        {cinematic, "Time for the bars to stay(on player)", "3", "/StayBarsTime"},
        {cinematic, "Time to go to the object", "3", "/GoToTimer"},
        {cinematic, "Time for the bars to stay(on object)", "3", "/StayInObjectTime"},
        {cinematic, "Time for the bars to go up", "3", "/GoUpTime"},
        {cinematic, "Set if you want to go to an object with the camera", "", "/Gotoobject"},
        {cinematic, "Object name to go to", "Statue", "/ObjName"},
    };
}

// The tests share one rig, held in a static. GoogleTest treats the TEST_P cases and the TEST_F
// ones as two suites, so the rig is made and deleted once for each. The TEST_F tests must not call
// GetParam, as they have no parameter.
class LevelPanels : public ::testing::TestWithParam<LevelRow>
{
protected:
    static void SetUpTestSuite() { sRig = new PanelRig(); }
    static void TearDownTestSuite()
    {
        delete sRig;
        // Cleared so that no stale pointer is left between the two suites.
        sRig = nullptr;
    }
    static PanelRig* sRig;
};
PanelRig* LevelPanels::sRig = nullptr;

TEST_P(LevelPanels, RowWritesItsOwnKey)
{
    const LevelRow& row = GetParam();
    json setup = row.setup;
    setup["__type"] = row.type;
    IComp* component = sRig->Load(setup);
    ASSERT_NE(component, nullptr);
    const auto panel = sRig->PanelOf(component);
    // Drawn once before the first snapshot, so anything the panel writes just by being shown isn't
    // taken for the row's doing.
    sRig->Ui().Frame(panel);
    const json before = component->GetJson();
    // An empty text marks a check box, so a case that types an empty string can't be written in
    // this table.
    if (row.typed.empty())
        ASSERT_TRUE(sRig->Ui().Click(row.label, panel)) << "no row";
    else
        ASSERT_TRUE(sRig->Ui().Type(row.label, row.typed, panel, row.field)) << "no row";
    const json after = component->GetJson();

    // The diff is a JSON Patch, an array with one entry per change. Typing 120 into "offsetY"
    // gives a single replace at "/offsetY". The size is asserted first because the next check
    // reads entry 0.
    const json patch = json::diff(before, after);
    ASSERT_EQ(patch.size(), 1u) << patch.dump();
    EXPECT_EQ(patch[0].at("path"), row.key);
    // The test owns this second component. A key that is written but not read back would return to
    // its default here and make the two JSON texts differ.
    std::unique_ptr<IComp> fresh(Factory::Instance()->Create(row.type.c_str()));
    ASSERT_NE(fresh, nullptr);
    fresh->FromJson(after);
    EXPECT_EQ(fresh->GetJson(), after) << "reads back the same";
    // ImGui makes a widget's id from its label, so two rows with the same label in one scope would
    // be taken for the same widget.
    EXPECT_TRUE(sRig->Ui().DuplicateIds().empty()) << "two rows of the panel share an id";
}

INSTANTIATE_TEST_SUITE_P(CameraAndTransitions, LevelPanels, ::testing::ValuesIn(Rows()));

// Starts with both switches at their defaults, then turns on only "Spawn up". The text rows must
// stay hidden, which shows that each group follows its own switch.
TEST_F(LevelPanels, SwitchedRowsShowOnlyWithTheirSwitch)
{
    IComp* door = sRig->Load({{"__type", "Kiv::ChangeLevelComp"}});
    ASSERT_NE(door, nullptr);
    sRig->Ui().Frame(sRig->PanelOf(door));
    for (const char* hidden : {"Up height", "Up distance", "Spawn to the right", "Text to display"})
        EXPECT_FALSE(sRig->Ui().Find(hidden)) << hidden;
    ASSERT_TRUE(sRig->Ui().Click("Spawn up", sRig->PanelOf(door)));
    // A new frame, so that the rows the click brings in have been drawn before they are looked
    // for.
    sRig->Ui().Frame(sRig->PanelOf(door));
    EXPECT_TRUE(sRig->Ui().Find("Up distance"));
    EXPECT_FALSE(sRig->Ui().Find("Text to display"));
}

TEST_F(LevelPanels, CinematicRowsReachTheRunningStates)
{
    // The cast is unchecked and relies on the "__type" given here. A null from Load stays null
    // through it and is caught by the next line.
    auto* cinematic = static_cast<CinematicSM*>(sRig->Load({{"__type", "Kiv::CinematicSM"}}));
    ASSERT_NE(cinematic, nullptr);
    const auto panel = sRig->PanelOf(cinematic);
    ASSERT_TRUE(sRig->Ui().Type("Time for the bars to go up", "4.5", panel));
    ASSERT_TRUE(sRig->Ui().Type("Object name to go to", "Statue", panel));
    ASSERT_TRUE(sRig->Ui().Click("Set if you want to go to an object with the camera", panel));
    // The machine is fetched after the edits, and its states are read directly, since a row could
    // change the JSON and still leave the states as they were.
    const StateMachine* machine = cinematic->GetMachine();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetState<GoUp>()->GetLength(), 4.5f);
    EXPECT_EQ(machine->GetState<GoToObject>()->objectName, "Statue");
    // One click must leave this false, so the test takes the box to start ticked.
    EXPECT_FALSE(machine->GetState<StayBars>()->goToObject);
    // This length was not edited. It guards against a row that writes its time into more than one
    // state.
    EXPECT_EQ(machine->GetState<GoDownBar>()->GetLength(), 2.0f) << "the other states keep theirs";
}

} // namespace
