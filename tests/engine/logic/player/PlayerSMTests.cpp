// PlayerSM on a running engine: what it builds, the timers and flags it keeps, the meter on the
// HUD, the hit-stop it gives back itself, the respawn placement, and a hero missing a part.
#include "HeroRig.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/PlayerAttackStates.hpp"
#include "engine/logic/player/PlayerForcedStates.hpp"
#include "engine/logic/player/PlayerMovementStates.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <SDL.h>
#include <gmock/gmock.h>

using namespace Kiv;
using namespace HeroTest;

namespace
{
class HeroMachine : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
    }
};

// Keeps the order in which the machine holds its states, so a comparison with ElementsAre checks
// order and number as well as names.
std::vector<std::string> StateNames(const StateMachine& machine)
{
    std::vector<std::string> names;
    for (const State* state : machine.GetStates())
        names.push_back(state->GetName());
    return names;
}
} // namespace

// Runs on its own engine without a scene, so the values seen are those of a freshly made component
// and not the tuning a scene file would load into it.
TEST(PlayerSMComponent, IsMadeByTheFactoryWithItsDefaults)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    // The factory returns a bare pointer that the test has to free, so it is wrapped at once and
    // survives an early exit from a failed ASSERT.
    std::unique_ptr<IComp> made(Factory::Instance()->Create("Kiv::PlayerSM"));
    auto* player = dynamic_cast<PlayerSM*>(made.get());
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->Invincibility_goes_until_this_time.value, 2.0f);
    EXPECT_DOUBLE_EQ(player->transparency_period.value, 0.5);
    EXPECT_FLOAT_EQ(player->PJYForce.value, 0.0f);
    EXPECT_EQ(player->Damage_dealt.value, 0);
    json saved;
    player->ToJson(saved);
    // Counts the entries written to JSON. Adding or removing a saved property changes this number,
    // and the test has to change with it.
    EXPECT_EQ(saved.size(), 39u);
}

TEST_F(HeroMachine, BuildsEveryStateInOrderAndTheFlicker)
{
    // The list is exact: a state that is added, removed or moved fails here. The variants of the
    // first light attack stand directly after it.
    EXPECT_THAT(StateNames(*SM()->MainMachine()),
                ::testing::ElementsAre(
                    "PlayerMovement", "PlayerJump", "SecondJump", "WallJump", "PlayerDash", "Combo1Attack1",
                    "Combo1Attack1N2", "Combo1Attack1N3", "Combo1Attack1N4", "Combo1Attack2", "Combo1Attack3",
                    "Combo2Attack2", "Combo2Attack2Release", "AttackOnAir", "PlayerIdle", "Hurt", "Air",
                    "WallJumpAir", "Landing", "Lerp", "Death", "Praying", "ChangeDirection", "EndingAttack",
                    "Parabola", "SmashDown", "AttackOnAir2"));
    EXPECT_EQ(SM()->MainMachine()->GetInitialState()->GetName(), "PlayerMovement");
    EXPECT_THAT(StateNames(*SM()->FlickerMachine()), ::testing::ElementsAre("PlayerFlickering"));
    EXPECT_EQ(SM()->Damage_dealt.value, 10) << "forced whatever the scene stores";
    // The tuning reached the states; the light-combo openings share their exit timer.
    EXPECT_FLOAT_EQ(SM()->GetState<PlayerJump>()->PJYForce, 2100.0f);
    EXPECT_FLOAT_EQ(SM()->GetState("Combo1Attack1N3")->GetDuration(), 0.25f);
    EXPECT_FLOAT_EQ(SM()->GetState("Hurt")->GetDuration(), 0.35f);
    // These look past the names: a state registered under the right name but with the wrong class
    // would pass the list above and fail here.
    EXPECT_NE(SM()->GetState<PlayerForcedLerp>(), nullptr);
    EXPECT_NE(SM()->GetState<PlayerForcedParabola>(), nullptr);
    EXPECT_NE(dynamic_cast<PlayerPray*>(SM()->GetState("Praying")), nullptr);
}

TEST_F(HeroMachine, TheMeterShowsItsStageOnTheHud)
{
    // Replaces the scene from SetUp with one that also holds an object named ComboCounter, whose
    // sprite the hero's machine updates.
    Load(RoomScene({SceneGen::Obj("ComboCounter").Add(SceneGen::Comp("Kiv::Sprite"))}));
    auto* sprite = engine.Find("ComboCounter")->GetComponent<Sprite>();
    EXPECT_EQ(sprite->mFilename.value, "Resources/Sprites/HUD/Stage4.png") << "the meter starts at 30";
    // Both ends of each band are tried: zero or less is stage 0, 1 to 9 stage 1, 10 to 19 stage 2,
    // 20 to 29 stage 3, and 30 upwards stage 4.
    for (const auto& [meter, stage] : std::vector<std::pair<int, int>>{
             {0, 0}, {-3, 0}, {1, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {29, 3}, {30, 4}, {75, 4}})
    {
        SM()->specialMeter = meter;
        engine.Step();
        EXPECT_EQ(sprite->mFilename.value, "Resources/Sprites/HUD/Stage" + std::to_string(stage) + ".png")
            << meter;
        // The stored value is the raw meter, not the stage and not clamped: -3 and 75 are carried
        // over as they are.
        EXPECT_EQ(PlayerProgress::specialMeter, meter);
    }
}

TEST_F(HeroMachine, TheMeterIsCarriedIntoTheNextScene)
{
    SM()->specialMeter = 12;
    // The meter is copied to PlayerProgress during an update. Without this step the new scene
    // would start from the older value.
    engine.Step();
    Load(RoomScene());
    EXPECT_EQ(SM()->specialMeter, 12);
}

TEST_F(HeroMachine, TheProtectionEndsAtItsLimitExceptInThreeStates)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    SM()->postHurt = SM()->invulnerable = true;
    SM()->invulnerabilityTimer = 0.0f;
    // 118 frames are about 1.97 s, just short of the limit of 2 s; the flags must then drop within
    // the next four frames.
    engine.Step(118);
    EXPECT_TRUE(SM()->postHurt);
    ASSERT_TRUE(StepUntil([&] { return !SM()->postHurt; }, 4));
    EXPECT_FALSE(SM()->invulnerable);
    EXPECT_GE(SM()->invulnerabilityTimer, 2.0f);

    // In the ending attack (3.5 s long) the flags outlast the limit, and clear once it is over.
    SM()->specialMeter = 30;
    Force("EndingAttack");
    ASSERT_EQ(State(), "EndingAttack");
    SM()->postHurt = true;
    // Already far past the limit of 2 s, so nothing but the state can be holding the flags.
    // invulnerable was cleared above and is not set again by the test, so the attack has to raise
    // it itself.
    SM()->invulnerabilityTimer = 5.0f;
    engine.Step(60);
    EXPECT_TRUE(SM()->postHurt);
    EXPECT_TRUE(SM()->invulnerable);
    // 240 frames are 4 s, enough for an attack of 3.5 s. The extra step afterwards gives the
    // machine one update outside the attack in which to clear the flags.
    ASSERT_TRUE(StepUntil([&] { return State() != "EndingAttack"; }, 240));
    engine.Step();
    EXPECT_FALSE(SM()->postHurt);
}

TEST_F(HeroMachine, AHitStopNoAttackGivesBackIsReleasedAfterItsTime)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // No attack is running that could end the stop, so the machine has to do it. Its timer must
    // keep counting while the time scale is 0, or the game would stay frozen.
    SM()->StartHitStop();
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.0);
    EXPECT_FLOAT_EQ(SM()->hitStopTimer, 0.05f);
    engine.Step(6); // 0.05 + 0.1
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.0);
    engine.Step();
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);

    // With the hit-stop switched off a hit only restarts the timer.
    SM()->hitStopEnabled = false;
    SM()->StartHitStop();
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);
    EXPECT_FLOAT_EQ(SM()->hitStopTimer, 0.05f);

    // A time scale set to 0 by someone else (the pause menu) is left alone.
    FrameRateController::Instance()->timeScale = 0.0;
    // Twenty frames are well past the release time tested above. The machine may restore the time
    // scale just for a stop it started itself.
    engine.Step(20);
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.0);
}

TEST_F(HeroMachine, ALightAttackFromStandingComesBackToIdle)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    engine.Step(60); // the combo's cooldown
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(State(), "Combo1Attack1");
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // The first attack has already queued its next variant, so another opening attack would play
    // Combo1Attack1N2.
    EXPECT_EQ(SM()->queuedComboState, SM()->GetState("Combo1Attack1N2"));
}

TEST_F(HeroMachine, AfterADeathTheNextSceneStartsTheHeroAtTheRespawnPoint)
{
    // The point and the flag must both be in place before Load, because the hero reads them in its
    // first update, and that has run by the time Load returns. The flag is cleared when used, so a
    // later scene does not move the hero again.
    ASSERT_TRUE(WriteRespawnPoint("room", glm::vec3(640.0f, 300.0f, 1.5f)));
    PlayerProgress::respawnPending = true;
    Load(RoomScene());
    EXPECT_FALSE(PlayerProgress::respawnPending);
    EXPECT_NEAR(Position().x, 640.0f, 0.5f) << "placed in its first update, wherever the file put it";
}

namespace
{
// The parameter is the type name of the component left out of the hero.
class MissingPart : public HeroFixture, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(MissingPart, IsReportedOnceAndTheHeroStandsStill)
{
    ::testing::internal::CaptureStdout();
    Load(SceneGen::Scene("room", {SceneGen::Space("Main", 1, {Floor().Json(), HeroWithout(GetParam())})}));
    // A complete hero would run and jump on these inputs, so they give the incomplete one a chance
    // to act or crash.
    engine.PressKey(SDL_SCANCODE_D);
    engine.TapKey(SDL_SCANCODE_SPACE);
    engine.Step(30);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // An empty name means that no state was ever entered.
    EXPECT_EQ(State(), "");
    std::size_t reports = 0;
    // Counts the reports by their prefix, moving one character past each find. Over 30 frames a
    // report made in each update would be counted many times.
    for (std::size_t at = printed.find("PlayerSM: "); at != std::string::npos;
         at = printed.find("PlayerSM: ", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << printed;
}

INSTANTIATE_TEST_SUITE_P(EachPart, MissingPart,
                         ::testing::Values("Kiv::RigidBody", "Kiv::AABBCollision", "Kiv::SpineSkeletonComp",
                                           "Kiv::TransformComp"));
