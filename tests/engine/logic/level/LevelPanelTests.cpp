// The level props' inspector panels, used the way a person uses them: drawn without input they
// leave the component as it was, and each row writes its own value (the lever's limits clamped,
// the category list resized, a dropped picture taken, rows that show only when asked for, the
// day-and-night link, the running pulse following its targets).
#include "LevelScenes.hpp"

#include "engine/gfx/resources/Texture.hpp"
#include "engine/logic/level/DayNightLogic.hpp"
#include "engine/logic/level/DoorComp.hpp"
#include "engine/logic/level/LeverComp.hpp"
#include "engine/logic/level/PulsateComp.hpp"
#include "engine/logic/level/TextLogic.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/IResource.hpp"
#include "support/ImGuiHarness.hpp"
#include "support/PanelChecks.hpp"

#include <memory>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// The types the no-input test goes through. Each name has to be one the factory can create, and a
// new level prop is covered there once its name is added.
const std::vector<std::string> kLevelTypes = {
    "Kiv::LeverComp",           "Kiv::DoorComp",       "Kiv::DoorSpriteChild", "Kiv::DoorLogic",
    "Kiv::CreateSpaceAnimComp", "Kiv::DayNightLogic",  "Kiv::TextLogic",       "Kiv::SpiraLogic",
    "Kiv::PulsateComp",         "Kiv::MapLogic",       "Kiv::StartAnimMgr",    "Kiv::CreditsLogic",
    "Kiv::ATKAnimLogic",        "Kiv::FinalAnimLogic", "Kiv::BreakableDoor",   "Kiv::DropeableComp"};

// Draws the panel of one component, the subject, in an ImGui frame of its own. The subject belongs
// to the loaded scene, so the pointer is good until the next load and has to be set again after
// it.
class LevelPanels : public LevelFixture
{
protected:
    LevelPanels() : LevelFixture({.gameContent = {"Resources/Sprites"}}), ui(ImVec2(1600.0f, 2400.0f)) {}

    // Loads a scene with one component of the given type on "Subject", next to a second object
    // with a camera and a day-night component. Each call replaces the scene, so edits from an
    // earlier subject are gone. The caller checks the result for null.
    IComp* LoadSubject(const std::string& type, json properties = json::object())
    {
        Load({Thing("Subject", 0, 0, json::array({SceneGen::Comp(type, std::move(properties))})).Json(),
              Thing("back", 0, 0,
                    json::array({SceneGen::Comp("Kiv::Camera"), SceneGen::Comp("Kiv::DayNightLogic")}))
                  .Json()});
        subject = Obj("Subject")->GetComponentByTypeName(type.c_str());
        return subject;
    }
    // Captures the fixture and not the subject, so the pointer is read when the panel is drawn and
    // a lambda made earlier follows a later load.
    KivTest::ImGuiHarness::Draw Panel()
    {
        return [this] { subject->Edit(); };
    }
    json Json() const { return subject->GetJson(); }

    KivTest::ImGuiHarness ui;
    IComp* subject = nullptr;
};

TEST_F(LevelPanels, EveryPanelDrawnWithoutInputLeavesItsComponentAndReadsBack)
{
    for (const std::string& type : kLevelTypes)
    {
        ASSERT_NE(LoadSubject(type), nullptr) << type;
        EXPECT_EQ(subject->IsEditable(), true) << type;
        // The state is taken before the first draw, so a row that writes back a rounded or clamped
        // value without being touched shows up as a difference.
        const json before = Json();
        ui.Frames(2, Panel());
        EXPECT_EQ(Json(), before) << type;
        // ImGui tells widgets apart by an id made from their label. Two rows with the same id
        // would share their input, and a click on one could act on the other.
        EXPECT_TRUE(ui.DuplicateIds().empty()) << type;
        // The second half is a round trip: a component fresh from the factory, owned here and
        // attached to no object, reads the saved JSON and must write the same again. A key that is
        // written but not read would fail here if its value differs from the default.
        std::unique_ptr<IComp> fresh(Factory::Instance()->Create(type.c_str()));
        fresh->FromJson(before);
        EXPECT_EQ(fresh->GetJson(), before) << type;
    }
}

TEST_F(LevelPanels, TheLeverRowsWriteTheirKeysAndTheSwingIsClamped)
{
    LoadSubject("Kiv::LeverComp");
    ASSERT_TRUE(ui.Type("Lever Category: ", "Gate", Panel()));
    // The flag starts out true, so one click makes it false.
    ASSERT_TRUE(ui.Click("Flip only once: ", Panel()));
    // The rows take radians. 5 is above the upper limit and ends up as pi.
    ASSERT_TRUE(ui.Type("Rotation Offset: ", "5", Panel()));
    // The maximum swing is kept between 0 and pi / 2: -1 becomes 0 here, and the 2 typed further
    // down becomes 1.5708.
    ASSERT_TRUE(ui.Type("Maximum Rotation: ", "-1", Panel()));
    const json edited = Json();
    EXPECT_EQ(edited["mLeverCategory"], "Gate");
    EXPECT_EQ(edited["mbFlipOnlyOnce"], false);
    EXPECT_FLOAT_EQ(edited["mRadAngleOffset"].get<float>(), 3.1415927f);
    EXPECT_EQ(edited["mRadAngleMax"].get<float>(), 0.0f);
    ASSERT_TRUE(ui.Type("Maximum Rotation: ", "2", Panel()));
    EXPECT_FLOAT_EQ(Json()["mRadAngleMax"].get<float>(), 1.5707964f);
}

TEST_F(LevelPanels, TheCategoryRowsResizeTheListAndNameEachCategory)
{
    LoadSubject("Kiv::DoorComp");
    ASSERT_TRUE(ui.Type("Number of categories: ", "2", Panel()));
    // The category rows depend on the list's size, so one more frame draws the rows for the two
    // new categories before anything is typed into them.
    ui.Frame(Panel());
    ASSERT_TRUE(ui.Type("Lever category 1 name: ", "gate", Panel()));
    ASSERT_TRUE(ui.Type("Lever category 1 number: ", "3", Panel()));
    // The whole list is compared, so this also shows that category 0 kept its empty name and
    // number 0 while category 1 was edited.
    EXPECT_EQ(Json()["categories"],
              json::parse(R"({"categories": [{"name": "", "number": 0}, {"name": "gate", "number": 3}]})"));
    ASSERT_TRUE(ui.Type("Number of categories: ", "0", Panel()));
    // An empty list is saved as null and not as an empty array.
    EXPECT_EQ(Json()["categories"], json::parse(R"({"categories": null})"));
    // Find looks at what was drawn, so the panel is drawn once more with the empty list before the
    // old row is looked for.
    ui.Frame(Panel());
    EXPECT_FALSE(ui.Find("Lever category 0 name: "));

    // The last argument picks the field within the row, counted from 0, so 1 is y and the other
    // two stay 0.
    ASSERT_TRUE(ui.Type("Position to move to", "40", Panel(), 1));
    EXPECT_EQ(Json()["moveOffset"], SceneGen::Vec3(0, 40, 0));
    ASSERT_TRUE(ui.Type("Number of shakes", "6", Panel()));
    EXPECT_EQ(Json()["shakeNum"], 6);
}

TEST_F(LevelPanels, ADoorPictureTakesADroppedTextureAndItsSpawnRowsShowWhenAsked)
{
    LoadSubject("Kiv::DoorSpriteChild");
    ui.Frame(Panel());
    EXPECT_FALSE(ui.Find("Archetype to spawn: "));
    auto texture = std::make_shared<TResource<Texture>>();
    // The resource is made by hand and no picture is loaded: the path is all the component saves.
    texture->mFilePath.value = "Resources/Sprites/Props/door_open.png";
    // The payload is the bytes of this pointer, not the resource, so both the pointer and the
    // shared pointer it refers to must stay alive until the drop is done.
    const std::shared_ptr<TResource<Texture>>* reference = &texture;
    ASSERT_TRUE(ui.Drop("Activated sprite: ", GetTypeName<Texture>(), &reference, sizeof reference, Panel()));
    EXPECT_EQ(Json()["filename2"], "Resources/Sprites/Props/door_open.png");
    // The other picture keeps its default, which shows that the drop reached just the row it was
    // aimed at.
    EXPECT_EQ(Json()["filename1"], "Default.png");

    ASSERT_TRUE(ui.Click("Spawn an archetype when activating: ", Panel()));
    // The archetype row appears in the frame after the click, so it has to be drawn before it can
    // be typed into.
    ui.Frame(Panel());
    ASSERT_TRUE(ui.Type("Archetype to spawn: ", "DoorGlow", Panel()));
    EXPECT_EQ(Json()["archetype"], "DoorGlow");
}

TEST_F(LevelPanels, TheDayNightButtonHandsThisCameraToTheNamedOne)
{
    // Two cameras with known names are needed, so the scene is loaded directly and the subject is
    // set by hand for Panel and Json to use.
    Load({Thing("front", 0, 0,
                json::array({SceneGen::Comp("Kiv::Camera"), SceneGen::Comp("Kiv::DayNightLogic")}))
              .Json(),
          Thing("back", 0, 0,
                json::array({SceneGen::Comp("Kiv::Camera"), SceneGen::Comp("Kiv::DayNightLogic")}))
              .Json()});
    subject = Obj("front")->GetComponent<DayNightLogic>();
    ui.Frame(Panel());
    EXPECT_TRUE(ui.HasText("Cameras Affected by this DayNight: 1"));
    ASSERT_TRUE(ui.Type("Name of other DayNight Camera", "nobody", Panel()));
    ASSERT_TRUE(ui.Click("Add to another Camera::DayNight Please", Panel()));
    EXPECT_EQ(Json()["other_day_night"], "nobody") << "no such camera: the name is kept";

    ASSERT_TRUE(ui.Type("Name of other DayNight Camera", "back", Panel()));
    ASSERT_TRUE(ui.Click("Add to another Camera::DayNight Please", Panel()));
    // The link is written at both ends: this component's name field gets the marker for being
    // managed by another, and the named camera's component gets the name "front".
    EXPECT_EQ(Json()["other_day_night"], DayNightLogic::kManagedByOther);
    EXPECT_EQ(Obj("back")->GetComponent<DayNightLogic>()->other_day_night.value, "front");
}

TEST_F(LevelPanels, TheHintsKeyboardTextShowsOnlyWhenAskedForAndColoursComeFromThePicker)
{
    // Stands in for a person choosing a colour, so that a click on a colour row gives kPaint. It
    // has to be alive while the row is clicked.
    KivTest::PaintingColorPicker picker;
    LoadSubject("Kiv::TextLogic");
    ui.Frame(Panel());
    EXPECT_FALSE(ui.Find("Keyboard text: "));
    ASSERT_TRUE(ui.Click("Display a different text for keyboard: ", Panel()));
    ui.Frame(Panel());
    EXPECT_TRUE(ui.Find("Keyboard text: "));
    ASSERT_TRUE(ui.Type("Max distance: ", "900", Panel()));
    EXPECT_EQ(Json()["max_distance"], 900.0);
    ASSERT_TRUE(ui.Click("Colour: ", Panel()));
    // The cast holds because the subject was loaded as Kiv::TextLogic above.
    EXPECT_EQ(static_cast<TextLogic*>(subject)->colour.value, KivTest::kPaint);
}

TEST_F(LevelPanels, ThePulsesTargetsReachTheRunningMachineButItsTimeWaits)
{
    LoadSubject("Kiv::PulsateComp", {{"time", 0.5}});
    ASSERT_TRUE(ui.Type("Max scale", "300", Panel()));
    // 30 frames are 0.5 s, the pulse's time, so the scale should now be at its upper end. Reaching
    // 300 means the running pulse took the target typed after it had been loaded.
    engine.Step(30);
    EXPECT_NEAR(Obj("Subject")->GetComponent<TransformComp>()->Local().scale.x, 300.0f, 0.5f);
    ASSERT_TRUE(ui.Type("Time", "9", Panel()));
    EXPECT_EQ(Json()["time"], 9.0);
}

TEST_F(LevelPanels, EachRowWritesItsOwnKey)
{
    using namespace KivTest::PanelRows;
    KivTest::PaintingColorPicker picker;
    // One entry for each row: the component type, the label, what is done to the row and the JSON
    // pointers of the values it should write. Labels must match the panel letter for letter, with
    // their trailing spaces and odd spellings, or the row is not found. A pointer such as
    // /shakeOffset/z names one field of a vector, and the number given to Type picks that same
    // field: 2 for z.
    const struct
    {
        const char* type;
        const char* label;
        KivTest::PanelAction action;
        std::vector<std::string> keys;
    } rows[] = {
        {"Kiv::LeverComp", "Lever Category: ", Type("Gate"), {"/mLeverCategory"}},
        {"Kiv::LeverComp", "Flip only once: ", Click(), {"/mbFlipOnlyOnce"}},
        {"Kiv::LeverComp", "Rotation speed: ", Type("2"), {"/mLeverRotateSpeed"}},
        {"Kiv::DoorComp", "Shake duration", Type("2"), {"/shakeTime"}},
        {"Kiv::DoorComp", "Move duration", Type("2"), {"/moveTime"}},
        {"Kiv::DoorComp", "Shake size", Type("4", 2), {"/shakeOffset/z"}},
        {"Kiv::DoorComp", "Start fully open if already activated", Click(), {"/start_open"}},
        {"Kiv::DoorSpriteChild",
         "Deactivated sprite: ",
         Drop("Resources/Sprites/Props/door_closed.png"),
         {"/filename1"}},
        {"Kiv::CreateSpaceAnimComp", "Space to import", Type("LeverVision"), {"/space_name"}},
        {"Kiv::CreateSpaceAnimComp", "Time to display space for", Type("5"), {"/timer"}},
        {"Kiv::CreateSpaceAnimComp",
         "Fade times for start and end space",
         Type("1"),
         {"/in_space_fade_times"}},
        {"Kiv::CreateSpaceAnimComp",
         "Fade times for exiting and re-entering current space",
         Type("1"),
         {"/fade_in_out_times"}},
        {"Kiv::TextLogic", "Min distance: ", Type("50"), {"/min_distance"}},
        {"Kiv::TextLogic", "Scale: ", Type("30", 1), {"/scale/y"}},
        {"Kiv::TextLogic", "Text Colour: ", Paint(), {"/textcol"}},
        {"Kiv::TextLogic", "Text: ", TypeAndLeave("Jump!"), {"/text"}},
        {"Kiv::TextLogic", "Font size: ", Type("2"), {"/fontsize"}},
        {"Kiv::SpiraLogic", "cloud", Click(), {"/cloud"}},
        {"Kiv::SpiraLogic", "platform", Click(), {"/platform"}},
        {"Kiv::SpiraLogic", "Minimun Speed", Type("3"), {"/minspeed"}},
        {"Kiv::SpiraLogic", "Maximun Speed", Type("12"), {"/maxspeed"}},
        {"Kiv::SpiraLogic", "step", Type("60"), {"/step"}},
        {"Kiv::PulsateComp", "Min scale", Type("40"), {"/min_scale/x"}},
        {"Kiv::StartAnimMgr", "Scene to change to: ", Type("level_two"), {"/nextscene"}},
        {"Kiv::StartAnimMgr", "Fade out time: ", Type("1.5"), {"/fadeouttime"}},
        {"Kiv::DropeableComp", "Archetype to drop:", Type("Potion"), {"/Dropeable"}},
    };
    for (const auto& row : rows)
    {
        // Every entry runs through the same lines, so the type and label are added to a failure's
        // message to tell which entry it came from.
        SCOPED_TRACE(std::string(row.type) + " / " + row.label);
        // A new subject for each entry, so a value written by one row cannot hide or cause a
        // change in the next.
        ASSERT_NE(LoadSubject(row.type), nullptr);
        KivTest::ExpectRowWrites(ui, *subject, row.label, row.action, row.keys);
    }
}
} // namespace
