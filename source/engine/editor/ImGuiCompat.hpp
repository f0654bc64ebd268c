#pragma once
// The one place where the editor meets the Dear ImGui of the system (Debian's 1.86, without the
// docking branch): the calls whose arguments moved between versions, the keys read by SDL
// scancode, and the docking flags this build does not have. Editor code includes this header
// instead of <imgui.h>, so a change of ImGui version is mended here alone.
#include <imgui.h>
#include <imgui_stdlib.h>

namespace Kiv::ImGuiCompat
{

// No docking in this ImGui: windows float, and the flags that asked for docking are nothing.
inline constexpr ImGuiConfigFlags kDockingConfigFlags = 0;
inline constexpr ImGuiWindowFlags kNoDockingWindowFlags = 0;

// A two-float slider with a linear scale (older versions took a "power" of 1.0 here).
inline bool SliderFloat2(const char* label, float values[2], float min, float max,
                         const char* format = "%.3f")
{
    return ImGui::SliderFloat2(label, values, min, max, format, ImGuiSliderFlags_None);
}

// A popup opened by a left click on the last item (older versions took the mouse button itself).
inline bool BeginPopupOnLeftClick(const char* popupId)
{
    return ImGui::BeginPopupContextItem(popupId, ImGuiPopupFlags_MouseButtonLeft);
}

// A framed list of choices (older versions called it a list-box header).
inline bool BeginListBox(const char* label, const ImVec2& size = ImVec2(0.0f, 0.0f))
{
    return ImGui::BeginListBox(label, size);
}
inline void EndListBox()
{
    ImGui::EndListBox();
}

// Keys are ImGui's io.KeysDown indexed by SDL scancode, as the SDL back-end fills them.
inline bool IsScancodeDown(int scancode)
{
    return ImGui::IsKeyDown(scancode);
}
// Went down this frame (key repeat does not count).
inline bool IsScancodeTriggered(int scancode)
{
    return ImGui::IsKeyPressed(scancode, false);
}

} // namespace Kiv::ImGuiCompat
