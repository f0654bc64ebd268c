// The inspector panels of the hero's components, drawn in the headless ImGui harness over a
// running hero: each row used as a person would, its property and (for PlayerSM) the live state
// it stands for changed together, and nothing else.
#include "HeroRig.hpp"

#include "support/ImGuiHarness.hpp"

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
class Panels : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
    }
    // The changed top-level keys of a component's JSON after using a row.
    template <class Use> std::vector<std::string> ChangedKeys(IComp& component, Use use)
    {
        json before;
        component.ToJson(before);
        use();
        json after;
        component.ToJson(after);
        std::vector<std::string> changed;
        for (auto& [key, value] : after.items())
            if (before[key] != value) changed.push_back(key);
        return changed;
    }
    void Pick(const std::string& entry)
    {
        ASSERT_TRUE(ui.Click("Selected State", Draw())) << "no state button";
        ui.Frame(Draw());
        ASSERT_TRUE(ui.Click(entry, Draw())) << "no entry " << entry;
    }
    KivTest::ImGuiHarness::Draw Draw() const
    {
        return [this] { SM()->Edit(); };
    }

    KivTest::ImGuiHarness ui{ImVec2(1600.0f, 1600.0f)};
};
} // namespace

TEST_F(Panels, HealthEditsItsOneNumber)
{
    Health& life = *Life();
    const auto panel = [&] { life.Edit(); };
    EXPECT_EQ(ChangedKeys(life, [&] { ASSERT_TRUE(ui.Type("Health of Creature", "150", panel)); }),
              std::vector<std::string>{"Health_creature"});
    EXPECT_EQ(life.Health_creature.value, 150);
}

TEST_F(Panels, TheShadowTakesADroppedPictureForItsNextShadow)
{
    PlayerShadow& caster = *Hero()->GetComponent<PlayerShadow>();
    const auto panel = [&] { caster.Edit(); };
    auto dropped = std::make_shared<TResource<Texture>>();
    dropped->mFilePath.value = "Resources/Sprites/Default.png";
    const std::shared_ptr<TResource<Texture>>* reference = &dropped;
    EXPECT_EQ(ChangedKeys(caster,
                          [&]
                          {
                              ASSERT_TRUE(ui.Drop("Change the Sprite image", GetTypeName<Texture>(),
                                                  &reference, sizeof reference, panel));
                          }),
              std::vector<std::string>{"filename"});
    EXPECT_EQ(caster.filename.value, "Resources/Sprites/Default.png");
    ui.Frame(panel);
    EXPECT_TRUE(ui.Find("Shadow Colour:"));
}

TEST_F(Panels, PlayerSMRowsWriteThePropertyAndTheRunningState)
{
    PlayerSM& player = *SM();
    EXPECT_EQ(ChangedKeys(player, [&] { ASSERT_TRUE(ui.Type("Duration of Invincibility", "3", Draw())); }),
              std::vector<std::string>{"Invincibility_goes_until_this_time"});
    EXPECT_EQ(
        ChangedKeys(player, [&] { ASSERT_TRUE(ui.Type("(Time) Period of Transparency", "0.75", Draw())); }),
        std::vector<std::string>{"transparency_period"});
    EXPECT_DOUBLE_EQ(player.FlickerMachine()->GetState<PlayerFlickering>()->period, 0.75);

    ui.Frame(Draw());
    EXPECT_TRUE(ui.Find("Maximum velocity ")) << "the first state's rows show first";
    Pick("Player Jump");
    EXPECT_EQ(player.editorStateSelection, 1);
    EXPECT_EQ(ChangedKeys(player, [&] { ASSERT_TRUE(ui.Type("Force to jump on Y", "2500", Draw())); }),
              std::vector<std::string>{"PJYForce"});
    EXPECT_FLOAT_EQ(player.GetState<PlayerJump>()->PJYForce, 2500.0f);
    EXPECT_FLOAT_EQ(player.GetState<SecondJump>()->SJYForce, 1900.0f) << "the same label of another state";

    Pick("Player Combo 1 Attack 1");
    EXPECT_EQ(ChangedKeys(player, [&] { ASSERT_TRUE(ui.Type("Exit timer", "0.5", Draw())); }),
              std::vector<std::string>{"C1A1PET"});
    EXPECT_FLOAT_EQ(player.GetState("Combo1Attack1")->GetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetState("Combo1Attack1N2")->GetDuration(), 0.25f) << "its variants keep theirs";

    Pick("Player Dash");
    EXPECT_EQ(ChangedKeys(player, [&] { ASSERT_TRUE(ui.Type("Distance the dash covers", "1800", Draw())); }),
              std::vector<std::string>{"DashDistance"});
    EXPECT_FLOAT_EQ(player.GetState<PlayerDash>()->DashDistance, 1800.0f);
}

TEST_F(Panels, EveryStateOfThePanelHasRowsWithLabelsOfTheirOwn)
{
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
        SM()->editorStateSelection = static_cast<int>(state);
        ui.Frame(Draw());
        for (const char* label : rows[state])
            EXPECT_TRUE(ui.Find(label)) << PlayerStateNames[state].first << ": " << label;
        EXPECT_TRUE(ui.DuplicateIds().empty()) << PlayerStateNames[state].first;
    }
    // A selection the table does not hold shows as the first entry, and becomes it.
    SM()->editorStateSelection = 12;
    ui.Frame(Draw());
    EXPECT_TRUE(ui.HasText("Player Movement"));
    EXPECT_EQ(SM()->editorStateSelection, 0);
}
