// Spikes through the frame-stepping fixture: the hero standing on them is hurt, then protected by
// its hurt; only the hero is hurt; a negative damage deals none.
#include "../enemies/CombatRig.hpp"

#include "engine/logic/level/SpikeLogic.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/GameObject.hpp"
#include "scenegen/Combat.hpp"

using namespace Kiv;
using namespace CombatTest;

namespace
{
class Spikes : public CombatFixture
{
protected:
    void Touch(const std::string& spikes, GameObject* other)
    {
        Kiv_CollisionEvent touch(engine.Find(spikes), other);
        engine.Find(spikes)->Dispatch(touch);
    }
};
} // namespace

TEST_F(Spikes, TheHeroOnSpikesIsHurtOnceAndThenProtected)
{
    Load(CombatRoom({SceneGen::Spikes("spikes", 0, 0, 300, 20)}));
    ASSERT_TRUE(StepUntilState("Hurt", 10));
    EXPECT_EQ(Life()->Health_creature.value, 180);
    // Standing on them on: every touch asks, the hurt's protection refuses.
    engine.Step(30);
    EXPECT_EQ(Life()->Health_creature.value, 180);
}

TEST_F(Spikes, OnlyTheHeroIsHurtAndNegativeDamageDealsNone)
{
    Load(CombatRoom({SceneGen::Spikes("spikes", 2000, 0, 300, 20), Soldier(600, 100, "filemon")}));
    ASSERT_TRUE(PutInState("filemon", "EnemyStay", 200));
    Touch("spikes", engine.Find("filemon"));
    EXPECT_EQ(HealthOf("filemon"), 100);

    engine.Find("spikes")->GetComponent<SpikeLogic>()->dmg.value = -5;
    Touch("spikes", Hero());
    EXPECT_EQ(Life()->Health_creature.value, 200);
    // Held at 0, the touch still asks: the hero is hurt for no loss.
    engine.Step();
    EXPECT_EQ(State(), "Hurt");
}

TEST_F(Spikes, AHeroWithoutHealthIsLeftAlone)
{
    json scene = CombatRoom({SceneGen::Spikes("spikes", 2000, 0, 300, 20)});
    Load(scene);
    Hero()->RemoveComponent(Life());
    Touch("spikes", Hero());
    engine.Step();
    EXPECT_NE(State(), "Hurt");
}
