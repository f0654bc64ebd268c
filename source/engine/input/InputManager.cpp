/*
 * Polls SDL once per Update and turns its events into states that hold until the next one.
 * HandleEvent writes 1 for a press and 0 for a release; once the queue is empty Advance moves 1 to
 * 2 and 2 to 3, so a press reads 2 for one frame and 3 while held. The controller is re-checked
 * and the cursor timer run before polling. Mouse position, cursor and window size go through the
 * replaceable back-end, while events and controllers use SDL directly.
 */
#include "engine/input/InputManager.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Platform.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/gfx/components/Camera.hpp"

#include <cstring>
#include <iostream>

namespace Kiv
{
namespace
{
class SdlInputBackend : public InputBackend
{
public:
    // Holds the address of the manager's mWindow, so a window set later, or cleared, is seen
    // without replacing the back-end.
    explicit SdlInputBackend(SDL_Window** window) : mWindow(window) {}
    void GetMouseState(int& x, int& y) override { SDL_GetMouseState(&x, &y); }
    // SDL's cursor calls need its video subsystem: headless runs have none, and one started after a
    // windowed run in the same process would read what SDL_Quit left behind.
    int ShowCursor(int toggle) override { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_ShowCursor(toggle) : 0; }
    void GetWindowSize(int& width, int& height) override
    {
        // Zero is the answer while no window is set; GetMouseWorldPosition then falls back to the
        // camera's centre.
        width = height = 0;
        if (*mWindow) SDL_GetWindowSize(*mWindow, &width, &height);
    }

private:
    SDL_Window** mWindow;
};

// Controller names may be missing; two missing names count as the same controller.
bool SameName(const char* a, const char* b)
{
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

constexpr int kFirstKey = 4;
constexpr int kLastKey = 230;
// SDL numbers its extra controller buttons (misc, paddles, touchpad) from 15 up; those numbers
// belong to the two triggers here, which only the trigger axes drive.
constexpr int kControllerButtons = 15;
} // namespace

InputManager::InputManager() : mBackend(std::make_unique<SdlInputBackend>(&mWindow)) {}

void InputManager::SetWindow(SDL_Window* window)
{
    mWindow = window;
}

bool InputManager::Initialize()
{
    Platform::SystemLibraryAllocations systemLibraries;
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0)
    {
        std::cout << "Could not initialize SDL Controller Input: " << SDL_GetError() << std::endl;
    }
    else
    {
        SDL_GameControllerEventState(SDL_ENABLE);
        const int index = FirstGameController();
        if (index >= 0)
        {
            controller = SDL_GameControllerOpen(index);
            if (!controller)
                std::cout << "Could not open controller " << index << "for use " << SDL_GetError()
                          << std::endl;
        }
    }
    leftMouse = rightMouse = middleMouse = 0;
    // Sized even without a controller, so readers of elements 0 and 1 find both; values already
    // there survive a second call.
    if (sticks.empty()) sticks.assign(2, glm::vec3(0.0f));
    return true;
}

int InputManager::FirstGameController()
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_IsGameController(i)) return i;
    return -1;
}

void InputManager::OpenController(int index)
{
    // Opening the device that is already open hands back the same handle with one more reference,
    // so closing the old handle afterwards is right in both cases.
    SDL_GameController* opened = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
    if (controller) SDL_GameControllerClose(controller);
    controller = opened;
}

void InputManager::CheckController()
{
    const int index = FirstGameController();
    if (index < 0) return;
    // Runs on each Update, so a matching name means keep the handle; only a first controller with
    // a different name is opened. An index below 0 leaves the closing to the removal event.
    if (controller && SameName(SDL_GameControllerNameForIndex(index), SDL_GameControllerName(controller)))
        return;
    OpenController(index);
}

void InputManager::UpdateCursor()
{
    int x = 0;
    int y = 0;
    mBackend->GetMouseState(x, y);
    if (x != mLastMouseX || y != mLastMouseY)
    {
        mLastMouseX = x;
        mLastMouseY = y;
        // A move in either direction restarts the full time: at 0.02 s a frame the cursor hides
        // about 150 frames after the last move.
        mCursorTimer = 3.0f;
    }
    if (mCursorTimer > 0.0f)
    {
        if (mBackend->ShowCursor(-1) != 1) mBackend->ShowCursor(1);
        mCursorTimer -= static_cast<float>(FrameRateController::Instance()->frameTime);
    }
    // Not an else: the frame whose subtraction reaches zero also hides the cursor.
    if (mCursorTimer <= 0.0f && mBackend->ShowCursor(-1) == 1)
    {
        mBackend->ShowCursor(0);
        mCursorTimer = 0.0f;
    }
}

void InputManager::Update()
{
    CheckController();
    UpdateCursor();
    // Cleared before polling because no event reports a wheel at rest; otherwise the last amount
    // would repeat each frame.
    wheel = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (mObserver) mObserver(event);
        HandleEvent(event);
    }
    // Must follow the polling: advancing first would leave a new press at 1, which the queries do
    // not accept, until the next Update.
    for (auto& [key, state] : mKeyStates)
        state = Advance(state);
    for (auto& [button, state] : mButtonStates)
        state = Advance(state);
    leftMouse = Advance(leftMouse);
    rightMouse = Advance(rightMouse);
    middleMouse = Advance(middleMouse);
}

void InputManager::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
    {
        auto quit = std::make_unique<Kiv_QuitGameEvent>();
        SystemEventDispatcher::Instance()->Dispatch(*quit);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int code = event.key.keysym.scancode;
        if (code < kFirstKey || code > kLastKey) break;
        KeyState& state = mKeyStates[static_cast<std::uint8_t>(code)];
        if (event.type == SDL_KEYUP)
            state = 0;
        else if (state == 0)
            state = 1; // repeats change nothing
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const KeyState value = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        if (event.button.button == SDL_BUTTON_LEFT)
            leftMouse = value;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            rightMouse = value;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            middleMouse = value;
        break;
    }
    case SDL_MOUSEWHEEL:
        wheel = event.wheel.y;
        break;
    case SDL_CONTROLLERAXISMOTION:
        HandleAxis(event.caxis.axis, event.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        if (event.cbutton.button >= kControllerButtons) break;
        KeyState& state = mButtonStates[event.cbutton.button];
        if (event.type == SDL_CONTROLLERBUTTONUP)
            state = 0;
        else if (state == 0)
            state = 1;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (!controller) OpenController(FirstGameController());
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Runs whichever controller was removed: the first one left is opened, or with none left
        // the handle is closed and set to null.
        OpenController(FirstGameController());
        break;
    default:
        break;
    }
}

void InputManager::HandleAxis(std::uint8_t axis, std::int16_t value)
{
    if (sticks.size() < 2) return; // before Initialize there are no sticks to write
    const int magnitude = value == -32768 ? 32767 : (value < 0 ? -value : value);
    // Below 8000 the axis reads 0; at 8000 it jumps to 8000 / 32767, about 0.24, as the rest of
    // the range is not rescaled. -32768 gives slightly under -1.
    const float scaled = magnitude < kDeadZone ? 0.0f : static_cast<float>(value) / 32767.0f;
    switch (axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        sticks[0].x = scaled;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        sticks[0].y = scaled;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        sticks[1].x = scaled;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        sticks[1].y = scaled;
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    {
        KeyState& state =
            mButtonStates[axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? kLeftTrigger : kRightTrigger];
        // Triggers use the dead zone as their press threshold and then act as buttons; movement
        // while pressed leaves the state alone, so it can advance to 3.
        if (magnitude < kDeadZone)
            state = 0;
        else if (state == 0)
            state = 1;
        break;
    }
    default:
        break;
    }
}

glm::vec4 InputManager::GetMouseWorldPosition(const CameraView& camera)
{
    int mx = 0;
    int my = 0;
    int width = 0;
    int height = 0;
    mBackend->GetMouseState(mx, my);
    mBackend->GetWindowSize(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const glm::vec4& vp = camera.viewport;
    const float spanX = w * vp.z;
    const float spanY = h * vp.w;
    const float u = spanX != 0.0f ? (static_cast<float>(mx) - w * vp.x) / spanX : 0.5f;
    // Mouse y grows downwards but viewport y upwards, so v is measured up from the viewport's
    // bottom edge. In a 1600 x 900 window with a full viewport, the mouse at (1200, 225) gives u =
    // 0.75 and v = 675 / 900 = 0.75.
    const float v = spanY != 0.0f ? ((1.0f - vp.y) * h - static_cast<float>(my)) / spanY : 0.5f;
    // Subtracting 0.5 puts the origin at the centre: with a 1600 x 900 view rectangle that example
    // becomes (400, 225). A w of 1 lets the matrix's translation apply.
    const glm::vec4 p((u - 0.5f) * camera.viewRect.x, (v - 0.5f) * camera.viewRect.y, 0.0f, 1.0f);
    return camera.viewMatrix * p;
}

glm::vec4 InputManager::GetMouseWorldPosition(const Camera& camera)
{
    return GetMouseWorldPosition(camera.GetCameraView());
}

} // namespace Kiv
