#pragma once
// The game's menus as scene data: the six menu spaces every playable scene carries (the pause
// menu "Menu_Main" with its pages and prompts, the title backdrop and the veil behind the paused
// game), the title screen, and the builders of their parts, which the tests use as well.
//
// Layers: the menu spaces take layers 1 to 6 (drawn over everything but the fades, which take
// layer 0); a level's own spaces take layers from kFirstLevelLayer up.
#include "scenegen/SceneBuilder.hpp"

#include <string>
#include <vector>

namespace SceneGen
{

inline constexpr int kFirstLevelLayer = 10;
// The scene the title screen's "Play" starts.
inline constexpr const char* kFirstLevelScene = "demo";
inline constexpr const char* kTitleMenuSpace = "TitleMenu";

// The six menu spaces in layer order (front first).
const std::vector<std::string>& MenuSpaceNames();
// One menu space by name, hidden, on its layer (null for a name that is not one of the six).
json MenuSpace(const std::string& name);
// All six, for a level's "spaces" list.
std::vector<json> MenuSpaces();
// Every picture the menu spaces and the title screen show, for a scene's resource list.
std::vector<std::string> MenuTextures();
// The space file of a menu space: {"SpaceName", "SpaceData"}.
json MenuSpaceFile(const std::string& name);
// The title screen: the title menu (Play, Options, Quit) over the backdrop, with the options page
// and the quit prompt.
json TitleScreenScene();

// ---- parts ----
// The camera object every menu space has ("MenuCamera"), drawing over the spaces behind.
json MenuCamera();
// A picture path under "Resources/Sprites/MISC_MENU/".
std::string MenuPicture(const std::string& relative);
// A button: a picture (its label painted in), a hover box of its size, a menu element, a tint
// that brightens while hovered and a small grow.
Obj MenuButton(const std::string& name, float x, float y, const std::string& picture, float width = 420.0f,
               float height = 80.0f);
// A picture without behaviour (titles, row labels, veils).
Obj MenuImage(const std::string& name, float x, float y, float z, const std::string& picture, float width,
              float height);
// A SetSpaceVisibilityOnPress entry list: {space, visible, paused} for each page to change.
struct SpaceChange
{
    std::string space;
    bool visible;
    bool paused;
};
json SpaceChanges(const std::vector<SpaceChange>& changes);
// The object carrying the navigation of a page: its elements are its children.
Obj MenuRoot(const std::string& defaultFocus);

} // namespace SceneGen
