// The inspector panels of the fights' components, drawn in the headless ImGui harness over a
// running scene: each row used as a person would, its property (and, for the foot soldier, the
// running state's copy) changed, and nothing else.
#include "CombatRig.hpp"

#include "support/ImGuiHarness.hpp"
#include "support/PanelChecks.hpp"

#include "engine/logic/enemies/AwakeEnemies.hpp"
#include "engine/logic/enemies/EnemyStates.hpp"
#include "engine/logic/level/SpikeLogic.hpp"
#include "engine/logic/player/ComboCounter.hpp"
#include "engine/manager/GameObject.hpp"
#include "scenegen/Combat.hpp"

using namespace Kiv;
using namespace CombatTest;

namespace
{
using KivTest::ExpectRowWrites;
namespace Rows = KivTest::PanelRows;

// Every test gets a fresh room with one of each component that has a panel, so a row edited in one
// test can't colour the next.
class CombatPanels : public CombatFixture
{
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The spikes at 2000 and the trigger at -2000 stand far from the hero at 0 and the
        // soldiers at 600 and -600, out of the way of the edits.
        Load(CombatRoom({Soldier(600, 100, "filemon"), Soldier(-600, 100, "mortadelo", true),
                         SceneGen::Spikes("spikes", 2000, 0, 100, 20),
                         SceneGen::WakeTrigger("wake", -2000, 0, 50, 50)}));
    }
    // Finds a state by its type and not by what is running, so a copy can be read while the
    // soldier is still a heap of bones. Nothing is checked for null: the name must belong to a
    // soldier in the room and T to one of its states.
    template <class T> T& Machine(const std::string& name) const
    {
        return *MachineOf(name)->Machine()->GetState<T>();
    }

    KivTest::ImGuiHarness ui{ImVec2(1600.0f, 1600.0f)};
};
} // namespace

TEST_F(CombatPanels, TheFootSoldierRowsReachTheRunningStates)
{
    EnemySM& filemon = *MachineOf("filemon");
    // Each row is typed a number of its own (111, 222, 3, 444 and so on), so a value that landed
    // in another row's field would not match. The last argument names the one property allowed to
    // change.
    ExpectRowWrites(ui, filemon, "Knockback added to the player", Rows::Type("111"), {"/PlayerKnockback"});
    EXPECT_FLOAT_EQ(Machine<EnemyAttack>("filemon").PlayerKnockback, 111.0f);
    ExpectRowWrites(ui, filemon, "Distance to the player to hit him", Rows::Type("222"), {"/DistanceToHit"});
    EXPECT_FLOAT_EQ(Machine<EnemyAttack>("filemon").DistanceToHit, 222.0f);
    ExpectRowWrites(ui, filemon, "Timer until the enemy attacks when in range", Rows::Type("3"),
                    {"/TimerAttack"});
    EXPECT_FLOAT_EQ(Machine<EnemyAttack>("filemon").TimerAttack, 3.0f);
    // The enemy's own knockback is held by the hurt state, where the player's is held by the
    // attack state; the two rows must not cross.
    ExpectRowWrites(ui, filemon, "Knockback added to the Enemy", Rows::Type("444"), {"/EnemyKnockback"});
    EXPECT_FLOAT_EQ(Machine<EnemyHurt>("filemon").EnemyKnockback, 444.0f);
    ExpectRowWrites(ui, filemon, "Speed for the enemy to move", Rows::Type("55"), {"/Speed"});
    EXPECT_FLOAT_EQ(Machine<EnemySeek>("filemon").Speed, 55.0f);
    ExpectRowWrites(ui, filemon, "Distance to the player to change to go to attack state", Rows::Type("66"),
                    {"/DistanceToPlayer"});
    EXPECT_FLOAT_EQ(Machine<EnemySeek>("filemon").DistanceToPlayer, 66.0f);
    ExpectRowWrites(ui, filemon, "Damage Inflicted to the player", Rows::Type("7"), {"/Damage"});
    EXPECT_EQ(Machine<EnemyAttack>("filemon").Damage, 7);
}

TEST_F(CombatPanels, TheLookNumberIsHeldToTheLooksThereAreAndAMortadeloHasOne)
{
    EnemySM& filemon = *MachineOf("filemon");
    ExpectRowWrites(ui, filemon, "Minion animation number", Rows::Type("3"), {"/anim_num"});
    EXPECT_EQ(filemon.anim_num.value, 3u);
    // Looks run from 0 to 5, so a typed 7 is brought down to 5, while the 3 above is kept as it
    // is.
    ExpectRowWrites(ui, filemon, "Minion animation number", Rows::Type("7"), {"/anim_num"});
    EXPECT_EQ(filemon.anim_num.value, 5u);

    EnemySM& mortadelo = *MachineOf("mortadelo");
    // The plain UseRow is used since no property is expected to change: the typed 2 falls back to
    // 0, the one look a Mortadelo has.
    KivTest::UseRow(
        ui, [&] { mortadelo.Edit(); }, "Minion animation number", Rows::Type("2"));
    EXPECT_EQ(mortadelo.anim_num.value, 0u);

    // A stored number is left as it is until it is edited.
    filemon.anim_num.value = 9;
    // The panel is drawn with no row touched, so the limit of 5 must not reach the stored 9.
    ui.Frame([&] { filemon.Edit(); });
    EXPECT_EQ(filemon.anim_num.value, 9u);
}

TEST_F(CombatPanels, TheCounterSpikesAndTriggerPanels)
{
    ExpectRowWrites(ui, *Hero()->GetComponent<ComboCounter>(), "Time for combo loss: ", Rows::Type("2.5"),
                    {"/loss_time"});
    EXPECT_DOUBLE_EQ(Hero()->GetComponent<ComboCounter>()->loss_time.value, 2.5);
    auto& spikes = *engine.Find("spikes")->GetComponent<SpikeLogic>();
    ExpectRowWrites(ui, spikes, "damage", Rows::Type("35"), {"/dmg"});
    EXPECT_EQ(spikes.dmg.value, 35);
    // The trigger has nothing to tune.
    auto& wake = *engine.Find("wake")->GetComponent<AwakeEnemies>();
    // The component still counts as editable, though its panel draws no item at all.
    EXPECT_TRUE(wake.IsEditable());
    ui.Frame([&] { wake.Edit(); });
    EXPECT_EQ(ui.DrawnItemCount(), 0);
}
