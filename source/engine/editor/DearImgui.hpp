#pragma once
// The editor's Dear ImGui back-end behind the system interface: the SDL2 platform back-end and the
// OpenGL3 renderer back-end of the ImGui library for a run with a window, and for a run without
// one (the tests' headless engine) a platform of its own that takes the same SDL events, gives a
// fixed display and draws nothing.
#include "engine/core/ISystem.hpp"

#include <SDL.h>

struct ImGuiIO;

namespace Kiv
{

// ImGui's named keys onto SDL scancodes, as the SDL back-end maps them (io.KeysDown is indexed by
// scancode).
void MapImGuiKeysToScancodes(ImGuiIO& io);

class dear_imgui : public TSystem<dear_imgui>
{
    KIV_TYPE(dear_imgui, ISystem, "Kiv::dear_imgui")
public:
    static constexpr const char* kGlslVersion = "#version 420";
    // The display of a run without a window: the game window's size before the settings apply.
    static constexpr int kHeadlessWidth = 1600;
    static constexpr int kHeadlessHeight = 900;

    dear_imgui() = default;
    // Shuts down whatever Initialize started (GL objects, clipboard text, cursors).
    ~dear_imgui() override;
    dear_imgui(const dear_imgui&) = delete;
    dear_imgui& operator=(const dear_imgui&) = delete;

    // The window it serves; null runs headless. Set before Initialize.
    void SetWindow(SDL_Window* window) { mWindow = window; }
    // Starts the back-ends on the current ImGui context (the GL context current with a window).
    bool Initialize() override;
    // The back-ends' new frame: display size, time step, mouse and cursor.
    void Update() override;
    // One SDL event of the frame, handed over by the input manager.
    void ProcessEvent(const SDL_Event& event);
    // Draws the rendered frame (nothing headless).
    void RenderDrawData();
    // Deletes the GL objects, the clipboard text and the cursors; the ImGui context stays.
    void Shutdown();

    bool IsHeadless() const { return !mWindow; }

private:
    void HeadlessEvent(const SDL_Event& event);
    void HeadlessNewFrame();

    SDL_Window* mWindow = nullptr;
    bool mbStarted = false;
    // Headless mouse: buttons that went down since the last frame count for one frame even when
    // released again before it, as the SDL back-end does.
    bool mMousePressed[3] = {false, false, false};
    bool mMouseHeld[3] = {false, false, false};
};

} // namespace Kiv
