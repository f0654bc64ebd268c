#pragma once
// Keyboard, mouse and one game controller, read through SDL once per frame. Every key, controller
// button and mouse button carries a KeyState for the rest of the frame; the window's quit request
// becomes Kiv_QuitGameEvent. The mouse cursor hides after 3 seconds without movement.
#include "engine/core/ISystem.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <vector>

namespace Kiv
{

class Camera;

// 0 up (also never seen), 1 went down during this Update's polling (never seen by queries),
// 2 went down this frame, 3 held since an earlier frame.
using KeyState = int;

// The mouse, the cursor and the window size as the input manager sees them. The default reads SDL;
// tests put a fake in its place.
class InputBackend
{
public:
    virtual ~InputBackend() = default;
    // Mouse position in window pixels.
    virtual void GetMouseState(int& x, int& y) = 0;
    // SDL_ShowCursor's contract: -1 asks, 0 hides, 1 shows; answers whether the cursor is shown.
    virtual int ShowCursor(int toggle) = 0;
    // Window size in pixels; 0 x 0 when there is no window.
    virtual void GetWindowSize(int& width, int& height) = 0;
};

// What GetMouseWorldPosition needs of a camera: its viewport as fractions of the window (x, y from
// the bottom-left corner, width, height), its view rectangle in world units and its view matrix.
struct CameraView
{
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec2 viewRect{1600.0f, 900.0f};
    glm::mat4 viewMatrix{1.0f};
};

class InputManager : public TSystem<InputManager>
{
    KIV_TYPE(InputManager, ISystem, "Kiv::InputManager")
public:
    static constexpr int kDeadZone = 8000;
    static constexpr std::uint8_t kLeftTrigger = 15;
    static constexpr std::uint8_t kRightTrigger = 16;

    // Starts SDL's controller subsystem and opens the first game controller; always true.
    bool Initialize() override;
    // Controller hot-plug check, cursor, then every pending SDL event.
    void Update() override;

    bool IsKeyTriggered(std::uint8_t key) { return mKeyStates[key] == 2; }
    bool IsKeyPressed(std::uint8_t key) { return IsDown(mKeyStates[key]); }
    bool IsButtonTriggered(std::uint8_t button) { return mButtonStates[button] == 2; }
    bool IsButtonPressed(std::uint8_t button) { return IsDown(mButtonStates[button]); }

    // The mouse position in world coordinates as seen through the camera; w is 1. A viewport of no
    // width or height maps the mouse to the camera's centre along that direction.
    glm::vec4 GetMouseWorldPosition(const CameraView& camera);
    // The same through a camera component (its viewport, view rectangle and view matrix).
    glm::vec4 GetMouseWorldPosition(const Camera& camera);

    // The window the default back-end measures (the window manager sets it).
    void SetWindow(SDL_Window* window);
    void SetBackend(std::unique_ptr<InputBackend> backend) { mBackend = std::move(backend); }
    // Sees every SDL event of a frame before the input manager takes it (the editor hands them to
    // ImGui); an empty function stops the hand-over.
    void SetEventObserver(std::function<void(const SDL_Event&)> observer) { mObserver = std::move(observer); }
    InputBackend& Backend() { return *mBackend; }

    // Read directly by gameplay, menu and editor code.
    KeyState leftMouse = 0;   // SDL mouse button 1
    KeyState rightMouse = 0;  // SDL mouse button 3
    KeyState middleMouse = 0; // SDL mouse button 2
    int wheel = 0;            // vertical wheel amount of this frame
    SDL_GameController* controller = nullptr;
    // Element 0 the left stick, element 1 the right stick (x, y in about -1 to 1, y down; z 0).
    std::vector<glm::vec3> sticks;

private:
    friend class TSystem<InputManager>;
    InputManager();

    static bool IsDown(KeyState state) { return state == 2 || state == 3; }
    static KeyState Advance(KeyState state) { return state == 0 ? 0 : state == 1 ? 2 : 3; }
    static int FirstGameController();
    // Opens a joystick index as the controller, closing the one held before.
    void OpenController(int index);
    void CheckController();
    void UpdateCursor();
    void HandleEvent(const SDL_Event& event);
    void HandleAxis(std::uint8_t axis, std::int16_t value);

    std::map<std::uint8_t, KeyState> mKeyStates;
    std::map<std::uint8_t, KeyState> mButtonStates;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    float mCursorTimer = 0.0f;
    SDL_Window* mWindow = nullptr;
    std::unique_ptr<InputBackend> mBackend;
    std::function<void(const SDL_Event&)> mObserver;
};

} // namespace Kiv
