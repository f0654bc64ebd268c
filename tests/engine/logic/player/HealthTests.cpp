// Health and damage on a running engine: the hero's protection and its health across scenes, the
// general hurt and death rules, amounts that must not wrap, and the family rules that enemy
// families plug in.
#include "HeroRig.hpp"

#include "../enemies/FakeEnemy.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/player/DamageFamilies.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "support/Probes.hpp"

#include <gmock/gmock.h>
#include <limits>

using namespace Kiv;
using namespace HeroTest;
using KivTest::FakeEnemySM;

namespace
{
class Damage : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
        // Checks below take PlayerIdle to mean that no hurt followed, so the hero must have
        // settled in it first. It starts with 200 health, from which their numbers are counted.
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    }
    void TearDown() override
    {
        UnregisterDamageFamily("KivTest::FakeEnemySM");
        HeroFixture::TearDown();
    }

    // Borrowed pointers, valid while the scene keeps the object.
    struct Enemy
    {
        GameObject* object;
        FakeEnemySM* machines;
        Health* health;
    };
    // An enemy at x with some health; its machines have entered their first states.
    Enemy MakeEnemy(float x, int health, bool particles = false)
    {
        GameObject* object = Scene::Instance()->CreateObject("Main", "enemy");
        object->GetComponent<TransformComp>()->Local().position = glm::vec3(x, 0.0f, 1.0f);
        auto* machines = object->AddComponent(new FakeEnemySM());
        auto* life = object->AddComponent(new Health());
        life->Health_creature.value = health;
        if (particles)
        {
            // The start speed points left and the end speed right, so a test can see one sign
            // turned and the other kept.
            auto* emitter = object->AddComponent(new ParticleEmitter());
            emitter->mEmitProperties.value.VelRangeStartMin = glm::vec2(-30.0f, 5.0f);
            emitter->mEmitProperties.value.VelRangeEndMax = glm::vec2(40.0f, 5.0f);
        }
        // Components are added first so that Initialize finds them together; the step after it
        // lets the machines enter their first states.
        object->Initialize();
        engine.Step();
        return {object, machines, life};
    }
};

// Registers a rule for the stand-in family that gives a fixed verdict and counts its calls.
int* RegisterFakeFamily(DamageVerdict verdict, bool particles = true)
{
    // Static, so the count outlives this call and the rule can raise it without a capture.
    // Registrations share it, and a new one sets it back to 0.
    static int calls;
    calls = 0;
    RegisterDamageFamily(DamageFamily::For<FakeEnemySM>(
        DamageFamilyOrder::kSummoner,
        [verdict](FakeEnemySM&, DamageContext&)
        {
            ++calls;
            return verdict;
        },
        particles));
    return &calls;
}
} // namespace

TEST_F(Damage, TheHeroLosesHealthHereAndAcrossScenesAndIsHurt)
{
    // The loss reaches the component and the stored progress at once, before a step: 200 - 30 =
    // 170.
    Life()->TakeDamage(30);
    EXPECT_EQ(Life()->Health_creature.value, 170);
    EXPECT_EQ(PlayerProgress::health, 170);
    engine.Step();
    EXPECT_EQ(State(), "Hurt");
    EXPECT_TRUE(SM()->postHurt);

    // Protected now: nothing more is taken.
    Life()->TakeDamage(30);
    EXPECT_EQ(Life()->Health_creature.value, 170);
}

TEST_F(Damage, TwoHitsInOneFrameBothCountBeforeTheHurtProtects)
{
    // No step lies between the hits, so the hurt that protects has not begun: 200 - 10 - 10 = 180.
    Life()->TakeDamage(10);
    Life()->TakeDamage(10);
    EXPECT_EQ(Life()->Health_creature.value, 180);
}

TEST_F(Damage, ADashingHeroIsLeftAlone)
{
    // Set by hand in place of a real dash. The step gives a hurt the chance to show, so staying
    // idle means none followed.
    SM()->invulnerable = true;
    Life()->TakeDamage(50);
    engine.Step();
    EXPECT_EQ(Life()->Health_creature.value, 200);
    EXPECT_EQ(State(), "PlayerIdle");
}

TEST_F(Damage, AmountsNeitherWrapNorOverflow)
{
    Enemy enemy = MakeEnemy(300, 100);
    struct Case
    {
        int before;
        std::int64_t amount;
        int after;
    };
    const int low = std::numeric_limits<int>::min();
    // A negative amount counts as 0. 4294967291 is beyond int and is cut to 2147483647, so 100
    // becomes -2147483547. -2000000000 less 2000000000 would be -4000000000, which stops at the
    // lowest int, and from there one more point changes nothing.
    for (const Case& c : {Case{100, -5, 100}, Case{100, 4294967291LL, 100 - std::numeric_limits<int>::max()},
                          Case{-2000000000, 2000000000, low}, Case{low, 1, low}, Case{50, 0, 50}})
    {
        enemy.health->Health_creature.value = c.before;
        enemy.health->TakeDamage(c.amount);
        EXPECT_EQ(enemy.health->Health_creature.value, c.after) << c.before << " - " << c.amount;
    }
    // The conversion gives 4294967291, which a 64-bit amount keeps as a large positive number,
    // while the plain int -5 below stays negative. The type at the call decides which of the two
    // results follows.
    const unsigned wrapped = static_cast<unsigned>(-5);
    enemy.health->Health_creature.value = 10;
    enemy.health->TakeDamage(-5);
    EXPECT_EQ(enemy.health->Health_creature.value, 10) << "a negative amount deals nothing";
    enemy.health->TakeDamage(wrapped);
    EXPECT_LT(enemy.health->Health_creature.value, 0) << "a wrapped amount is a huge one, saturated";
}

TEST_F(Damage, AnEnemyIsHurtAndDiesBelowZero)
{
    Enemy enemy = MakeEnemy(300, 25);
    enemy.health->TakeDamage(10);
    EXPECT_TRUE(SpineFxSlotVisible) << "the hero's hit effect shows once an enemy is hit";
    engine.Step();
    EXPECT_EQ(enemy.machines->Current(), "Hurt");

    // Hit again while hurt: the hurt starts over without leaving.
    enemy.machines->log.clear();
    // Moved off its starting value so that 0.3 after the hit shows a restart. No step follows the
    // hit, so the hurt starts over inside TakeDamage itself. Health goes from 15 to 5.
    enemy.machines->Main()->GetCurrentState()->SetTimer(0.1f);
    enemy.health->TakeDamage(10);
    EXPECT_THAT(enemy.machines->log, ::testing::ElementsAre("enter Hurt"));
    EXPECT_FLOAT_EQ(enemy.machines->Main()->GetCurrentState()->GetTimer(), 0.3f);

    // 5 left, hit for 10: -5 and dead.
    enemy.health->TakeDamage(10);
    EXPECT_EQ(enemy.health->Health_creature.value, -5);
    engine.Step();
    EXPECT_EQ(enemy.machines->Current(), "Death");
}

TEST_F(Damage, ASleepingEnemyFeelsNothing)
{
    GameObject* object = Scene::Instance()->CreateObject("Main", "statue");
    auto* machines = object->AddComponent(new FakeEnemySM());
    // Chosen before Initialize, so that it is the state the machine first enters. A hit in this
    // state leaves health at 100 and shows no effect.
    machines->initial = "Dismounted";
    auto* life = object->AddComponent(new Health());
    object->Initialize();
    engine.Step();
    life->TakeDamage(40);
    EXPECT_EQ(life->Health_creature.value, 100);
    EXPECT_FALSE(SpineFxSlotVisible);
}

TEST_F(Damage, HitParticlesFlyTowardsTheHero)
{
    Enemy enemy = MakeEnemy(-300, 100, true); // the hero stands to its right
    // With the hero to the right, horizontal speeds must come out positive: -30 turns to 30 and 40
    // is kept. The hit also sets the particle limit to 4, even for 1 damage.
    enemy.health->TakeDamage(1);
    const EmitterProperties& settings = enemy.object->GetComponent<ParticleEmitter>()->mEmitProperties.value;
    EXPECT_FLOAT_EQ(settings.VelRangeStartMin.x, 30.0f);
    EXPECT_FLOAT_EQ(settings.VelRangeEndMax.x, 40.0f);
    EXPECT_EQ(settings.MaxActiveCount, 4);
}

TEST_F(Damage, AnOwnerWithoutAStateMachineIsNotDamaged)
{
    GameObject* object = Scene::Instance()->CreateObject("Main", "rock");
    auto* life = object->AddComponent(new Health());
    object->Initialize();
    // Without a state machine on the owner the call leaves health untouched. A loss would show at
    // once, so no step is needed.
    life->TakeDamage(40);
    EXPECT_EQ(life->Health_creature.value, 100);
}

TEST_F(Damage, AFamilyRuleDecidesWhatFollows)
{
    Enemy enemy = MakeEnemy(300, 30);
    int* calls = RegisterFakeFamily(DamageVerdict::DeathCheckOnly);
    // 30 - 10 = 20 leaves the enemy alive with the hurt skipped. The second hit gives 20 - 25 =
    // -5, and the death check, which this verdict keeps, acts on it.
    enemy.health->TakeDamage(10);
    engine.Step();
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(enemy.machines->Current(), "Idle") << "no hurt";
    enemy.health->TakeDamage(25);
    engine.Step();
    EXPECT_EQ(enemy.machines->Current(), "Death") << "the death check still runs";

    Enemy boss = MakeEnemy(400, 10);
    // Takes the place of the former rule for the same component, whose death check would otherwise
    // end the boss. Health still falls to 10 - 20 = -10: the verdict steers what follows, not the
    // loss.
    RegisterFakeFamily(DamageVerdict::Done);
    boss.health->TakeDamage(20);
    engine.Step();
    EXPECT_EQ(boss.machines->Current(), "Idle") << "a rule that is done skips the death check too";
    EXPECT_EQ(boss.health->Health_creature.value, -10);
}

TEST_F(Damage, FamiliesAreTestedInTheirOrderAndCanSkipTheHitParticles)
{
    std::vector<std::string> order;
    auto note = [&](const char* name)
    {
        // The name is copied but the list is held by reference, so it must outlive the last hit
        // these rules answer. Continue passes the hit on to the next family and then to the
        // general rule.
        return [&order, name](IComp&, DamageContext& hit)
        {
            order.push_back(name + std::string(" ") + std::to_string(hit.amount));
            return DamageVerdict::Continue;
        };
    };
    // Registered last but tested first: families run in their order, not in registration order.
    RegisterDamageFamily({"KivTest::FakeEnemySM", DamageFamilyOrder::kFlock, note("flock"), false});
    RegisterDamageFamily({"KivTest::ProbeComp", DamageFamilyOrder::kTank, note("tank")});
    Enemy enemy = MakeEnemy(300, 100, true);
    // With both components on one object, a single hit matches both families and runs both rules.
    enemy.object->AddComponent(new KivTest::ProbeComp());
    enemy.health->TakeDamage(7);
    // TearDown takes out the enemy's family alone, so this one has to go here.
    UnregisterDamageFamily("KivTest::ProbeComp");
    EXPECT_THAT(order, ::testing::ElementsAre("tank 7", "flock 7"));
    EXPECT_EQ(enemy.object->GetComponent<ParticleEmitter>()->mEmitProperties.value.MaxActiveCount, 100)
        << "a family without hit particles keeps its emitter";
    engine.Step();
    EXPECT_EQ(enemy.machines->Current(), "Hurt") << "both went on to the general rule";
}

TEST_F(Damage, TheHeroStartsEachSceneWithTheHealthItLeftWith)
{
    // 200 - 165 = 35, which the stored progress hands to the hero of the next scene.
    Life()->TakeDamage(165);
    engine.Step();
    Load(RoomScene());
    EXPECT_EQ(Life()->Health_creature.value, 35);

    // A scene listing ResetHealth before the hero starts it full.
    Load(RoomScene({SceneGen::Obj("refill").Add(SceneGen::Comp("Kiv::ResetHealth"))}));
    EXPECT_EQ(Life()->Health_creature.value, 200);

    // Dead on leaving: full again.
    PlayerProgress::health = -5;
    Load(RoomScene());
    EXPECT_EQ(Life()->Health_creature.value, 200);
    EXPECT_EQ(PlayerProgress::health, 200);
}
