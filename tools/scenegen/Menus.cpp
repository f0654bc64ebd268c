/*
 * Builds the menu spaces and the title screen as JSON. Each page is a space holding a camera, a
 * "Menu" root with its buttons or rows, and loose labels and titles; pressing a button shows and
 * hides spaces by name. Objects are tied together by name strings as well, such as a slider to its
 * bar, pin and button, so a rename has to be made everywhere the name is used. AddMenusContent
 * writes the pages as space files for levels and puts its own copies of some of them into the
 * title scene.
 */
#include "scenegen/Menus.hpp"

#include "scenegen/Content.hpp"
#include "scenegen/MenuTexts.hpp"

#include <algorithm>

namespace SceneGen
{
namespace
{
// The resting colour is used both as a button's starting colour and as the colour it returns to
// after a hover, so the two must stay equal.
const json kDim = ColorJson(0.78f, 0.78f, 0.78f);
const json kBright = ColorJson(1.0f, 1.0f, 1.0f);

// The right column of the options page, where the controls stand, and its row heights.
constexpr float kControlX = 150.0f;
// Labels are 360 wide, so they end at -300 + 180 = -120, just where the 540 wide slider buttons
// begin (150 - 270). Widening either one makes them overlap.
constexpr float kLabelX = -300.0f;

// The false passed to Space makes a page start hidden. TitleMenuSpace turns that round afterwards
// for the one menu that has to be visible at once.
json PageSpace(const std::string& name, int layer, const Obj& menu, std::vector<json> extra = {})
{
    json children = json::array({MenuCamera(), menu.Json()});
    for (json& child : extra)
        children.push_back(std::move(child));
    return Space(name, layer, std::move(children), false);
}

// Layers follow the order of MenuSpaceNames, counted from 1: Menu_Main gets 1 and Menu_Background
// 6. A name not in the list gets 7, one past the last, without an error.
int LayerOf(const std::string& name)
{
    const auto& names = MenuSpaceNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
}

// The button is taken by value, so the component goes onto a copy and callers have to use the
// returned object.
Obj WithVisibility(Obj button, const std::vector<SpaceChange>& changes)
{
    button.Add(Comp("Kiv::UI::SetSpaceVisibilityOnPress", {{"mBoolStructMap", SpaceChanges(changes)}}));
    return button;
}

// The id names both the object and its picture, so it has to be one of the ids in MenuLabelTexts.
Obj Label(const std::string& id, float y)
{
    return MenuImage(id, kLabelX, y, 0.0f, "Label/" + id + ".png", 360.0f, 64.0f);
}

Obj Title(const std::string& id, float y)
{
    // Titles share the "Label" folder with the row labels.
    return MenuImage(id, 0.0f, y, 0.0f, "Label/" + id + ".png", 900.0f, 110.0f);
}

// A volume row: the bar with its pin, and the invisible row button that takes the focus and whose
// left and right step the value.
void AddSliderRow(Obj& menu, const std::string& name, unsigned type, float y)
{
    // The slider, the pin's highlight and the focusable button all refer to this one name. For
    // "Master" the row consists of MasterSlider, MasterBar, MasterPin and MasterButton.
    const std::string button = name + "Button";
    // The slider object keeps a size of 1 x 1, so its children give their sizes in full. In a
    // toggle row it is the other way round: the mark is 1 x 1 under a box of 56 x 56 and so fills
    // it.
    Obj slider(name + "Slider");
    slider.Add(Transform(kControlX, y, 0.0f, 1.0f, 1.0f))
        .Add(Comp("Kiv::UI::Slider", {{"mSliderType", type},
                                      {"mSliderBG_Name", name + "Bar"},
                                      {"mSliderPin_Name", name + "Pin"},
                                      {"mMenuButton_Name", button},
                                      {"mSpaceCamera_Name", "MenuCamera"}}))
        .Child(MenuImage(name + "Bar", 0.0f, 0.0f, 0.0f, "Button/audio_slider.png", 500.0f, 26.0f))
        .Child(MenuImage(name + "Pin", 0.0f, 0.0f, 1.0f, "Button/slider_pin.png", 26.0f, 52.0f)
                   .Add(Comp("Kiv::UI::SetSpriteOnEvent",
                             {{"mLoadSprite1", MenuPicture("Button/slider_pin.png")},
                              {"mLoadSprite2", MenuPicture("Button/slider_pin_selected.png")},
                              {"CheckElementName", button}})));
    menu.Child(slider);
    // The button is a sibling of the slider and has no picture. At 540 wide it reaches 20 units
    // past the bar on both sides.
    menu.Child(Obj(button)
                   .Add(Transform(kControlX, y, 0.0f, 540.0f, 60.0f))
                   .Add(Comp("Kiv::AABBCollision", {{"mGhost", true}}))
                   .Add(Comp("Kiv::UI::MenuElement")));
}

// A checkbox row: the box (a menu element and the toggle) with its mark, which shows the state.
void AddToggleRow(Obj& menu, const std::string& name, unsigned behaviour, float y)
{
    // Box and mark both watch this name, but for different things: the box swaps its picture when
    // selected, while the mark's event type of 1 makes it follow the on or off state.
    const std::string toggle = name + "Toggle";
    menu.Child(Obj(toggle)
                   .Add(Transform(kControlX, y, 0.0f, 56.0f, 56.0f))
                   .Add(Comp("Kiv::Renderable", {{"filename", MenuPicture("Button/checkbox.png")}}))
                   .Add(Comp("Kiv::AABBCollision", {{"mGhost", true}}))
                   .Add(Comp("Kiv::UI::MenuElement"))
                   .Add(Comp("Kiv::UI::ToggleStateOnPress", {{"mDefaultBehaviour", behaviour}}))
                   .Add(Comp("Kiv::UI::SetSpriteOnEvent",
                             {{"mLoadSprite1", MenuPicture("Button/checkbox.png")},
                              {"mLoadSprite2", MenuPicture("Button/checkbox_selected.png")},
                              {"CheckElementName", toggle}}))
                   .Child(MenuImage(name + "Mark", 0.0f, 0.0f, 1.0f, "Button/checkmark.png", 1.0f, 1.0f)
                              .Add(Comp("Kiv::UI::SetSpriteOnEvent",
                                        {{"mLoadSprite1", MenuPicture("Button/checkmark.png")},
                                         {"mLoadSprite2", ""},
                                         {"CheckElementName", toggle},
                                         {"mEventType", 1}}))));
}

void AddResolutionRow(Obj& menu, float y)
{
    // The button's own name is also given to its hover component, so it reacts to itself. The text
    // below is a separate object and finds the button through the same name.
    menu.Child(
        Obj("ResolutionButton")
            .Add(Transform(kControlX, y, 0.0f, 300.0f, 60.0f))
            .Add(Comp("Kiv::Renderable", {{"filename", MenuPicture("panel.png")}, {"m_modul_col", kDim}}))
            .Add(Comp("Kiv::AABBCollision", {{"mGhost", true}}))
            .Add(Comp("Kiv::UI::MenuElement"))
            .Add(Comp(
                "Kiv::UI::ChangeColorOnHover",
                {{"mMenuButtonName", "ResolutionButton"}, {"mDefaultCol", kDim}, {"mHoverCol", kBright}})));
    // The bitmap size and font size repeat the numbers in the font's file name (s64, b1024x1024),
    // so another font picture means changing them together. At z 1 the text lies in front of the
    // button's panel.
    menu.Child(Obj("ResolutionText")
                   .Add(Transform(kControlX, y, 1.0f, 200.0f, 40.0f))
                   .Add(Comp("Kiv::Text", {{"filename", "Resources/Fonts/DejaVuSans_s64_b1024x1024.png"},
                                           {"m_bitmap_height", 1024},
                                           {"m_bitmap_width", 1024},
                                           {"m_end_char", 197},
                                           {"m_font_size", 64.0},
                                           {"m_font_using", "DejaVuSans"},
                                           {"m_modul_col", ColorJson(0.96f, 0.92f, 0.84f)},
                                           {"m_start_char", 32},
                                           {"m_text_to_display", "1920x1080"}}))
                   .Add(Comp("Kiv::UI::TextScroller",
                             {{"mMenuButton_Name", "ResolutionButton"}, {"mScrollType", 1}})));
}

// The pause menu: Resume, Options, Return to title, Quit.
json MainSpace()
{
    // The focus name has to match a child button. Resume hides this space with its pause state
    // false, while the other three hide it with true and open their page unpaused.
    Obj menu = MenuRoot("Resume");
    menu.Child(WithVisibility(MenuButton("Resume", 0, 120, "Button/button_resume.png"),
                              {{"Menu_Main", false, false}}));
    menu.Child(WithVisibility(MenuButton("Options", 0, 20, "Button/button_options.png"),
                              {{"Menu_Main", false, true}, {"Menu_Options", true, false}}));
    menu.Child(WithVisibility(MenuButton("ReturnToTitle", 0, -80, "Button/button_title.png"),
                              {{"Menu_Main", false, true}, {"Menu_ReturnToTitle", true, false}}));
    menu.Child(WithVisibility(MenuButton("Quit", 0, -180, "Button/button_quit.png"),
                              {{"Menu_Main", false, true}, {"Menu_ExitPrompt", true, false}}));
    // This object listens for the pause key from inside the same space that it opens, so it is
    // present wherever Menu_Main is.
    json pauser =
        Obj("PauseMenu").Add(Transform(0, 0, 0, 1, 1)).Add(Comp("Kiv::UI::TriggerPauseMenu")).Json();
    return PageSpace("Menu_Main", LayerOf("Menu_Main"), menu, {Title("title_paused", 260).Json(), pauser});
}

// Back from a page to whichever menu opened it: the pause menu in a level, the title menu on the
// title screen (the other one is not in the scene and is skipped).
std::vector<SpaceChange> BackFrom(const std::string& page)
{
    return {{page, false, true}, {"Menu_Main", true, false}, {kTitleMenuSpace, true, false}};
}

json OptionsSpace()
{
    // The eight rows are 70 apart, from 250 down to -240. The first focus is "MasterButton", the
    // name AddSliderRow makes out of "Master".
    Obj menu = MenuRoot("MasterButton");
    // The numbers after the names choose what a row controls. Sliders and toggles count
    // separately, so 1 is the master volume here but fullscreen further down.
    AddSliderRow(menu, "Master", 1, 250);
    AddSliderRow(menu, "Music", 2, 180);
    AddSliderRow(menu, "Effects", 3, 110);
    AddResolutionRow(menu, 40);
    AddToggleRow(menu, "Fullscreen", 1, -30);
    AddToggleRow(menu, "MuteMaster", 2, -100);
    AddToggleRow(menu, "MuteMusic", 3, -170);
    AddToggleRow(menu, "MuteEffects", 4, -240);
    menu.Child(WithVisibility(MenuButton("OptionsBack", kControlX, -340, "Button/button_back.png"),
                              BackFrom("Menu_Options")));
    std::vector<json> extra = {Title("title_options", 360).Json()};
    // These heights repeat those given to the rows above. A row that moves needs its label moved
    // by the same amount.
    const std::pair<const char*, float> labels[] = {{"label_master", 250},      {"label_music", 180},
                                                    {"label_effects", 110},     {"label_resolution", 40},
                                                    {"label_fullscreen", -30},  {"label_mute_master", -100},
                                                    {"label_mute_music", -170}, {"label_mute_effects", -240}};
    for (const auto& [id, y] : labels)
        extra.push_back(Label(id, y).Json());
    return PageSpace("Menu_Options", LayerOf("Menu_Options"), menu, std::move(extra));
}

// Both prompts share this layout and differ only in the title and in what Yes does, which the
// caller has already attached. The focus starts on No, so pressing at once goes back and changes
// nothing.
json PromptSpace(const std::string& name, const std::string& title, Obj yes)
{
    Obj menu = MenuRoot("PromptNo");
    menu.Child(yes);
    // At 360 wide and centred at 230 and -230, the two buttons leave a gap of 100 between them.
    menu.Child(
        WithVisibility(MenuButton("PromptNo", 230, -60, "Button/button_no.png", 360.0f), BackFrom(name)));
    return PageSpace(name, LayerOf(name), menu, {Title(title, 120).Json()});
}

json ReturnToTitleSpace()
{
    Obj yes = MenuButton("ReturnYes", -230, -60, "Button/button_yes.png", 360.0f);
    yes.Add(Comp("Kiv::UI::TransitionLevel",
                 {{"mTransitionToLevel", "TitleScreen"}, {"mTransitionDuration", 0.5}}));
    return PromptSpace("Menu_ReturnToTitle", "title_return", yes);
}

json ExitPromptSpace()
{
    Obj yes = MenuButton("QuitYes", -230, -60, "Button/button_yes.png", 360.0f);
    yes.Add(Comp("Kiv::UI::QuitOnPress"));
    return PromptSpace("Menu_ExitPrompt", "title_quit", yes);
}

// The title screen's painted backdrop (hidden in levels).
json BackdropSpace()
{
    return Space(
        "Menu_Backdrop", LayerOf("Menu_Backdrop"),
        json::array({MenuCamera(), MenuImage("Backdrop", 0, 0, -5, "backdrop.png", 1600, 900).Json()}),
        false);
}

// What the pause menu shows behind its pages: a veil over the game and a panel.
json BackgroundSpace()
{
    // The panel's z of -4 puts it in front of the veil at -5. Its height of 860 reaches up to 430,
    // which leaves room for the options title, whose upper edge is at 360 + 55 = 415.
    return Space("Menu_Background", LayerOf("Menu_Background"),
                 json::array({MenuCamera(), MenuImage("Veil", 0, 0, -5, "veil.png", 2000, 2000).Json(),
                              MenuImage("Panel", 0, 0, -4, "panel.png", 1100, 860).Json()}),
                 false);
}

json TitleMenuSpace()
{
    Obj menu = MenuRoot("Play");
    Obj play = MenuButton("Play", 0, 40, "Button/button_play.png");
    play.Add(Comp("Kiv::UI::TransitionLevel",
                  {{"mTransitionToLevel", kFirstLevelScene}, {"mTransitionDuration", 0.5}}));
    menu.Child(play);
    menu.Child(WithVisibility(MenuButton("Options", 0, -60, "Button/button_options.png"),
                              {{kTitleMenuSpace, false, true}, {"Menu_Options", true, false}}));
    menu.Child(WithVisibility(MenuButton("Quit", 0, -160, "Button/button_quit.png"),
                              {{kTitleMenuSpace, false, true}, {"Menu_ExitPrompt", true, false}}));
    // The title menu borrows Menu_Main's layer, as the two take the same place in different
    // scenes.
    json space = PageSpace(kTitleMenuSpace, LayerOf("Menu_Main"), menu, {Title("title_game", 230).Json()});
    // This relies on Space putting the component with the render state first in "comps". If
    // another came first, the flag would land there and the menu would stay hidden.
    space["comps"][0]["mbDefaultRenderState"] = true;
    return space;
}
} // namespace

// The order here sets the layers, so a new name in the middle moves those after it. Each name also
// needs its own case in MenuSpace.
const std::vector<std::string>& MenuSpaceNames()
{
    static const std::vector<std::string> names = {"Menu_Main",       "Menu_Options",  "Menu_ReturnToTitle",
                                                   "Menu_ExitPrompt", "Menu_Backdrop", "Menu_Background"};
    return names;
}

// Builds a page afresh on each call, so a caller may change its copy. An unknown name gives a JSON
// null and no error, which would end up in the written file.
json MenuSpace(const std::string& name)
{
    if (name == "Menu_Main") return MainSpace();
    if (name == "Menu_Options") return OptionsSpace();
    if (name == "Menu_ReturnToTitle") return ReturnToTitleSpace();
    if (name == "Menu_ExitPrompt") return ExitPromptSpace();
    if (name == "Menu_Backdrop") return BackdropSpace();
    if (name == "Menu_Background") return BackgroundSpace();
    return nullptr;
}

std::vector<json> MenuSpaces()
{
    std::vector<json> spaces;
    for (const std::string& name : MenuSpaceNames())
        spaces.push_back(MenuSpace(name));
    return spaces;
}

// Pictures of words come from the MenuTexts lists, so a new button, label or title is included by
// itself. Other pictures have to be added by hand to the first list.
std::vector<std::string> MenuTextures()
{
    std::vector<std::string> textures;
    for (const char* picture : {"Button/slider_pin.png", "Button/slider_pin_selected.png",
                                "Button/checkbox.png", "Button/checkbox_selected.png", "Button/checkmark.png",
                                "Button/audio_slider.png", "veil.png", "panel.png", "backdrop.png"})
        textures.push_back(MenuPicture(picture));
    for (const MenuText& text : MenuButtonTexts())
        textures.push_back(MenuPicture("Button/" + text.id + ".png"));
    for (const auto* list : {&MenuLabelTexts(), &MenuTitleTexts()})
        for (const MenuText& text : *list)
            textures.push_back(MenuPicture("Label/" + text.id + ".png"));
    return textures;
}

json MenuSpaceFile(const std::string& name)
{
    return {{"SpaceName", name}, {"SpaceData", MenuSpace(name)}};
}

// The scene carries only the pages the title menu can lead to, plus the backdrop. Menu_Main is
// left out, and so are the veil and panel of Menu_Background.
json TitleScreenScene()
{
    json spaces = json::array({TitleMenuSpace()});
    for (const char* name : {"Menu_Options", "Menu_ExitPrompt", "Menu_Backdrop"})
        spaces.push_back(MenuSpace(name));
    // Menu_Backdrop has to stay last in the list above, because back() picks whichever space was
    // added last.
    spaces.back()["comps"][0]["mbDefaultRenderState"] = true; // the backdrop shows
    return Scene("TitleScreen", std::move(spaces), ResourceList(MenuTextures()));
}

// Sliders look this camera up by the name "MenuCamera", so the two strings must agree. Background
// clearing is off because menu pages are drawn over other spaces.
json MenuCamera()
{
    return Obj("MenuCamera")
        .Add(Transform(0.0f, 0.0f, 10.0f, 1.0f, 1.0f))
        .Add(Comp("Kiv::Camera", {{"mbClearBG", false}, {"mbUseFrameBuff", false}}))
        .Json();
}

std::string MenuPicture(const std::string& relative)
{
    return "Resources/Sprites/MISC_MENU/" + relative;
}

// The picture is relative to the menu folder. The button passes its own name to its hover
// component, so the name given here also decides which button the colour follows.
Obj MenuButton(const std::string& name, float x, float y, const std::string& picture, float width,
               float height)
{
    Obj button(name);
    button.Add(Transform(x, y, 0.0f, width, height))
        .Add(Comp("Kiv::Renderable", {{"filename", MenuPicture(picture)}, {"m_modul_col", kDim}}))
        .Add(Comp("Kiv::AABBCollision", {{"mGhost", true}}))
        .Add(Comp("Kiv::UI::MenuElement"))
        .Add(Comp("Kiv::UI::ChangeColorOnHover",
                  {{"mMenuButtonName", name}, {"mDefaultCol", kDim}, {"mHoverCol", kBright}}))
        .Add(Comp("Kiv::UI::ScaleOnHover", {{"mHoverScale", 1.06}, {"mInterpolationDuration", 0.12}}));
    return button;
}

// An image has no collider and no menu element, so unlike a button it can't take the focus. That
// makes it fit for backdrops, labels and parts of a row.
Obj MenuImage(const std::string& name, float x, float y, float z, const std::string& picture, float width,
              float height)
{
    Obj image(name);
    image.Add(Transform(x, y, z, width, height))
        .Add(Comp("Kiv::Renderable", {{"filename", MenuPicture(picture)}}));
    return image;
}

json SpaceChanges(const std::vector<SpaceChange>& changes)
{
    // Starting from an array keeps an empty list as [] and not null.
    json pairs = json::array();
    for (const SpaceChange& change : changes)
        pairs.push_back(
            {{"SpaceName", change.space}, {"RenderState", change.visible}, {"PauseState", change.paused}});
    return {{"BoolPairs", pairs}};
}

// The focus is stored as a name and not checked here, so a misspelt one goes unnoticed when the
// files are written.
Obj MenuRoot(const std::string& defaultFocus)
{
    Obj menu("Menu");
    menu.Add(Transform(0.0f, 0.0f, 0.0f, 1.0f, 1.0f))
        .Add(Comp("Kiv::UI::Menu", {{"mDefaultButtonFocus", defaultFocus}}));
    return menu;
}

void AddMenusContent(Content& content)
{
    // The title menu gets no file of its own, as it is built only inside the title scene.
    for (const std::string& name : MenuSpaceNames())
        content.spaces[name] = MenuSpaceFile(name);
    content.scenes["TitleScreen"] = TitleScreenScene();
}

} // namespace SceneGen
