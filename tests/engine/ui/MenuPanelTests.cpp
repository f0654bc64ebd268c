// The menu components' inspector panels, used as a person would: each edit reaches the property
// and what the property drives.
#include "MenuRig.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/ui/HoverReactions.hpp"
#include "engine/ui/MenuActions.hpp"
#include "engine/ui/MenuElement.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextScroller.hpp"
#include "engine/ui/Toggle.hpp"
#include "support/ImGuiHarness.hpp"

#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using namespace Kiv::UI;

// Draws real panels in an ImGui harness and clicks their rows by label, then checks the component
// in the loaded scene. The rig is declared before the harness, so the scene outlives the user
// interface.
class MenuPanelTest : public ::testing::Test
{
protected:
    MenuPanelTest() : rig(false, {"Resources/Sprites"}) {}
    // The mute flag sits in a singleton and would reach the next test. This body runs before the
    // members are destroyed, while the rig is still there.
    ~MenuPanelTest() override { Kiv::SoundSystem::Instance()->SetMusicMuted(false); }
    // The object "Subject" in a menu space with the given components.
    void Load(std::vector<json> comps)
    {
        Obj subject = Element("Subject", 0, 0);
        // Gives the object a picture for components that change one. Both sprite files are named
        // when the scene is built, so a test can switch between them.
        subject.Add(Comp("Kiv::Renderable", {{"filename", "Resources/Sprites/Default.png"}}));
        for (json& comp : comps)
            subject.Add(std::move(comp));
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {subject.Json()})},
                                     {"Resources/Sprites/Default.png", "Resources/Sprites/Light2.png"})));
        rig.Step();
    }
    // The component is looked up once and its pointer kept in the returned function, which the
    // harness calls for each frame it draws. The function may be used only while the loaded scene
    // lives.
    template <class T> KivTest::ImGuiHarness::Draw PanelOf()
    {
        T* component = rig.Comp<T>("Subject");
        return [component] { component->Edit(); };
    }
    MenuRig rig;
    KivTest::ImGuiHarness ui;
};

TEST_F(MenuPanelTest, ElementRowsSwitchItsEvents)
{
    Load({});
    auto* element = rig.Comp<MenuElement>("Subject");
    // Both event kinds start switched on. One click turns off the press events, and the check on
    // hovering shows that the rows do not share a value.
    ASSERT_TRUE(ui.Click("Dispatch Press Events: ", PanelOf<MenuElement>()));
    EXPECT_FALSE(element->mbPressable.value);
    EXPECT_TRUE(element->mbHoverable.value);
}

TEST_F(MenuPanelTest, PickingASliderTypeMakesItsHandlerAtOnce)
{
    Load({Comp("Kiv::UI::Slider")});
    auto* slider = rig.Comp<Slider>("Subject");
    EXPECT_EQ(slider->GetHandler(), nullptr);
    // Picking takes two clicks: the first opens the list and the second chooses from it. The
    // handler has to exist right after that, with no scene reload.
    ASSERT_TRUE(ui.Click("Slider Type:", PanelOf<Slider>()));
    ASSERT_TRUE(ui.Click("MusicVolume", PanelOf<Slider>()));
    EXPECT_EQ(slider->mSliderType.value, 2u);
    ASSERT_NE(slider->GetHandler(), nullptr);
    // The volume is set after the handler was made, so reading 0.4 shows that it asks the sound
    // system each time and does not keep a copy.
    Kiv::SoundSystem::Instance()->SetMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(slider->GetHandler()->GetValue(), 0.4f);
}

TEST_F(MenuPanelTest, PickingABehaviourReadsAndAnnouncesTheSystemsState)
{
    Load({Comp("Kiv::UI::ToggleStateOnPress", {{"State", false}})});
    ui.Frame(PanelOf<ToggleStateOnPress>());
    EXPECT_TRUE(ui.Find("Default state: ").has_value());
    // The system is muted while the saved State is false, so the two disagree. Picking the
    // behaviour must take over the system's value and announce it with 1, so that listeners show
    // the true state.
    Kiv::SoundSystem::Instance()->SetMusicMuted(true);
    rig.heard.Clear();
    ASSERT_TRUE(ui.Click("Press Behaviour: ", PanelOf<ToggleStateOnPress>()));
    ASSERT_TRUE(ui.Click("MuteMusicVolume", PanelOf<ToggleStateOnPress>()));
    auto* toggle = rig.Comp<ToggleStateOnPress>("Subject");
    EXPECT_TRUE(toggle->State.value);
    EXPECT_EQ(rig.heard.state, (std::vector<Recorder::Heard>{{"Subject", 1}}));
    ui.Frame(PanelOf<ToggleStateOnPress>());
    EXPECT_FALSE(ui.Find("Default state: ").has_value()) << "shown only without a behaviour";
}

TEST_F(MenuPanelTest, VisibilityEntriesAreAddedEditedAndRemoved)
{
    Load({Comp("Kiv::UI::SetSpaceVisibilityOnPress")});
    // Refers to the list itself and not to an entry, so it stays valid while entries are added and
    // removed.
    auto& entries = rig.Comp<SetSpaceVisibilityOnPress>("Subject")->mBoolStructMap.value.entries;
    const auto panel = PanelOf<SetSpaceVisibilityOnPress>();
    ASSERT_TRUE(ui.Click("Add Entry", panel));
    ASSERT_TRUE(ui.Click("Add Entry", panel));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (SetSpaceVisibilityOnPress::Entry{"<SpaceName>", false, false}));
    // Every entry draws rows with the same labels, so the last argument picks which one: 1 is the
    // second entry. Its first neighbour must stay untouched.
    ASSERT_TRUE(ui.Type("##space", "Menu_Options", panel, 1));
    ASSERT_TRUE(ui.Click("##pause", panel, 1));
    EXPECT_EQ(entries[1], (SetSpaceVisibilityOnPress::Entry{"Menu_Options", false, true}));
    // The menu opens on entry 0. After the removal the edited entry moves up to the front, which
    // shows that the right one went.
    ASSERT_TRUE(ui.Click("##space", panel, 0, 1)); // right click: the entry's menu
    ASSERT_TRUE(ui.Click("Remove Entry", panel));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].spaceName, "Menu_Options");
}

TEST_F(MenuPanelTest, SwitchingSpritesSwapsPicturesAndScales)
{
    Load({Comp("Kiv::UI::SetSpriteOnEvent", {{"mLoadSprite1", "Resources/Sprites/Default.png"},
                                             {"mLoadSprite2", "Resources/Sprites/Light2.png"},
                                             {"mSpriteScale_2", SceneGen::Vec2(2, 2)}})});
    // Only the second scale is set, to 2 by 2. Finding it under the first sprite afterwards shows
    // that each scale travels with its picture.
    auto* sprite = rig.Comp<SetSpriteOnEvent>("Subject");
    ASSERT_TRUE(ui.Click("Switch sprites", PanelOf<SetSpriteOnEvent>()));
    EXPECT_EQ(sprite->mLoadSprite1.value, "Resources/Sprites/Light2.png");
    EXPECT_EQ(sprite->mLoadSprite2.value, "Resources/Sprites/Default.png");
    EXPECT_EQ(sprite->mSpriteScale_1.value, glm::vec2(2.0f));
    // Both sprites have a button with this label, and index 1 is the second, so only that path is
    // emptied.
    ASSERT_TRUE(ui.Click("Clear", PanelOf<SetSpriteOnEvent>(), 1));
    EXPECT_TRUE(sprite->mLoadSprite2.value.empty());
}

TEST_F(MenuPanelTest, ScrollerTypeAndTransitionRows)
{
    // Type 1 makes a handler on loading. Choosing eNone has to drop it at once, or the text would
    // go on scrolling under a type that says otherwise.
    Load({Comp("Kiv::UI::TextScroller", {{"mScrollType", 1}}), Comp("Kiv::UI::TransitionLevel")});
    auto* scroller = rig.Comp<TextScroller>("Subject");
    ASSERT_NE(scroller->GetHandler(), nullptr);
    ASSERT_TRUE(ui.Click("Scroller Type:", PanelOf<TextScroller>()));
    ASSERT_TRUE(ui.Click("eNone", PanelOf<TextScroller>()));
    EXPECT_EQ(scroller->GetHandler(), nullptr);
    // The typed text must land in the property that the transition uses as its scene name. Both
    // components sit on one object, and each panel edits only its own.
    ASSERT_TRUE(ui.Type("##level", "tutorial", PanelOf<TransitionLevel>()));
    EXPECT_EQ(rig.Comp<TransitionLevel>("Subject")->mTransitionToLevel.value, "tutorial");
}

} // namespace
} // namespace MenuTest
