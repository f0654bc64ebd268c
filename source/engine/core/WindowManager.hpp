#pragma once
// SDL's video subsystem and the one application window.
#include "engine/core/ISystem.hpp"

#include <SDL.h>
#include <string>

namespace Kiv
{

class Window : public IBase
{
    KIV_TYPE(Window, IBase, "Kiv::Window")
public:
    // Creates the SDL window (centred, 1600 x 900, OpenGL). The OpenGL attributes must be set
    // before: X11 picks the visual when the window is made.
    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // On: desktop fullscreen, the size fields become the desktop's. Off: windowed; the caller
    // restores the windowed size.
    void SetFullscreen(bool on);

    SDL_Window* sdlWindow = nullptr;
    int width = 1600;
    int height = 900;
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    std::string title;
    bool fullscreen = false;
    bool created = false;
};

class WindowManager : public TSystem<WindowManager>
{
    KIV_TYPE(WindowManager, ISystem, "Kiv::WindowManager")
public:
    ~WindowManager() override;
    // Starts SDL video, sets the OpenGL attributes (4.2 core, double buffer, 24-bit depth),
    // creates the window and its icon.
    bool Initialize() override;

    Window* GetWindow() const { return mWindow; }
    // Focus means input focus or mouse focus; either one counts.
    bool HasFocus() const;
    bool IsHiddenOrMinimised() const;

private:
    friend class TSystem<WindowManager>;
    WindowManager() = default;

    Window* mWindow = nullptr;
    bool mbSdlStarted = false;
};

} // namespace Kiv
