#pragma once
// The words of the menus. spritegen paints each into a picture named by its id under
// "Resources/Sprites/MISC_MENU/" ("Button/<id>.png" for buttons, "Label/<id>.png" for row labels
// and page titles); scenegen's menu spaces show those pictures.
#include <string>
#include <vector>

namespace SceneGen
{

struct MenuText
{
    std::string id;
    std::string text;
};

inline const std::vector<MenuText>& MenuButtonTexts()
{
    static const std::vector<MenuText> texts = {
        {"button_play", "Play"},
        {"button_options", "Options"},
        {"button_quit", "Quit"},
        {"button_resume", "Resume"},
        {"button_title", "Return to title"},
        {"button_back", "Back"},
        {"button_yes", "Yes"},
        {"button_no", "No"},
    };
    return texts;
}

inline const std::vector<MenuText>& MenuLabelTexts()
{
    static const std::vector<MenuText> texts = {
        {"label_master", "Master volume"},   {"label_music", "Music volume"},
        {"label_effects", "Effects volume"}, {"label_resolution", "Window size"},
        {"label_fullscreen", "Fullscreen"},  {"label_mute_master", "Mute all"},
        {"label_mute_music", "Mute music"},  {"label_mute_effects", "Mute effects"},
    };
    return texts;
}

inline const std::vector<MenuText>& MenuTitleTexts()
{
    static const std::vector<MenuText> texts = {
        {"title_game", "Tolm Brask"},     {"title_paused", "Paused"},
        {"title_options", "Options"},     {"title_return", "Return to the title screen?"},
        {"title_quit", "Quit the game?"},
    };
    return texts;
}

} // namespace SceneGen
