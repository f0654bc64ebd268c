// The hits of the hero's attacks through the frame-stepping fixture: the one-sided probe along the
// facing and its reach, the final blow, the charged release both ways, the meter, the hit-stop and
// its release, the landed-hit events, and the whole chain from a press of J to a hurt enemy.
#include "../enemies/CombatRig.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/enemies/EnemySM.hpp"
#include "engine/logic/level/BreakableDoor.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/player/ComboCounter.hpp"
#include "engine/logic/player/PlayerAttackStates.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace CombatTest;
using SceneGen::Comp;
using SceneGen::Obj;

namespace
{
// A soldier without one of its components.
json Without(json soldier, const std::string& typeName)
{
    json comps = json::array();
    for (json& comp : soldier["comps"])
        if (comp["__type"] != typeName) comps.push_back(comp);
    soldier["comps"] = comps;
    return soldier;
}

// A thing the hero can strike that is not a creature, with a collider 60 wide standing at x.
Obj Struck(const std::string& name, float x)
{
    return Obj(name)
        .Add(SceneGen::Transform(x, 100, 0.5f, 60, 200))
        .Add(Comp("Kiv::AABBCollision", {{"collision_type", "Trigger"}, {"mGhost", true}}));
}

double TimeScale()
{
    return FrameRateController::Instance()->timeScale;
}

class HitProbe : public CombatFixture
{
protected:
    // Three resting foot soldiers at the distances given from the hero at x = 0.
    void Three(float a, float b, float c)
    {
        LoadAndSettle(
            CombatRoom({Soldier(a, 100, "near"), Soldier(b, 100, "middle"), Soldier(c, 100, "far")}));
        for (const char* name : {"near", "middle", "far"})
            ASSERT_TRUE(PutInState(name, "Dummy"));
    }
    void Hit(const char* animation, const char* event = "Hit/Hit")
    {
        HeroCallbacks().Event(*Hero(), animation, event);
    }
    int Landed() const { return Hero()->GetComponent<ComboCounter>()->GetCount(); }
    float PushOn(const std::string& name) const
    {
        return engine.Find(name)->GetComponent<RigidBody>()->mAcceleration.value.x;
    }
    void ChargeOf(float seconds) { SM()->GetState<Combo2Attack2Release>()->chargeTime = seconds; }
};
} // namespace

TEST_F(HitProbe, ALightHitReachesTheTwoNearestOfThreeAndStopsTheClock)
{
    Three(100, 250, 400);
    Force("Combo1Attack1");
    ASSERT_EQ(State(), "Combo1Attack1");
    const int meter = SM()->specialMeter;
    Body()->mVelocity.value = glm::vec3(250.0f, 0.0f, 0.0f);

    Hit("2_MC_Combo_A");
    EXPECT_EQ(HealthOf("near"), 90);
    EXPECT_EQ(HealthOf("middle"), 90);
    EXPECT_EQ(HealthOf("far"), 100);
    EXPECT_FLOAT_EQ(PushOn("near"), 10000.0f);
    EXPECT_FLOAT_EQ(PushOn("far"), 0.0f);
    EXPECT_EQ(SM()->specialMeter, meter + 2);
    EXPECT_EQ(Landed(), 2);
    EXPECT_EQ(TimeScale(), 0.0);
    EXPECT_FLOAT_EQ(SM()->hitStopTimer, 0.05f);
    // The opening hit stops the hero where it stands.
    EXPECT_EQ(Velocity(), glm::vec3(0.0f));

    // The opening hit gives the clock back once the hit-stop has lasted past 0.1 s.
    ASSERT_TRUE(StepUntil([] { return TimeScale() == 1.0; }, 6));
    engine.Step();
    EXPECT_EQ(StateOf("near"), "Hurt");
}

TEST_F(HitProbe, TheFinalBlowReachesAllThreeForThirtyWithoutStoppingTheClock)
{
    Three(100, 250, 400);
    const int meter = SM()->specialMeter;
    Hit("19_FInal_woof");
    for (const char* name : {"near", "middle", "far"})
        EXPECT_EQ(HealthOf(name), 70) << name;
    EXPECT_EQ(SM()->specialMeter, meter);
    EXPECT_EQ(Landed(), 3);
    EXPECT_EQ(TimeScale(), 1.0);
}

TEST_F(HitProbe, OnlyWhatLiesAlongTheFacingIsStruck)
{
    LoadAndSettle(CombatRoom({Soldier(-150, 100, "behind"), Soldier(150, 100, "ahead")}));
    ASSERT_TRUE(PutInState("behind", "Dummy") && PutInState("ahead", "Dummy"));
    Hit("3_MC_Combo_AA");
    EXPECT_EQ(HealthOf("behind"), 100);
    EXPECT_EQ(HealthOf("ahead"), 90);

    SM()->Face(true);
    Hit("13_MC_Air_Attack");
    EXPECT_EQ(HealthOf("behind"), 90);
    EXPECT_FLOAT_EQ(PushOn("behind"), -10000.0f);
    EXPECT_EQ(HealthOf("ahead"), 90);
}

TEST_F(HitProbe, AnimationsOutsideTheHitListStrikeNothing)
{
    Three(100, 250, 400);
    Hit("0_MC_Idle");
    Hit("5_AB_Combo_no_root_no_charge", "Hit/up_AB");
    EXPECT_EQ(HealthOf("near"), 100);
    EXPECT_EQ(Landed(), 0);
}

TEST_F(HitProbe, TheChargedReleaseStrikesBothWaysAndOnlyTheFrontHitGrowsWithTheCharge)
{
    LoadAndSettle(CombatRoom(
        {Soldier(-200, 100, "left"), Creature("nymph", "Mavka", 120), Soldier(250, 100, "right")}));
    for (const char* name : {"left", "nymph", "right"})
        ASSERT_TRUE(PutInState(name, "Dummy"));
    ChargeOf(1.2f);
    const int meter = SM()->specialMeter;
    Hit("5_AB_Combo_no_root_no_charge");
    EXPECT_EQ(HealthOf("right"), 100 - 24);
    EXPECT_EQ(HealthOf("left"), 100 - 20);
    // The nymph is not a target of the charged hit, and does not stop it either.
    EXPECT_EQ(HealthOf("nymph"), 100);
    EXPECT_EQ(SM()->specialMeter, meter + 4);
    EXPECT_EQ(Landed(), 2);
    EXPECT_EQ(TimeScale(), 0.0);

    // The one-sided hits strike a nymph like an enemy.
    Hit("2.5_MC_Turn_attack");
    EXPECT_EQ(HealthOf("nymph"), 90);
}

TEST_F(HitProbe, TheChargedReleaseLiftsByItsCharge)
{
    LoadAndSettle(CombatRoom());
    ChargeOf(0.5f);
    Body()->mVelocity.value = glm::vec3(100.0f, 50.0f, 0.0f);
    Body()->mAcceleration.value = glm::vec3(0.0f);
    Hit("5_AB_Combo_no_root_no_charge", "Hit/up_AB");
    EXPECT_EQ(Velocity(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Body()->mAcceleration.value.y, -8500.0f);
}

TEST_F(HitProbe, ASleepingEnemyIsPushedAndCountedButNotHurt)
{
    LoadAndSettle(CombatRoom({Soldier(150, 100, "heap")}));
    ASSERT_EQ(StateOf("heap"), "Dismounted");
    const int meter = SM()->specialMeter;
    Hit("2_MC_Combo_A");
    EXPECT_EQ(HealthOf("heap"), 100);
    EXPECT_FLOAT_EQ(PushOn("heap"), 10000.0f);
    EXPECT_EQ(SM()->specialMeter, meter + 1);
    EXPECT_EQ(Landed(), 1);
}

TEST_F(HitProbe, WithTheHitStopOffTheClockRuns)
{
    Three(100, 250, 400);
    SM()->hitStopEnabled = false;
    Hit("22_MC_Combo_A_2");
    EXPECT_EQ(HealthOf("near"), 90);
    EXPECT_FLOAT_EQ(SM()->hitStopTimer, 0.05f);
    EXPECT_EQ(TimeScale(), 1.0);
}

TEST_F(HitProbe, AHitLandingAfterItsAttackEndedDoesNotLeaveTheClockStopped)
{
    Three(100, 250, 400);
    ASSERT_EQ(State(), "PlayerIdle");
    Hit("26_Up_Air");
    ASSERT_EQ(TimeScale(), 0.0);
    // No attack state gives the clock back; the hero's own limit does, after 0.15 s.
    engine.Step(5);
    EXPECT_EQ(TimeScale(), 0.0);
    ASSERT_TRUE(StepUntil([] { return TimeScale() == 1.0; }, 3));
    EXPECT_GT(SM()->hitStopTimer, 0.15f);
}

TEST_F(HitProbe, PressingJStrikesTheEnemyInFrontWithTheHerosOwnAnimation)
{
    LoadAndSettle(CombatRoom({Soldier(150, 100, "target")}));
    ASSERT_TRUE(PutInState("target", "EnemyStay"));
    engine.TapKey(SDL_SCANCODE_J);
    ASSERT_TRUE(StepUntilState("Combo1Attack1", 3));
    ASSERT_TRUE(StepUntil([&] { return HealthOf("target") < 100; }, 30));
    EXPECT_EQ(HealthOf("target"), 90);
    ASSERT_TRUE(StepUntil([&] { return StateOf("target") == "Hurt"; }, 10));
    // The press counted once for the developer key and once for the hit.
    EXPECT_EQ(Landed(), 2);
}

TEST_F(HitProbe, CreaturesLackingAPartAreStruckAsFarAsTheirPartsAllow)
{
    LoadAndSettle(CombatRoom({Without(Soldier(100, 100, "unmoved"), "Kiv::RigidBody"),
                              Without(Soldier(150, 100, "lifeless"), "Kiv::Health"),
                              Without(Soldier(200, 100, "mindless"), "Kiv::EnemySM")}));
    ASSERT_TRUE(PutInState("unmoved", "Dummy") && PutInState("lifeless", "Dummy"));
    Hit("2_MC_Combo_A");
    EXPECT_EQ(HealthOf("unmoved"), 90);
    EXPECT_FLOAT_EQ(PushOn("lifeless"), 10000.0f);
    // Without a machine there is nothing to hurt; the hit still counts.
    EXPECT_EQ(HealthOf("mindless"), 100);
    EXPECT_FLOAT_EQ(PushOn("mindless"), 10000.0f);
    EXPECT_EQ(Landed(), 2);
}

TEST_F(HitProbe, DoorsAndContainersInReachAreStruck)
{
    LoadAndSettle(CombatRoom(
        {Struck("DropeableContainer", 100).Add(Comp("Kiv::Sprite")).Add(Comp("Kiv::DropeableComp")),
         Struck("door", 200).Tag("Door").Add(Comp("Kiv::BreakableDoor")),
         Struck("plain_door", 250).Tag("Door")}));
    Hit("4_MC_Combo_AAA");
    GameObject* container = engine.Find("DropeableContainer");
    EXPECT_FALSE(container->GetComponent<Sprite>()->mbIsEnabled.value);
    EXPECT_TRUE(container->GetComponent<DropeableComp>()->HasDropped());
    EXPECT_TRUE(engine.Find("door")->GetComponent<BreakableDoor>()->IsCracked());
    EXPECT_EQ(Landed(), 0) << "only creatures count as landed hits";
}

TEST_F(HitProbe, TheChargedHitShakesTheLevelCamera)
{
    LoadAndSettle(CombatRoom({Obj("main_cam")
                                  .Add(SceneGen::Transform(0, 0, 10, 1, 1))
                                  .Add(Comp("Kiv::Camera"))
                                  .Add(Comp("Kiv::CameraLogic")),
                              Soldier(200, 100, "right")}));
    ASSERT_TRUE(PutInState("right", "Dummy"));
    ChargeOf(1.0f);
    Hit("5_AB_Combo_no_root_no_charge");
    EXPECT_GT(engine.Find("main_cam")->GetComponent<CameraLogic>()->ShakeFramesLeft(), 0);
    EXPECT_EQ(HealthOf("right"), 80);
}
