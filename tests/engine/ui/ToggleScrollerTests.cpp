// Toggles and text scrollers: toggles start from the system's state and flip on press begins
// only, each behaviour applies what it shows; the window-size scroller wraps both ways, resizes
// the window, follows it after a fullscreen switch and stands still in fullscreen.
#include "MenuRig.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/ui/TextScroller.hpp"
#include "engine/ui/Toggle.hpp"
#include "support/X11Client.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::SoundSystem;
using Kiv::UI::ToggleStateOnPress;
using Heard = Recorder::Heard;

// Used both as the mark's sprite and as the only texture the toggle scenes list.
constexpr const char* kOn = "Resources/Sprites/Default.png";

// Builds a toggle that is its own clickable element, 200 by 100 at the origin, and can also obey a
// second button given by name. The child "Mark" watches the element called name, so a test can
// read from its Renderable what the toggle shows. One scene should hold one such toggle if
// MarkShown is used, as the mark's name is fixed.
Obj Toggle(const std::string& name, unsigned behaviour, bool state, const std::string& button = "")
{
    Obj toggle = Element(name, 0, 0);
    toggle.Add(Comp("Kiv::UI::ToggleStateOnPress",
                    {{"State", state}, {"mDefaultBehaviour", behaviour}, {"mMenuButton_Name", button}}));
    toggle.Child(Obj("Mark")
                     .Add(SceneGen::Transform(0, 0, 1, 1, 1))
                     .Add(Comp("Kiv::Renderable", {{"filename", kOn}}))
                     .Add(Comp("Kiv::UI::SetSpriteOnEvent", {{"mLoadSprite1", kOn},
                                                             {"mLoadSprite2", ""},
                                                             {"CheckElementName", name},
                                                             {"mEventType", 1}})));
    return toggle;
}

class ToggleTest : public ::testing::Test
{
protected:
    ToggleTest() : rig(false, {"Resources/Sprites"}) {}
    // The mutes live in a singleton and would carry over to later tests. This body runs before the
    // rig member is destroyed, so the engine is still there.
    ~ToggleTest() override
    {
        SoundSystem::Instance()->SetMusicMuted(false);
        SoundSystem::Instance()->SetMasterMuted(false);
    }
    // No frame is stepped here. Each test steps by itself once the scene is loaded, and sets up
    // any system state beforehand.
    void Load(std::vector<json> children)
    {
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, std::move(children))}, {kOn})));
    }
    bool MarkShown() { return rig.Comp<Kiv::Renderable>("Mark")->mbIsEnabled.value; }
    MenuRig rig;
};

TEST_F(ToggleTest, AToggleStartsFromTheSystemsStateAndShowsIt)
{
    // The system is muted while the scene stores false, so a toggle that ends up true must have
    // read the system and not its own stored value.
    SoundSystem::Instance()->SetMusicMuted(true);
    Load({Toggle("Music", 3, false).Json()});
    rig.Step();
    EXPECT_TRUE(rig.Comp<ToggleStateOnPress>("Music")->State.value);
    EXPECT_TRUE(MarkShown());
    EXPECT_FALSE(rig.Comp<ToggleStateOnPress>("Music")->IsActive()) << "its one update is done";
    EXPECT_TRUE(SoundSystem::Instance()->IsMusicMuted());
}

TEST_F(ToggleTest, APressFlipsOnceAndAppliesIt)
{
    // The reverse case: true is stored but the master is not muted, so the toggle corrects itself
    // to false.
    Load({Toggle("Master", 2, true).Json()});
    rig.Step();
    EXPECT_FALSE(rig.Comp<ToggleStateOnPress>("Master")->State.value);
    // Events from loading and the first frame are dropped, because the list is later compared as a
    // whole.
    rig.heard.Clear();
    rig.MouseAt(0, 0);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    // Four frames with the button down must still give a single flip. The exact comparison below
    // would fail on a second entry, whether from holding or from the release.
    rig.Step(4); // held
    rig.Mouse(SDL_BUTTON_LEFT, false);
    rig.Step(2);
    EXPECT_EQ(rig.heard.state, (std::vector<Heard>{{"Master", 1}}));
    EXPECT_TRUE(SoundSystem::Instance()->IsMasterMuted());
    EXPECT_TRUE(MarkShown());
}

TEST_F(ToggleTest, OnlyItsOwnObjectAndItsNamedButtonFlipIt)
{
    // The three elements are 100 tall and 300 apart, so a click at y = 0, 300 or -300 can hit only
    // one of them.
    Load({Toggle("Plain", 0, false, "Named").Json(), Element("Named", 0, 300).Json(),
          Element("Stranger", 0, -300).Json()});
    rig.Step();
    auto* toggle = rig.Comp<ToggleStateOnPress>("Plain");
    auto press = [&](float y)
    {
        rig.MouseAt(0, y);
        // The pointer rests on the element for two frames before the button goes down, so the
        // hover is known when the press arrives.
        rig.Step(2);
        rig.Mouse(SDL_BUTTON_LEFT, true);
        rig.Step();
        rig.Mouse(SDL_BUTTON_LEFT, false);
        rig.Step();
    };
    EXPECT_FALSE(toggle->State.value) << "a toggle without behaviour keeps its stored state";
    // The state is followed through three clicks: the stranger leaves it false, the named button
    // turns it true, and the toggle's own element turns it false again.
    press(-300);
    EXPECT_FALSE(toggle->State.value);
    press(300);
    EXPECT_TRUE(toggle->State.value);
    press(0);
    EXPECT_FALSE(toggle->State.value);
}

TEST_F(ToggleTest, TheVerticalSyncToggleAppliesWhatItShows)
{
    Kiv::Graphics::Instance()->SetVerticalSync(true);
    Load({Toggle("VSync", 5, false).Json()});
    rig.Step();
    auto* toggle = rig.Comp<ToggleStateOnPress>("VSync");
    EXPECT_TRUE(toggle->State.value);
    // The press is sent by hand instead of through the mouse. No frame is stepped before the
    // checks, so the toggle must flip and apply its state while the event is being sent.
    Kiv::UI::ElementPressState press(rig.Find("VSync"), Kiv::ElementBegin);
    Kiv::UI::SendInSpace(rig.Find("VSync"), press);
    EXPECT_FALSE(toggle->State.value);
    EXPECT_FALSE(Kiv::Graphics::Instance()->GetVerticalSync());
}

// ---------------------------------------------------------------------------------------------
// With a real window

Kiv::Window& TheWindow()
{
    // The window pointer is not checked, so this may be used only while a rig with a window is
    // alive.
    return *Kiv::WindowManager::Instance()->GetWindow();
}

// The rig is a pointer here because it is made only once a display is known to exist. A skip in
// SetUp leaves it null, and the test body then does not run.
class WindowMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!KivTest::X11::DisplayAvailable()) GTEST_SKIP() << "no display";
        rig = WindowRig();
        if (!rig) GTEST_SKIP() << "no window could be made"; // as the drawing suites do
        Obj menu("Menu");
        menu.Add(SceneGen::Transform(0, 0, 0, 1, 1))
            .Add(Comp("Kiv::UI::Menu", {{"mDefaultButtonFocus", "SizeButton"}}));
        menu.Child(Element("SizeButton", 0, 0, 300, 60));
        // The scroller has no collider of its own; it takes its input through "SizeButton", which
        // the menu focuses by default.
        menu.Child(Obj("SizeText")
                       .Add(SceneGen::Transform(0, 0, 1, 200, 40))
                       .Add(Comp("Kiv::Text", {{"m_font_using", "DejaVuSans"}, {"m_font_size", 32.0}}))
                       .Add(Comp("Kiv::UI::TextScroller",
                                 {{"mMenuButton_Name", "SizeButton"}, {"mScrollType", 1}})));
        menu.Child(Element("Fullscreen", 0, 300, 60, 60)
                       .Add(Comp("Kiv::UI::ToggleStateOnPress", {{"mDefaultBehaviour", 1}})));
        // A second space shows whether a refresh reaches beyond the space it began in. "OtherText"
        // names no button, so only a refresh changes it, and "Blank" is a scroller with default
        // settings and no handler.
        json other =
            SceneGen::Space("Other", 2,
                            json::array({Obj("OtherText")
                                             .Add(SceneGen::Transform(0, 0))
                                             .Add(Comp("Kiv::Text", {{"m_font_using", "DejaVuSans"}}))
                                             .Add(Comp("Kiv::UI::TextScroller", {{"mScrollType", 1}}))
                                             .Json(),
                                         Obj("Blank").Add(Comp("Kiv::UI::TextScroller")).Json()}));
        ASSERT_TRUE(rig->Load(SceneOf({MenuSpaceOf("Menu", 1, {menu.Json()}), other})));
        rig->Step(2);
    }
    // Only for scrollers that have a handler: "Blank" has none, and the call would read through
    // null.
    std::string Shown(const char* object = "SizeText")
    {
        return rig->Comp<Kiv::UI::TextScroller>(object)->GetHandler()->GetText();
    }
    std::unique_ptr<MenuRig> rig;
};

TEST_F(WindowMenuTest, TheSizeScrollerWrapsBothWaysAndResizesTheWindow)
{
    EXPECT_EQ(Shown(), "1600x900");
    // Left goes from 1600x900 to 1920x1080, and the next one wraps round to 640x360. Right then
    // crosses the same wrap the other way.
    rig->TapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Shown(), "1920x1080");
    EXPECT_EQ(TheWindow().width, 1920);
    // A few frames let events caused by the resize arrive before the keyboard mode is checked.
    rig->Step(3);
    EXPECT_TRUE(rig->Comp<Kiv::UI::Menu>("Menu")->IsKeyboardMode()) << "a resize is no mouse motion";
    rig->TapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Shown(), "640x360");
    EXPECT_EQ(TheWindow().height, 360);
    rig->Step();
    rig->TapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Shown(), "1920x1080");
    rig->Step();
    rig->TapKey(SDL_SCANCODE_RETURN); // a key press on the button does not step
    EXPECT_EQ(Shown(), "1920x1080");
}

TEST_F(WindowMenuTest, ClicksStepLeftBackAndRightForwardAndBothNothing)
{
    // The focused button counts as hovered wherever the mouse is.
    auto* scroller = rig->Comp<Kiv::UI::TextScroller>("SizeText");
    // With both flags set, the two buttons go down before the same frame, so the scroller sees
    // them together and the steps cancel out. The left button steps the same way as the Left key,
    // and the right button undoes it.
    auto click = [&](bool left, bool right)
    {
        if (left) rig->Mouse(SDL_BUTTON_LEFT, true);
        if (right) rig->Mouse(SDL_BUTTON_RIGHT, true);
        rig->Step();
        if (left) rig->Mouse(SDL_BUTTON_LEFT, false);
        if (right) rig->Mouse(SDL_BUTTON_RIGHT, false);
        rig->Step();
        return scroller->GetHandler()->GetText();
    };
    EXPECT_EQ(click(true, false), "1920x1080");
    EXPECT_EQ(click(false, true), "1600x900");
    EXPECT_EQ(click(true, true), "1600x900");
}

TEST_F(WindowMenuTest, FullscreenRefreshesEveryScrollerAndFreezesThem)
{
    // The count is cleared so that the one refresh expected below can come only from this switch.
    rig->heard.Clear();
    Kiv::UI::ElementPressState press(rig->Find("Fullscreen"), Kiv::ElementBegin);
    Kiv::UI::SendInSpace(rig->Find("Fullscreen"), press);
    ASSERT_TRUE(TheWindow().fullscreen);
    EXPECT_EQ(rig->heard.refreshes, 1);
    EXPECT_TRUE(rig->Comp<Kiv::UI::Menu>("Menu")->IsKeyboardMode()) << "the switch is no mouse motion";
    rig->Step(2);
    EXPECT_TRUE(rig->Comp<Kiv::UI::Menu>("Menu")->IsKeyboardMode());
    // The fullscreen width depends on the display, so the test compares with what it finds here
    // and not with a fixed number.
    const int width = TheWindow().width;
    const std::string before = Shown();
    rig->TapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(TheWindow().width, width);
    // The same event object is sent again to switch back. The window returns to 1600 x 900, and
    // the text in the other space agrees although nothing there was pressed.
    Kiv::UI::SendInSpace(rig->Find("Fullscreen"), press);
    EXPECT_FALSE(TheWindow().fullscreen);
    EXPECT_EQ(Shown(), "1600x900");
    EXPECT_EQ(Shown("OtherText"), "1600x900");
}

TEST_F(WindowMenuTest, ARefreshReadsASizeSetElsewhere)
{
    // The size is set behind the scrollers' backs, and the refresh sent to every space is what
    // makes them read it.
    Kiv::Graphics::Instance()->SetWindowSize(1280, 720);
    Kiv::UI::TextScroller::RequestUpdateTextEvent refresh;
    Kiv::UI::SendInEverySpace(refresh);
    EXPECT_EQ(Shown("OtherText"), "1280x720");
    // After this the window and the text differ on purpose: 1000 x 700 matches no option, so the
    // last matching one stays.
    Kiv::Graphics::Instance()->SetWindowSize(1000, 700);
    Kiv::UI::SendInEverySpace(refresh);
    EXPECT_EQ(Shown("OtherText"), "1280x720") << "a size that is no option keeps the text";
    // "Blank" was sent both refreshes as well and had to take them without a handler.
    EXPECT_EQ(rig->Comp<Kiv::UI::TextScroller>("Blank")->GetHandler(), nullptr);
}

} // namespace
} // namespace MenuTest
