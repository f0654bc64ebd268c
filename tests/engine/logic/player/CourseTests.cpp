// The shipped movement course, played the way a person plays it: a run across it with jumps over
// the pit, onto the step and up onto the ledge; a fall into the water; a death after touching the
// checkpoint.
#include "HeroRig.hpp"

#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace HeroTest;

namespace
{
// Plays the real course on the shipped resources, driving the hero mainly by keys and judging it
// by position, state and health. The fixture clears the hero's progress before the load and after
// the test, because it would otherwise carry over. Tests hold or tap keys, step until a condition
// holds or the frames run out, then compare where the hero stands. A death brings a new hero
// object, so Player() looks it up afresh on each call.
KivTest::HarnessOptions GameContent()
{
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources", "DefaultEngineResources.json"};
    return options;
}

class Course : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetHeroProgress();
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(Scene::Instance()->Load("hero_course"));
        game.Step();
    }
    GameObject* Player() const { return game.Find("Player"); }
    glm::vec3 At() const { return Player()->GetComponent<TransformComp>()->Local().position; }
    std::string Now() const { return Player()->GetComponent<PlayerSM>()->CurrentStateName(); }
    bool OnGround() const { return Now() == "PlayerMovement" || Now() == "PlayerIdle"; }
    // The condition is tested before each step and again after the loop, so one that already holds
    // costs no frame and one reached on the last frame still counts. It can run twice on the same
    // state, so it must not change anything.
    bool StepUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames && !done(); ++frame)
            game.Step();
        return done();
    }
    void TearDown() override { ResetHeroProgress(); }

    KivTest::EngineHarness game{GameContent()};
};
} // namespace

TEST_F(Course, AScriptedRunCrossesItToTheFarEnd)
{
    // Hold D; jump before the pit, before the step and from the step up to the ledge.
    const float takeOffs[] = {-560.0f, 90.0f, 430.0f};
    std::size_t next = 0;
    bool jumping = false;
    game.PressKey(SDL_SCANCODE_D);
    game.StepWith(600,
                  [&](int)
                  {
                      // The key is let go on the callback after the press, so a jump is a short
                      // tap and the next take-off gets a fresh press.
                      if (jumping)
                      {
                          game.ReleaseKey(SDL_SCANCODE_SPACE);
                          jumping = false;
                      }
                      else if (next < std::size(takeOffs) && At().x > takeOffs[next] && OnGround())
                      {
                          // The index is tested before it is used, so nothing is read past the
                          // third take-off. Waiting for a ground state keeps a press in mid-air
                          // from using up a take-off.
                          game.PressKey(SDL_SCANCODE_SPACE);
                          jumping = true;
                          ++next;
                      }
                  });
    EXPECT_EQ(next, std::size(takeOffs));
    EXPECT_GT(At().x, 1150.0f) << "at the goal, against the right edge";
    EXPECT_NEAR(At().y, 0.0f, 2.0f) << "on top of the ledge";
    EXPECT_EQ(Player()->GetComponent<Health>()->Health_creature.value, 200);
}

TEST_F(Course, FallingIntoTheWaterBringsTheHeroBackBeforeThePit)
{
    game.PressKey(SDL_SCANCODE_D);
    ASSERT_TRUE(StepUntil([&] { return At().y < -560.0f; }, 200)) << "walked off into the pit";
    // Let go before the hero is put back, or it would walk on from there and not be found at x =
    // -450.
    game.ReleaseKey(SDL_SCANCODE_D);
    ASSERT_TRUE(StepUntil([&] { return At().x < -400.0f && At().y > -510.0f; }, 120));
    EXPECT_NEAR(At().x, -450.0f, 1.0f);
}

TEST_F(Course, AfterTheCheckpointADeathComesBackToIt)
{
    game.PressKey(SDL_SCANCODE_D);
    ASSERT_TRUE(StepUntil([&] { return At().x > -950.0f; }, 120));
    game.ReleaseKey(SDL_SCANCODE_D);
    game.TapKey(SDL_SCANCODE_B);
    std::string scene;
    glm::vec3 saved(0.0f);
    ReadRespawnPoint(scene, saved);
    ASSERT_EQ(scene, "hero_course");
    ASSERT_GT(saved.x, -1000.0f);

    Player()->GetComponent<Health>()->TakeDamage(500);
    // Kept as an address to compare with and not used after the death. 500 damage against 200
    // health kills in one hit, but the new hero appears only some frames later, hence the wait.
    GameObject* dying = Player();
    ASSERT_TRUE(StepUntil([&] { return Player() != dying; }, 300));
    game.Step();
    EXPECT_NEAR(At().x, saved.x, 1.0f);
    EXPECT_EQ(Player()->GetComponent<Health>()->Health_creature.value, 200);
}
