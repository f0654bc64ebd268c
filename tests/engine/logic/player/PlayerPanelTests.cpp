// The inspector panels of the hero's components, drawn in the headless ImGui harness over a
// running hero: each row used as a person would, its property and (for PlayerSM) the live state
// it stands for changed together, and nothing else.
#include "HeroRig.hpp"

#include "support/ImGuiHarness.hpp"
#include "support/PanelChecks.hpp"

#include "engine/gfx/resources/Texture.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerAttackStates.hpp"
#include "engine/logic/player/PlayerForcedStates.hpp"
#include "engine/logic/player/PlayerMovementStates.hpp"
#include "engine/logic/player/PlayerShadow.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/resources/IResource.hpp"

using namespace Kiv;
using namespace HeroTest;

namespace
{
using KivTest::ExpectRowWrites;
namespace Rows = KivTest::PanelRows;

class Panels : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
    }
    // Goes through the panel's own list as a user would, so the frames drawn afterwards show the
    // rows of the picked state.
    void Pick(const std::string& entry) { KivTest::UseRow(ui, Draw(), "Selected State", Rows::Pick(entry)); }
    KivTest::ImGuiHarness::Draw Draw() const
    {
        // The machine is looked up again on each drawn frame, so the returned function holds no
        // pointer to a PlayerSM.
        return [this] { SM()->Edit(); };
    }

    KivTest::ImGuiHarness ui{ImVec2(1600.0f, 1600.0f)};
};
} // namespace

TEST_F(Panels, HealthEditsItsOneNumber)
{
    // The last argument lists the saved properties the row may change, written as paths into the
    // component's JSON. A change to another property, or none to this one, fails the check.
    ExpectRowWrites(ui, *Life(), "Health of Creature", Rows::Type("150"), {"/Health_creature"});
    EXPECT_EQ(Life()->Health_creature.value, 150);
}

TEST_F(Panels, TheShadowTakesAColourAndADroppedPictureForItsNextShadow)
{
    PlayerShadow& caster = *Hero()->GetComponent<PlayerShadow>();
    // Not named again below: it does its work by being alive, so it has to be declared before the
    // row that paints.
    KivTest::PaintingColorPicker picker;
    ExpectRowWrites(ui, caster, "Shadow Colour:", Rows::Paint(), {"/shadowcolour"});
    EXPECT_EQ(caster.shadowcolour.value, KivTest::kPaint);
    ExpectRowWrites(ui, caster, "Change the Sprite image", Rows::Drop("Resources/Sprites/Default.png"),
                    {"/filename"});
    EXPECT_EQ(caster.filename.value, "Resources/Sprites/Default.png");
}

TEST_F(Panels, PlayerSMRowsWriteThePropertyAndTheRunningState)
{
    PlayerSM& player = *SM();
    ExpectRowWrites(ui, player, "Duration of Invincibility", Rows::Type("3"),
                    {"/Invincibility_goes_until_this_time"});
    // This property has a live copy in the flicker machine. The check after it proves that the
    // edit reached the running state and did not just land in the saved value.
    ExpectRowWrites(ui, player, "(Time) Period of Transparency", Rows::Type("0.75"),
                    {"/transparency_period"});
    EXPECT_DOUBLE_EQ(player.FlickerMachine()->GetState<PlayerFlickering>()->period, 0.75);

    // A plain frame is drawn first because Find looks at what was drawn last. The label ends in a
    // space, which is part of the text to match.
    ui.Frame(Draw());
    EXPECT_TRUE(ui.Find("Maximum velocity ")) << "the first state's rows show first";
    Pick("Player Jump");
    EXPECT_EQ(player.editorStateSelection, 1);
    // PlayerJump and SecondJump both have a row with this label. The edit must reach the selected
    // state alone, so SecondJump keeps its 1900.
    ExpectRowWrites(ui, player, "Force to jump on Y", Rows::Type("2500"), {"/PJYForce"});
    EXPECT_FLOAT_EQ(player.GetState<PlayerJump>()->PJYForce, 2500.0f);
    EXPECT_FLOAT_EQ(player.GetState<SecondJump>()->SJYForce, 1900.0f) << "the same label of another state";

    Pick("Player Combo 1 Attack 1");
    // The variants start with the same 0.25 as the first attack, but an edit here goes to
    // Combo1Attack1 by itself. An edit spread over the whole group would show up in
    // Combo1Attack1N2.
    ExpectRowWrites(ui, player, "Exit timer", Rows::Type("0.5"), {"/C1A1PET"});
    EXPECT_FLOAT_EQ(player.GetState("Combo1Attack1")->GetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetState("Combo1Attack1N2")->GetDuration(), 0.25f) << "its variants keep theirs";

    Pick("Player Dash");
    ExpectRowWrites(ui, player, "Distance the dash covers", Rows::Type("1800"), {"/DashDistance"});
    EXPECT_FLOAT_EQ(player.GetState<PlayerDash>()->DashDistance, 1800.0f);
}

TEST_F(Panels, EveryStateOfThePanelHasRowsWithLabelsOfTheirOwn)
{
    // The position in this table is the selection number and also the index into PlayerStateNames,
    // so the order of both must agree: 0 is the walk, 1 the jump, 7 the dash. Labels must match to
    // the letter, including the trailing spaces of the first entry.
    const std::vector<std::vector<const char*>> rows = {
        {"Maximum velocity ", "Velocity to move ", "Minimum speed for drag ", "Drag "},
        {"Force to jump on Y", "Minimum Speed for drag", "Drag", "Force to go down when falling"},
        {"Force to jump on Y", "Max speed sideways", "Speed moving sideways", "Minimum Speed for drag",
         "Drag", "Force to go down when falling"},
        {"Drag effect in wall jump", "X Velocity when going out of the wall",
         "Y Velocity when going out of the wall", "Force for the impulse out of wall",
         "Timer before you start falling"},
        {"Exit timer", "Impulse when attacking", "Distance to the enemy", "Distance to the droppable",
         "Animation time multiplier"},
        {"Exit timer", "Impulse when attacking", "Animation time multiplier"},
        {"Exit timer", "Impulse when attacking", "Animation time multiplier"},
        {"Timer for the Dash", "Distance to the wall", "Distance the dash covers"}};
    for (std::size_t state = 0; state < rows.size(); ++state)
    {
        // Set directly instead of through the list, so a failure here points to the rows and not
        // to the picking.
        SM()->editorStateSelection = static_cast<int>(state);
        ui.Frame(Draw());
        for (const char* label : rows[state])
            EXPECT_TRUE(ui.Find(label)) << PlayerStateNames[state].first << ": " << label;
        // ImGui derives a widget's identity from its label, so two rows with the same label in one
        // scope would react as one. Labels may repeat between states because one state's rows are
        // drawn at a time.
        EXPECT_TRUE(ui.DuplicateIds().empty()) << PlayerStateNames[state].first;
    }
    // A selection the table does not hold shows as the first entry, and becomes it.
    SM()->editorStateSelection = 12;
    ui.Frame(Draw());
    EXPECT_TRUE(ui.HasText("Player Movement"));
    EXPECT_EQ(SM()->editorStateSelection, 0);
}
