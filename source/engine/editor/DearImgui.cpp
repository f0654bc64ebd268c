/*
 * Feeds ImGui from SDL in one of two ways, chosen by whether a window was set before Initialize.
 * With a window, the calls pass to ImGui's SDL2 and OpenGL3 back-ends; without one, events are
 * written straight into ImGuiIO and nothing is drawn. In a frame, Update must come before the
 * caller's ImGui::NewFrame, and RenderDrawData after ImGui::Render. Until Initialize succeeds, and
 * after Shutdown, the per-frame calls do nothing.
 */
#include "engine/editor/DearImgui.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/ImGuiCompat.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace Kiv
{
namespace
{
// SDL numbers the middle button 2 and the right one 3, while ImGui wants right at 1 and middle at
// 2, so a subtraction would not do. The extra side buttons give -1 and are dropped.
int MouseIndex(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void MapImGuiKeysToScancodes(ImGuiIO& io)
{
    const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (const auto& [key, scancode] : keys)
        io.KeyMap[key] = scancode;
}

dear_imgui::~dear_imgui()
{
    Shutdown();
}

void dear_imgui::Shutdown()
{
    if (!mbStarted) return;
    // Cleared at once, so the destructor's call after an explicit Shutdown does nothing.
    mbStarted = false;
    // With the context gone, ImGui::GetIO could not be used.
    if (!ImGui::GetCurrentContext()) return;
    if (mWindow)
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    else
    {
        ImGui::GetIO().BackendPlatformName = nullptr;
    }
}

bool dear_imgui::Initialize()
{
    if (mbStarted) return true;
    ImGuiIO& io = ImGui::GetIO();
    if (mWindow)
    {
        if (!ImGui_ImplSDL2_InitForOpenGL(mWindow, SDL_GL_GetCurrentContext())) return false;
        if (!ImGui_ImplOpenGL3_Init(kGlslVersion))
        {
            // The SDL half is already running and mbStarted is still false, so Shutdown would not
            // undo it.
            ImGui_ImplSDL2_Shutdown();
            return false;
        }
    }
    else
    {
        io.BackendPlatformName = "kiv_headless";
        MapImGuiKeysToScancodes(io);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height); // builds the atlas NewFrame needs
    }
    io.ConfigWindowsResizeFromEdges = true;
    mbStarted = true;
    return true;
}

void dear_imgui::Update()
{
    if (!mbStarted) return;
    if (!mWindow)
    {
        HeadlessNewFrame();
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void dear_imgui::ProcessEvent(const SDL_Event& event)
{
    if (!mbStarted) return;
    if (mWindow)
        ImGui_ImplSDL2_ProcessEvent(&event);
    else
        HeadlessEvent(event);
}

void dear_imgui::RenderDrawData()
{
    if (mbStarted && mWindow) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void dear_imgui::HeadlessEvent(const SDL_Event& event)
{
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int index = MouseIndex(event.button.button);
        if (index < 0) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // A press and release between two frames leaves held false and pressed true, so the next
        // frame shows the button down and the one after shows it up.
        mMouseHeld[index] = down;
        if (down) mMousePressed[index] = true;
        break;
    }
    case SDL_MOUSEWHEEL:
        // Only the direction counts: a wheel value of 3 adds 1, -2 takes 1 away and 0 changes
        // nothing. Several events before one frame add up.
        io.MouseWheel += static_cast<float>(event.wheel.y > 0) - static_cast<float>(event.wheel.y < 0);
        io.MouseWheelH += static_cast<float>(event.wheel.x > 0) - static_cast<float>(event.wheel.x < 0);
        break;
    case SDL_TEXTINPUT:
        io.AddInputCharactersUTF8(event.text.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int key = event.key.keysym.scancode;
        // The scancode comes from the event and indexes the array, so values outside it are
        // dropped.
        if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) break;
        io.KeysDown[key] = event.type == SDL_KEYDOWN;
        // Pushed events never reach SDL's own modifier state: the keys themselves say it.
        io.KeyShift = io.KeysDown[SDL_SCANCODE_LSHIFT] || io.KeysDown[SDL_SCANCODE_RSHIFT];
        // Either side is enough: letting go of left Ctrl while right Ctrl is down keeps KeyCtrl
        // set.
        io.KeyCtrl = io.KeysDown[SDL_SCANCODE_LCTRL] || io.KeysDown[SDL_SCANCODE_RCTRL];
        io.KeyAlt = io.KeysDown[SDL_SCANCODE_LALT] || io.KeysDown[SDL_SCANCODE_RALT];
        break;
    }
    default:
        break;
    }
}

void dear_imgui::HeadlessNewFrame()
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(kHeadlessWidth), static_cast<float>(kHeadlessHeight));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    const double frameTime = FrameRateController::Instance()->frameTime;
    // ImGui needs a time step above zero, so a frame with no measured time counts as a sixtieth of
    // a second.
    io.DeltaTime = frameTime > 0.0 ? static_cast<float>(frameTime) : 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i)
    {
        io.MouseDown[i] = mMousePressed[i] || mMouseHeld[i];
        mMousePressed[i] = false;
    }
}

} // namespace Kiv
