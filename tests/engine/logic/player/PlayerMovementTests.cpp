// The hero's movement through scripted input on a running engine: standing and running, the walk
// push and its limit, jumps and the double jump, falling and landing, the air's decay, walls, the
// dash and the edge idle.
#include "HeroRig.hpp"

#include "engine/audio/Sound.hpp"

#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/player/PlayerMovementStates.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace HeroTest;

namespace
{
// The room is loaded but the hero has not settled yet, so the tests here first step until
// PlayerIdle before they press a key or read a speed.
class Movement : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
    }
    // Looks up the name of the animation on track 0 in the skeleton data and returns its index, so
    // tests can compare plain numbers: 0 while standing, 1 while running. An empty track gives -1,
    // which matches no real animation.
    int CurrentAnimation() const
    {
        KivSpine::TrackEntry* entry = Skeleton()->GetCurrent(0);
        return entry ? static_cast<int>(Skeleton()->GetSkeletonData()->findAnimationIndex(
                           entry->getAnimation()->getName()))
                     : -1;
    }
};
} // namespace

TEST_F(Movement, StandsIdleOnTheFloorAndRunsWhileAKeyIsHeld)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    EXPECT_NEAR(Position().y, 0.0f, 2.0f);
    EXPECT_EQ(CurrentAnimation(), 0);

    engine.PressKey(SDL_SCANCODE_D);
    ASSERT_TRUE(StepUntilState("PlayerMovement", 3));
    engine.Step(30);
    EXPECT_GT(Position().x, 300.0f);
    EXPECT_FALSE(SM()->FacingLeft());
    EXPECT_EQ(CurrentAnimation(), 1);

    engine.ReleaseKey(SDL_SCANCODE_D);
    // Idle may take up to 20 frames because the run has to drain first. The check after it wants
    // an exact zero, so a small leftover speed in PlayerIdle fails the test.
    ASSERT_TRUE(StepUntilState("PlayerIdle", 20));
    EXPECT_FLOAT_EQ(Velocity().x, 0.0f);
}

TEST_F(Movement, TheWalkPushStopsAtSevenHundredAgainstTheWalk)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // A stays held for the whole test, which gives the direct ApplyAirControl calls below their
    // direction: the push is to the left, hence subtracted in the expected values.
    engine.PressKey(SDL_SCANCODE_A);
    engine.Step();
    // ApplyAirControl is called here from outside the machine's own update, so the parts it works
    // on are refreshed first and the test ends early if one cannot be found.
    ASSERT_TRUE(SM()->RefreshParts());
    struct Case
    {
        float before;
        float after;
    };
    // The limit is tested on the speed read before the push: -650 still gets it, -750 does not.
    for (const Case& c : {Case{-650.0f, -650.0f - PlayerSM::kWalkPush}, Case{-750.0f, -750.0f},
                          Case{300.0f, 300.0f - PlayerSM::kWalkPush}})
    {
        // Each case writes its own starting speed, so no case inherits the result of the one
        // before. The push is applied whole and not clipped at 700: -650 becomes -650 minus the
        // full push. At 300 the hero still moves right, and the push works against that motion in
        // full.
        SM()->SetVelocity(glm::vec3(c.before, 0.0f, 0.0f));
        SM()->ApplyAirControl(SM()->Velocity());
        EXPECT_FLOAT_EQ(Velocity().x, c.after) << c.before;
        EXPECT_TRUE(SM()->FacingLeft());
    }
}

TEST_F(Movement, AJumpTakesOffStraightUpAndTheDoubleJumpIsTheLast)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    engine.PressKey(SDL_SCANCODE_D);
    engine.Step(20);
    // Without a real run at this point, the zero speed expected after the take-off would prove
    // nothing.
    ASSERT_GT(Velocity().x, 500.0f);
    // State is read straight after the tap with no Step between, so the tap itself has to advance
    // the engine. D stays down through the whole test and supplies the air control checked four
    // frames later.
    engine.TapKey(SDL_SCANCODE_SPACE);
    ASSERT_EQ(State(), "PlayerJump");
    EXPECT_FLOAT_EQ(Velocity().x, 0.0f) << "the take-off zeroes the run";
    EXPECT_EQ(SM()->jumpCount, 1);
    engine.Step(4);
    EXPECT_GT(Velocity().x, 0.0f) << "the air control brings speed back";

    engine.TapKey(SDL_SCANCODE_SPACE);
    engine.Step();
    ASSERT_EQ(State(), "SecondJump");
    EXPECT_EQ(SM()->jumpCount, 2);
    // Air follows once the second jump's rise is over. From here on jumpCount is 2, so neither
    // input below may start another jump.
    ASSERT_TRUE(StepUntilState("Air", 60));
    const float fallingAt = Position().y;
    engine.TapKey(SDL_SCANCODE_SPACE);
    engine.PressButton(SDL_CONTROLLER_BUTTON_A);
    engine.Step(2);
    EXPECT_EQ(State(), "Air") << "no third jump, neither from Space nor from the pad";
    // Still being in Air is not enough: the height must also have dropped, which shows that the
    // extra presses gave no lift.
    EXPECT_LT(Position().y, fallingAt);
    // D is still held, so the landing leads to PlayerMovement and not to PlayerIdle. Being back on
    // the ground also returns both jumps by clearing jumpCount.
    ASSERT_TRUE(StepUntilState("PlayerMovement", 120));
    EXPECT_EQ(SM()->jumpCount, 0);
}

TEST_F(Movement, FromTheAirAFirstJumpLeavesTheSecond)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // Lifting the hero by hand reaches Air without passing through PlayerJump, so no jump has been
    // counted yet. The count is then set to 1 to stand for a first jump already spent, and Space
    // must give SecondJump.
    Transform()->Local().position.y = 600.0f;
    ASSERT_TRUE(StepUntilState("Air", 5));
    SM()->jumpCount = 1;
    engine.TapKey(SDL_SCANCODE_SPACE);
    engine.Step();
    EXPECT_EQ(State(), "SecondJump");
}

TEST_F(Movement, InTheAirTheSpeedDecaysOnlyWithoutADirection)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // High enough that the hero is still falling during both measurements; a landing would change
    // the state and with it the rule for the speed.
    Transform()->Local().position.y = 1500.0f;
    ASSERT_TRUE(StepUntilState("Air", 5));
    // Written straight to the body, past the state machine, so the next frame starts from a known
    // 500. Without a key it should end at 500 * 0.9 * 0.99 = 445.5.
    Body()->mVelocity.value.x = 500.0f;
    engine.Step();
    // 10 % in the state, then the body's own drag of 1 %.
    EXPECT_NEAR(Velocity().x, 500.0f * 0.9f * 0.99f, 0.01f);

    engine.PressKey(SDL_SCANCODE_D);
    // Set back to 500 so both halves start equal. With D held the 10 % decay is skipped, and the
    // walk push is added before the body's drag.
    Body()->mVelocity.value.x = 500.0f;
    engine.Step();
    EXPECT_NEAR(Velocity().x, (500.0f + PlayerSM::kWalkPush) * 0.99f, 0.01f);
}

namespace
{
// The hero on the floor next to other scenery, idle and ready to dash.
class Scenery : public HeroFixture
{
protected:
    // With floor set to false the room has no ground of its own, so the objects passed in must
    // hold the hero up or the wait for PlayerIdle fails. The return type has to stay void because
    // ASSERT_TRUE leaves through a plain return, which ends this helper and not the calling test.
    void LoadWith(json objects, float heroX = 0.0f, bool floor = true)
    {
        Load(RoomScene(std::move(objects), heroX, floor));
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
        // dashCooldown counts the time since the last dash and grows each frame, so a large value
        // means ready. Zero would mean that a dash has just ended.
        SM()->dashCooldown = 2.0f;
    }
};
} // namespace

TEST_F(Scenery, ADashFortyUnitsFromAWallStopsAtOnce)
{
    // Hero 60 wide at x = 0 and a wall 100 wide whose face is 40 beyond the hero's: 40 < 30 + 50 + 50.
    LoadWith({SceneGen::WallBlock("wall", 120, 100, 100, 200)});
    engine.TapKey(SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(State(), "PlayerDash");
    engine.Step();
    EXPECT_EQ(State(), "PlayerMovement");
    EXPECT_NEAR(Position().x, 0.0f, 1.0f);
}

TEST_F(Scenery, ADashCoversItsDistancePerSecondAndIsInvulnerable)
{
    // The wall's near face is at 1200 - 50 = 1150, far beyond the 396 units of the dash, so the
    // dash ends by its time and not by the wall.
    LoadWith({SceneGen::WallBlock("wall", 1200, 100, 100, 200)});
    engine.TapKey(SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(State(), "PlayerDash");
    EXPECT_TRUE(SM()->invulnerable);
    ASSERT_TRUE(StepUntil([&] { return State() != "PlayerDash"; }, 30));
    // 2200 a second for 0.18 s, stepped in frames.
    EXPECT_NEAR(Position().x, 2200.0f * 0.18f, 40.0f);
    EXPECT_EQ(State(), "PlayerMovement");
    EXPECT_FALSE(SM()->invulnerable);
    EXPECT_FLOAT_EQ(SM()->dashCooldown, 1.0f / 60.0f) << "restarted by the dash's exit";
}

TEST_F(Scenery, ADashOverAPitGoesOnUntilAFloorShowsBelow)
{
    // Blocks are given by centre and size. The ledge spans -1050 to 50 and the far floor starts at
    // 1500 - 700 = 800, both with their top at 0, which leaves a pit 750 wide that one dash of 396
    // cannot cross.
    LoadWith({SceneGen::SolidBlock("ledge", -500, -100, 1100, 200),
              SceneGen::SolidBlock("far", 1500, -100, 1400, 200)},
             0.0f, false);
    engine.TapKey(SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(State(), "PlayerDash");
    engine.Step(15); // 0.25 s: past the dash's time, over the pit
    EXPECT_EQ(State(), "PlayerDash");
    EXPECT_GT(Position().x, 500.0f);
    // Put back level every update; gravity only pulls it down between two.
    EXPECT_GT(Position().y, -40.0f);
    ASSERT_TRUE(StepUntil([&] { return State() != "PlayerDash"; }, 30));
    EXPECT_EQ(State(), "PlayerMovement");
    // The dash may end as soon as the hero's leading side is over the far floor: its centre is
    // then at 800 less half its width of 60, so 770.
    EXPECT_GE(Position().x, 800.0f - 30.0f);
}

TEST_F(Scenery, AnEndlessDashOverAPitFallsAfterHalfASecondMore)
{
    LoadWith({SceneGen::SolidBlock("ledge", -500, -100, 1100, 200)}, 0.0f, false);
    engine.TapKey(SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(State(), "PlayerDash");
    int frames = 0;
    // The comma expression counts one frame per poll before it tests the state. The count is
    // turned into seconds below, with two frames of tolerance for where the limits fall between
    // steps.
    ASSERT_TRUE(StepUntil([&] { return ++frames, State() != "PlayerDash"; }, 120));
    EXPECT_EQ(State(), "Air");
    EXPECT_NEAR(frames / 60.0f, 0.18f + PlayerDash::kOverrunLimit, 2.0f / 60.0f);
}

TEST_F(Scenery, OnAWallTheHeroHangsStillThenSlidesWithTheSlideSound)
{
    LoadWith({SceneGen::WallBlock("wall", 400, 800, 100, 1600)});
    // The wall's left face is at 350 and the hero's right side at 330, so holding D closes a gap
    // of 20 in mid-air, well above the floor.
    Transform()->Local().position = glm::vec3(300.0f, 500.0f, 1.5f);
    engine.PressKey(SDL_SCANCODE_D);
    ASSERT_TRUE(StepUntilState("WallJump", 30));
    // Letting go of the key must not loosen the hero: the hold depends on the countdown, not on
    // the input.
    engine.ReleaseKey(SDL_SCANCODE_D);
    engine.Step();
    const WallJump* wall = SM()->GetState<WallJump>();
    Sound* slide = SM()->SelectSound(WallJump::kSlideSound);
    ASSERT_NE(slide, nullptr);
    const float stuckAt = Position().y;
    engine.Step(10);
    EXPECT_EQ(State(), "WallJump");
    EXPECT_FLOAT_EQ(Position().y, stuckAt) << "stuck while the countdown lasts";
    EXPECT_EQ(Body()->mGravity.value, glm::vec3(0.0f));
    EXPECT_TRUE(slide->paused);
    EXPECT_GT(wall->stickCountdown, 0.0f);

    ASSERT_TRUE(StepUntil([&] { return wall->stickCountdown <= 0.0f; }, 20));
    // A few frames of sliding let gravity come back and the speed build up, so the single step
    // measured next follows the steady slide rule.
    engine.Step(3);
    const float v0 = Velocity().y;
    engine.Step();
    EXPECT_LT(Position().y, stuckAt);
    EXPECT_FALSE(slide->paused);
    EXPECT_EQ(Body()->mGravity.value, glm::vec3(0.0f, PlayerSM::kGravityY, 0.0f));
    // Each frame: gravity, the body's drag, then the slide's 0.9 on the next update.
    EXPECT_NEAR(Velocity().y, (v0 * 0.9f + PlayerSM::kGravityY / 60.0f) * 0.99f, 1.0f);

    engine.TapKey(SDL_SCANCODE_SPACE);
    EXPECT_EQ(State(), "WallJumpAir");
    EXPECT_TRUE(SM()->FacingLeft()) << "turned away from the wall";
    EXPECT_LT(Velocity().x, 0.0f);
    EXPECT_GT(Velocity().y, 0.0f);
    EXPECT_TRUE(slide->paused) << "the exit silences the slide";
}

TEST_F(Scenery, AtAnEdgeWithOneFootOffTheGroundTheHeroIdlesTeetering)
{
    // The floor ends at x = 10: the left foot stands on it, the right one over nothing.
    LoadWith({SceneGen::SolidBlock("edge", -990, -100, 2000, 200)}, 0.0f, false);
    EXPECT_EQ(SM()->idleAnimation, 21u);
    const std::string playing = Skeleton()->GetCurrent(0)->getAnimation()->getName();
    EXPECT_EQ(playing, "21_MC_Edge_Idle");

    // At -200 both feet are over the block again. One step must bring the normal idle back without
    // leaving PlayerIdle, so the choice is made anew during the state and not just on entry.
    Transform()->Local().position.x = -200.0f;
    engine.Step();
    EXPECT_EQ(SM()->idleAnimation, 0u);
}

TEST_F(Movement, ThePadWalksWithTheStickAndJumpsWithA)
{
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    engine.MoveStick(-0.5f, 0.0f);
    engine.Step();
    ASSERT_EQ(State(), "PlayerMovement");
    // The first step entered the walk, so the second one measures a single plain update. The push
    // of -240 and the drag of +240 cancel here, which leaves the earlier speed times 0.99.
    const float before = Velocity().x;
    engine.Step();
    EXPECT_TRUE(SM()->FacingLeft());
    // Half the stick pushes half a key's worth, then the drag and the body's 1 %.
    EXPECT_NEAR(Velocity().x, (before - 0.5f * 30000.0f * 0.016f + 240.0f) * 0.99f, 1.0f);
    engine.MoveStick(0.0f, 0.0f);
    ASSERT_TRUE(StepUntilState("PlayerIdle", 30));
    engine.TapButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(State(), "PlayerJump");
}
