#pragma once
// The six menu spaces every playable scene carries ("Menu_Main", "Menu_Options",
// "Menu_ReturnToTitle", "Menu_ExitPrompt", "Menu_Backdrop", "Menu_Background"), put into the
// running scene from their space files: a fresh hidden copy of each at the front of the layer
// order, replacing older copies (and the outdated "MenuSpace"). A missing or broken file is
// reported with a printed line and leaves that space empty; the others still come.
#include <array>

namespace Kiv::UI
{

inline constexpr std::array<const char*, 6> kDefaultMenuSpaces = {
    "Menu_Main", "Menu_Options", "Menu_ReturnToTitle", "Menu_ExitPrompt", "Menu_Backdrop", "Menu_Background"};

// The pictures the menus need, loaded before the spaces are read.
inline constexpr std::array<const char*, 6> kDefaultMenuTextures = {
    "Resources/Sprites/MISC_MENU/Button/slider_pin.png",
    "Resources/Sprites/MISC_MENU/Button/slider_pin_selected.png",
    "Resources/Sprites/MISC_MENU/Button/checkbox.png",
    "Resources/Sprites/MISC_MENU/Button/checkbox_selected.png",
    "Resources/Sprites/MISC_MENU/Button/checkmark.png",
    "Resources/Sprites/MISC_MENU/Button/audio_slider.png"};

void AddDefaultMenuSpaces();

} // namespace Kiv::UI
