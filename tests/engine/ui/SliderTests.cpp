// Sliders: dragging along the bar, stepping with left and right through the menu, the pin
// following the value wherever it changes, and a slider that drives nothing.
#include "MenuRig.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/ui/Slider.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::SoundSystem;

// The slider finds its bar, pin, button and camera by name, so the names in its component must
// match the objects built below. Extra elements become siblings of the slider's button, where the
// menu can move the focus to them.
json SliderScene(unsigned type, std::vector<Obj> others = {})
{
    Obj slider("Slider");
    slider.Add(SceneGen::Transform(0, 0, 0, 1, 1))
        .Add(Comp("Kiv::UI::Slider", {{"mSliderType", type},
                                      {"mSliderBG_Name", "Bar"},
                                      {"mSliderPin_Name", "Pin"},
                                      {"mMenuButton_Name", "SliderButton"},
                                      {"mSpaceCamera_Name", "MenuCamera"}}))
        .Child(Obj("Bar").Add(SceneGen::Transform(0, 0, 0, 200, 20)))
        .Child(Obj("Pin").Add(SceneGen::Transform(0, 0, 1, 10, 30)));
    Obj menu("Menu");
    // The slider's button has the focus from the start, so the tests can send left and right
    // without navigating first.
    menu.Add(SceneGen::Transform(0, 0, 0, 1, 1))
        .Add(Comp("Kiv::UI::Menu", {{"mDefaultButtonFocus", "SliderButton"}}));
    menu.Child(slider).Child(Element("SliderButton", 0, 0, 220, 40));
    for (const Obj& other : others)
        menu.Child(other);
    return SceneOf({MenuSpaceOf("Menu", 1, {menu.Json()})});
}

class SliderTest : public ::testing::Test
{
protected:
    void Load(unsigned type, std::vector<Obj> others = {})
    {
        ASSERT_TRUE(rig.Load(SliderScene(type, std::move(others))));
        rig.Step();
    }
    float Master() { return SoundSystem::Instance()->GetMasterVolume(); }
    // The pin's x is local to the slider. With a 200 wide bar centred on 0 it runs from -100 at
    // value 0 to 100 at value 1.
    float PinX() { return rig.Find("Pin")->GetTransform()->Local().position.x; }
    // Holds the left button at a world x on the bar's line.
    void DragTo(float x)
    {
        // The pointer is placed before the button goes down, so the first frame of the press
        // already sees it at x. The second frame takes in the release, which ends the drag.
        rig.MouseAt(x, 0);
        rig.Mouse(SDL_BUTTON_LEFT, true);
        rig.Step();
        rig.Mouse(SDL_BUTTON_LEFT, false);
        rig.Step();
    }
    MenuRig rig;
};

TEST_F(SliderTest, DraggingSetsTheValueFromTheBarsOwnUnits)
{
    Load(1);
    struct Case
    {
        float worldX;
        float value;
    };
    // The bar is 200 wide: local x = world x / 200, value = local x + 0.5, clamped.
    for (const Case& c :
         {Case{50, 0.75f}, Case{100, 1.0f}, Case{109, 1.0f}, Case{-109, 0.0f}, Case{-50, 0.25f}})
    {
        // The reset keeps one case from passing on the result of the last: 100 and 109 both end at
        // 1.0. For 109 the local x is 0.545, which gives 1.045 and is clamped to 1.0, with the pin
        // at 100.
        SoundSystem::Instance()->SetMasterVolume(0.5f);
        DragTo(c.worldX);
        EXPECT_NEAR(Master(), c.value, 1e-5f) << c.worldX;
        EXPECT_NEAR(PinX(), 200.0f * (c.value - 0.5f), 1e-3f) << c.worldX;
    }
    SoundSystem::Instance()->SetMasterVolume(0.5f);
    // Here the local x is 0.6, so the press misses the bar and the volume is left alone instead of
    // being clamped to 1.0.
    DragTo(120); // past 0.55 of the bar
    EXPECT_FLOAT_EQ(Master(), 0.5f);
}

TEST_F(SliderTest, APressBegunOffTheBarDragsOnceTheMouseReachesIt)
{
    Load(2);
    SoundSystem::Instance()->SetMusicVolume(0.5f);
    // The button goes down well above the bar and stays down while the pointer moves. At x = 90
    // the value is 90 / 200 + 0.5 = 0.95.
    rig.MouseAt(0, 300);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step();
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.5f);
    rig.MouseAt(90, 5);
    rig.Step();
    EXPECT_NEAR(SoundSystem::Instance()->GetMusicVolume(), 0.95f, 1e-5f);
}

TEST_F(SliderTest, LeftAndRightStepByAFiftiethWithinTheRange)
{
    Load(3);
    SoundSystem::Instance()->SetEffectsVolume(1.0f);
    // At the top of the range a step right changes nothing; the step left that follows takes off
    // 0.05.
    rig.TapKey(SDL_SCANCODE_RIGHT);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetEffectsVolume(), 1.0f);
    rig.Step();
    rig.TapKey(SDL_SCANCODE_LEFT);
    EXPECT_NEAR(SoundSystem::Instance()->GetEffectsVolume(), 0.95f, 1e-5f);
    SoundSystem::Instance()->SetEffectsVolume(0.0f);
    rig.Step();
    // A steps left like the arrow key, and at 0 the value cannot go lower. Up is no sideways step,
    // so it leaves the value alone too.
    rig.TapKey(SDL_SCANCODE_A);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetEffectsVolume(), 0.0f);
    rig.Step();
    rig.TapKey(SDL_SCANCODE_UP);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetEffectsVolume(), 0.0f);
}

TEST_F(SliderTest, WhenTheFocusCanMoveSidewaysTheValueStays)
{
    // "Side" lies to the right of the slider's button, so Right has somewhere to take the focus.
    // Moving the focus wins over stepping the value, which would otherwise become 0.55.
    Load(1, {Element("Side", 300, 0, 50, 50)});
    SoundSystem::Instance()->SetMasterVolume(0.5f);
    rig.TapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(rig.Comp<Kiv::UI::Menu>("Menu")->GetFocus()->GetName(), "Side");
    EXPECT_FLOAT_EQ(Master(), 0.5f);
}

TEST_F(SliderTest, APinFollowsAValueChangedElsewhere)
{
    Load(1);
    SoundSystem::Instance()->SetMasterVolume(0.2f);
    rig.Step();
    // 200 * (0.2 - 0.5) = -60, reached with one frame and no input to the slider.
    EXPECT_NEAR(PinX(), -60.0f, 1e-3f);
}

TEST_F(SliderTest, ASliderOfTypeNoneDrivesNothingAndNeverFails)
{
    Load(0);
    SoundSystem::Instance()->SetMasterVolume(0.5f);
    // With type 1 this drag would set the master volume to 1.0, so a volume still at 0.5 shows
    // that nothing is driven.
    DragTo(100);
    rig.TapKey(SDL_SCANCODE_LEFT);
    rig.Step();
    EXPECT_FLOAT_EQ(Master(), 0.5f);
    auto* slider = rig.Comp<Kiv::UI::Slider>("Slider");
    EXPECT_EQ(slider->GetHandler(), nullptr);
    // Both calls are made directly to prove that they cope with a null handler. The pin stays at
    // the x of 0 it was built with.
    slider->SetClamped(0.3f);
    slider->PlacePin();
    EXPECT_EQ(PinX(), 0.0f);
}

} // namespace
} // namespace MenuTest
