// The test fixture's controller input reaches the input manager the way a pad's does: buttons with
// their pressed and held states, both sticks with the dead zone, the triggers as buttons 15 and 16.
#include "engine/input/InputManager.hpp"
#include "support/EngineHarness.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Kiv;

TEST(ScriptedInput, PadButtonsGoDownAreHeldAndComeUp)
{
    // Each test starts an engine of its own, so no button or stick position carries over from the
    // test before.
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    InputManager* input = InputManager::Instance();

    engine.PressButton(SDL_CONTROLLER_BUTTON_A);
    engine.Step();
    EXPECT_TRUE(input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_A));
    // With no new press sent, a second frame turns the trigger off while the button stays held:
    // triggered lasts one frame, pressed lasts until the release.
    engine.Step();
    EXPECT_FALSE(input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(input->IsButtonPressed(SDL_CONTROLLER_BUTTON_A));
    engine.ReleaseButton(SDL_CONTROLLER_BUTTON_A);
    engine.Step();
    EXPECT_FALSE(input->IsButtonPressed(SDL_CONTROLLER_BUTTON_A));

    // The tap runs a frame itself, so the press is already seen here without a Step; the release
    // shows after the next one.
    engine.TapButton(SDL_CONTROLLER_BUTTON_X);
    EXPECT_TRUE(input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_X));
    engine.Step();
    EXPECT_FALSE(input->IsButtonPressed(SDL_CONTROLLER_BUTTON_X));

    // The first argument picks the left trigger, the second pulls or lets go. The right one is
    // checked too, so a mixed-up side would show.
    engine.PullTrigger(true, true);
    engine.Step();
    EXPECT_TRUE(input->IsButtonTriggered(InputManager::kLeftTrigger));
    EXPECT_FALSE(input->IsButtonPressed(InputManager::kRightTrigger));
    engine.PullTrigger(true, false);
    engine.Step();
    EXPECT_FALSE(input->IsButtonPressed(InputManager::kLeftTrigger));
}

TEST(ScriptedInput, SticksMoveWithTheDeadZone)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    InputManager* input = InputManager::Instance();

    engine.MoveStick(0.5f, -1.0f);
    // 0.2 of 32767 is about 6553, under the 8000 limit, so the second stick must read exactly
    // zero.
    engine.MoveStick(0.2f, 0.0f, 1); // inside the dead zone (8000 of 32767)
    engine.Step();
    // Half of 32767 is 16383.5, which a whole-numbered axis can't hold, hence the tolerance; full
    // deflection comes back exact.
    EXPECT_NEAR(input->sticks[0].x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(input->sticks[0].y, -1.0f);
    EXPECT_FLOAT_EQ(input->sticks[1].x, 0.0f);

    engine.MoveStick(0.0f, 0.0f);
    engine.Step();
    EXPECT_FLOAT_EQ(input->sticks[0].x, 0.0f);
}

TEST(ScriptedInput, StepWithRunsTheScriptBeforeEachFrame)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    InputManager* input = InputManager::Instance();
    std::vector<bool> held;
    // The script reads before it presses, so each reading shows the frame before. Frame 1 reads
    // false and presses, frame 2 reads true, frame 3 reads true and releases, and the reading
    // after the loop is false.
    engine.StepWith(4,
                    [&](int frame)
                    {
                        if (frame > 0) held.push_back(input->IsKeyPressed(SDL_SCANCODE_D));
                        if (frame == 1) engine.PressKey(SDL_SCANCODE_D);
                        if (frame == 3) engine.ReleaseKey(SDL_SCANCODE_D);
                    });
    held.push_back(input->IsKeyPressed(SDL_SCANCODE_D));
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, false}));
}
