/*
 * Feeds the input manager one frame at a time and checks the state it keeps for keys, sticks,
 * controller buttons, mouse and cursor. Device events travel through the real SDL queue and are
 * consumed by Update(), while the mouse position, cursor visibility and window size come from a
 * fake backend whose fields a test sets directly. The fixture replaces the singleton manager for
 * each test, so held keys and timers do not carry over. Order matters within a frame: push events
 * or change the fake first, call Update() once, then read the state.
 */
#include "engine/core/FrameRateController.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/input/InputManager.hpp"
#include "support/Probes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

namespace
{
// The mouse, cursor and window of a test: no display needed.
class FakeBackend : public InputBackend
{
public:
    void GetMouseState(int& x, int& y) override
    {
        x = mouseX;
        y = mouseY;
    }
    int ShowCursor(int toggle) override
    {
        // A negative toggle only queries, as SDL_QUERY does for SDL_ShowCursor; the return value
        // is the state after the call.
        if (toggle >= 0) shown = toggle;
        return shown;
    }
    void GetWindowSize(int& width, int& height) override
    {
        width = windowWidth;
        height = windowHeight;
    }
    int mouseX = 10, mouseY = 10, shown = 1, windowWidth = 1600, windowHeight = 900;
};

class Input : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InputManager::DestroyInstance();
        input = InputManager::Instance();
        // The raw pointer is taken before the move empties the unique_ptr, so tests can still
        // change the fake once it is handed over.
        auto fake = std::make_unique<FakeBackend>();
        backend = fake.get();
        input->SetBackend(std::move(fake));
        input->Initialize();
        // One Update() now lasts one second, which lets the cursor test count its timeout in
        // calls.
        FrameRateController::Instance()->frameTime = 1.0;
        // The SDL queue is shared by the whole process; anything still in it would be read by the
        // test's first Update().
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { InputManager::DestroyInstance(); }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static void Key(Uint32 type, int scancode)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        Push(e);
    }
    static void Axis(int axis, int value)
    {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        Push(e);
    }
    static void Button(Uint32 type, int button)
    {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = static_cast<Uint8>(button);
        Push(e);
    }

    InputManager* input = nullptr;
    FakeBackend* backend = nullptr;
};
} // namespace

TEST_F(Input, KeyStatesAcrossFrames)
{
    Key(SDL_KEYDOWN, SDL_SCANCODE_J);
    input->Update();
    EXPECT_TRUE(input->IsKeyTriggered(SDL_SCANCODE_J));
    Key(SDL_KEYDOWN, SDL_SCANCODE_J); // a repeat
    input->Update();
    EXPECT_FALSE(input->IsKeyTriggered(SDL_SCANCODE_J));
    EXPECT_TRUE(input->IsKeyPressed(SDL_SCANCODE_J));
    Key(SDL_KEYUP, SDL_SCANCODE_J);
    // Events apply in the order they were pushed, so the later key-up decides K's state for the
    // frame.
    Key(SDL_KEYDOWN, SDL_SCANCODE_K);
    Key(SDL_KEYUP, SDL_SCANCODE_K); // pressed and released within one frame
    // These two codes go down and are never released, yet neither may be reported as pressed.
    Key(SDL_KEYDOWN, 231);
    Key(SDL_KEYDOWN, 3);
    input->Update();
    EXPECT_FALSE(input->IsKeyPressed(SDL_SCANCODE_J));
    EXPECT_FALSE(input->IsKeyPressed(SDL_SCANCODE_K));
    EXPECT_FALSE(input->IsKeyPressed(231));
    EXPECT_FALSE(input->IsKeyPressed(3));
    EXPECT_FALSE(input->IsKeyTriggered(SDL_SCANCODE_F11)) << "never seen";
}

TEST_F(Input, SticksTriggersAndControllerButtons)
{
    // The dead zone ends at a magnitude of 8000: 7999 reads as 0, while 8000 passes unrescaled as
    // 8000 / 32767, about 0.244.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 7999);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 8000);
    // The negative extreme is divided by 32767 as well and not clamped, so it comes out slightly
    // below -1.
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    Axis(SDL_CONTROLLER_AXIS_RIGHTY, -8000);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8000);
    Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    Button(SDL_CONTROLLERBUTTONDOWN, 15); // an extra button (misc), not a trigger
    Button(SDL_CONTROLLERBUTTONDOWN, 16);
    input->Update();
    EXPECT_EQ(input->sticks[0].x, 0.0f);
    EXPECT_EQ(input->sticks[0].y, 8000.0f / 32767.0f);
    EXPECT_EQ(input->sticks[1].x, -32768.0f / 32767.0f);
    EXPECT_EQ(input->sticks[1].y, -8000.0f / 32767.0f);
    EXPECT_TRUE(input->IsButtonTriggered(InputManager::kLeftTrigger));
    EXPECT_FALSE(input->IsButtonPressed(InputManager::kRightTrigger));
    EXPECT_TRUE(input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_A));

    // One step under the threshold that pressed the trigger releases it again.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 7999);
    Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    input->Update();
    EXPECT_FALSE(input->IsButtonPressed(InputManager::kLeftTrigger));
    EXPECT_FALSE(input->IsButtonPressed(SDL_CONTROLLER_BUTTON_A));
}

TEST_F(Input, MouseButtonsWheelAndQuit)
{
    // The probe is declared before the container, so it is destroyed after the listeners that
    // point to it.
    KivTest::ProbeComp probe;
    ListenerContainer listeners;
    listeners.GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(&probe, &KivTest::ProbeComp::OnQuit);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    Push(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    Push(e);
    e.wheel.y = -3;
    Push(e);
    e.type = SDL_QUIT;
    Push(e);
    input->Update();
    // A press reads 2 in its own frame and 3 while held on; an untouched button reads 0.
    EXPECT_EQ(input->rightMouse, 2);
    EXPECT_EQ(input->leftMouse, 0);
    // Wheel events in one frame do not add up: 1 then -3 gives -3, not -2. A frame without any
    // resets it to 0.
    EXPECT_EQ(input->wheel, -3);
    EXPECT_EQ(probe.calls, 1);
    input->Update();
    EXPECT_EQ(input->rightMouse, 3);
    EXPECT_EQ(input->wheel, 0);
}

TEST_F(Input, CursorHidesAfterThreeSecondsStill)
{
    backend->mouseX = backend->mouseY = 0;
    input->Update();
    EXPECT_EQ(backend->shown, 0) << "the first frame at (0, 0) hides at once";
    // The frame of the move already uses up the first of the three seconds, so the cursor
    // disappears on the second still frame.
    backend->mouseX = 5;
    input->Update();
    EXPECT_EQ(backend->shown, 1);
    input->Update(); // 2 of the 3 seconds left
    EXPECT_EQ(backend->shown, 1);
    input->Update(); // the third second runs out
    EXPECT_EQ(backend->shown, 0);
}

TEST_F(Input, MouseToWorld)
{
    backend->mouseX = backend->mouseY = 0;
    glm::vec4 p = input->GetMouseWorldPosition(CameraView{});
    // The top-left pixel of a 1600 x 900 window lies half a window from the centre, and y flips
    // from down to up: (-800, 450).
    EXPECT_FLOAT_EQ(p.x, -800.0f);
    EXPECT_FLOAT_EQ(p.y, 450.0f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
    CameraView empty;
    empty.viewport = {0.5f, 0.5f, 0.0f, 0.0f};
    // Column 3 is the translation in glm's column-major layout, and its values are expected back
    // unnegated.
    empty.viewMatrix[3] = {7.0f, 8.0f, 0.0f, 1.0f};
    p = input->GetMouseWorldPosition(empty);
    EXPECT_FLOAT_EQ(p.x, 7.0f) << "a zero-sized viewport maps to the camera";
    EXPECT_FLOAT_EQ(p.y, 8.0f);
    // A window without size must not let a division by zero reach the result.
    backend->windowWidth = backend->windowHeight = 0;
    EXPECT_TRUE(std::isfinite(input->GetMouseWorldPosition(CameraView{}).x));
}

TEST_F(Input, ControllerHotPlug)
{
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    if (first < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(second, 0);
    input->Update();
    ASSERT_NE(input->controller, nullptr);
    SDL_Joystick* opened = SDL_GameControllerGetJoystick(input->controller);
    // The instance id is saved now because the joystick pointer may not be used once the
    // controller is closed.
    const SDL_JoystickID openedId = SDL_JoystickInstanceID(opened);
    SDL_JoystickDetachVirtual(first);
    input->Update();
    ASSERT_NE(input->controller, nullptr) << "the other controller takes over";
    EXPECT_TRUE(SDL_GameControllerGetAttached(input->controller));
    EXPECT_NE(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(input->controller)), openedId);
    // Detaching takes a device index, not an instance id, and indices close up after a removal, so
    // the remaining controller is now at 0.
    SDL_JoystickDetachVirtual(0);
    input->Update();
    EXPECT_EQ(input->controller, nullptr);
}
