/*
 * Starts SDL's video system, makes the single OpenGL window and answers questions about its state.
 * Initialize must run first: it starts SDL, sets the GL attributes, then constructs the window,
 * which either succeeds or ends the process. The two state queries return false while no window
 * exists, and the destructor takes things down in reverse order.
 */
#include "engine/core/WindowManager.hpp"

#include "engine/core/GameInfo.hpp"
#include "engine/core/Platform.hpp"

#include <cstdio>
#include <cstdlib>

namespace Kiv
{

Window::Window() : title(kGameTitle)
{
    sdlWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_OPENGL);
    if (!sdlWindow)
    {
        std::printf("CreateSDL2Window Error: %s\n", SDL_GetError());
        SDL_Quit();
        std::printf("Could not create Window %s\n", SDL_GetError());
        std::fflush(stdout);
        std::exit(1);
    }
    created = true;
    SDL_ShowWindow(sdlWindow);
}

Window::~Window()
{
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
}

void Window::SetFullscreen(bool on)
{
    fullscreen = on;
    if (!on)
    {
        SDL_SetWindowFullscreen(sdlWindow, 0);
        return;
    }
    SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DisplayMode mode{};
    // A failed query of display 0 leaves width and height as they were, though the window has
    // already been asked to go fullscreen.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
    }
    SDL_GetWindowPosition(sdlWindow, &x, &y);
}

WindowManager::~WindowManager()
{
    // The window goes before SDL_Quit, which is skipped when SDL_Init never succeeded.
    delete mWindow;
    mWindow = nullptr;
    if (mbSdlStarted) SDL_Quit();
}

bool WindowManager::Initialize()
{
    mWindow = nullptr;
    // Lives to the end of the function, so the window and icon calls are covered as well.
    Platform::SystemLibraryAllocations systemLibraries;
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        std::printf("Could not initialize SDL: %s\n", SDL_GetError());
        return false;
    }
    mbSdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    mWindow = new Window();
    // A missing icon leaves the default one.
    if (SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile("Resources/Sprites/logo.bmp", "rb"), 1))
    {
        // SDL copies the pixels, so the surface can be freed at once.
        SDL_SetWindowIcon(mWindow->sdlWindow, icon);
        SDL_FreeSurface(icon);
    }
    return mWindow->created;
}

bool WindowManager::HasFocus() const
{
    if (!mWindow || !mWindow->sdlWindow) return false;
    const Uint32 flags = SDL_GetWindowFlags(mWindow->sdlWindow);
    return (flags & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)) != 0;
}

bool WindowManager::IsHiddenOrMinimised() const
{
    if (!mWindow || !mWindow->sdlWindow) return false;
    return (SDL_GetWindowFlags(mWindow->sdlWindow) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

} // namespace Kiv
