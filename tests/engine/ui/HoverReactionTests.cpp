// How buttons react: the tint of a named button, sprite swaps on hover and on a toggle's state,
// the grow while hovered, and the click detector's square.
#include "MenuRig.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/ui/HoverReactions.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::Renderable;

constexpr const char* kPicture1 = "Resources/Sprites/Default.png";
constexpr const char* kPicture2 = "Resources/Sprites/Light2.png";

class ReactionTest : public ::testing::Test
{
protected:
    ReactionTest() : rig(false, {"Resources/Sprites"}) {}
    void Load(std::vector<json> children)
    {
        // Both pictures are listed with the scene, so a sprite swap to either one finds it
        // registered.
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, std::move(children))}, {kPicture1, kPicture2})));
        rig.Step();
    }
    MenuRig rig;
};

// The object sits at y = 300, away from the mouse positions used in the test. Grey is the
// unhovered tint and red the hovered one, so the green channel tells them apart: 0.5 against 0.
json Tinted(const std::string& name, const std::string& followed)
{
    return Obj(name)
        .Add(SceneGen::Transform(0, 300, 0, 10, 10))
        .Add(Comp("Kiv::Renderable"))
        .Add(Comp("Kiv::UI::ChangeColorOnHover", {{"mMenuButtonName", followed},
                                                  {"mDefaultCol", SceneGen::ColorJson(0.5f, 0.5f, 0.5f)},
                                                  {"mHoverCol", SceneGen::ColorJson(1, 0, 0)}}))
        .Json();
}

TEST_F(ReactionTest, TheTintFollowsOnlyTheNamedButton)
{
    Load({Element("Button", 0, 0).Json(), Element("Other", 400, 0).Json(), Tinted("Follows", "Button"),
          Tinted("Default", "N/A")});
    auto colour = [&](const char* name) { return rig.Comp<Renderable>(name)->m_modul_col.value; };
    rig.MouseAt(400, 0);
    rig.Step(2);
    // Green is still the untouched 1.0, not the 0.5 of the default tint: the component writes no
    // colour until its own button's hover changes.
    EXPECT_EQ(colour("Follows").g, 1.0f) << "another button's hover changes nothing";
    rig.MouseAt(0, 0);
    rig.Step(2);
    EXPECT_EQ(colour("Follows").r, 1.0f);
    EXPECT_EQ(colour("Follows").g, 0.0f);
    // The name "N/A" matches neither button, so this object keeps its starting colour throughout.
    EXPECT_EQ(colour("Default").g, 1.0f);
    rig.MouseAt(-600, 0);
    rig.Step(2);
    // Leaving the button applies the configured grey, not the white the renderable began with.
    EXPECT_EQ(colour("Follows").r, 0.5f);
}

// The order of the components matters to the missing-picture test, which edits the sprite
// component as comps[2]. An eventType of 0 follows hovers and 1 follows the toggle state.
json Swapper(const std::string& followed, unsigned eventType)
{
    return Obj("Swapper")
        .Add(SceneGen::Transform(0, 300, 0, 10, 20))
        .Add(Comp("Kiv::Renderable", {{"filename", kPicture1}}))
        .Add(Comp("Kiv::UI::SetSpriteOnEvent", {{"mLoadSprite1", kPicture1},
                                                {"mSpriteScale_1", SceneGen::Vec2(1, 1)},
                                                {"mLoadSprite2", kPicture2},
                                                {"mSpriteScale_2", SceneGen::Vec2(2, 3)},
                                                {"CheckElementName", followed},
                                                {"mEventType", eventType}}))
        .Json();
}

TEST_F(ReactionTest, HoverModeSwapsPictureAndScaleWithTheHover)
{
    Load({Element("Button", 0, 0).Json(), Swapper("Button", 0)});
    auto* renderable = rig.Comp<Renderable>("Swapper");
    auto* transform = rig.Find("Swapper")->GetTransform();
    rig.MouseAt(0, 0);
    rig.Step(2);
    EXPECT_EQ(renderable->mFilename.value, kPicture2);
    // The factors multiply the starting scale of 10 by 20: 10 * 2 = 20 and 20 * 3 = 60.
    EXPECT_EQ(transform->Local().scale.x, 20.0f);
    EXPECT_EQ(transform->Local().scale.y, 60.0f);
    rig.MouseAt(-600, 0);
    rig.Step(2);
    EXPECT_EQ(renderable->mFilename.value, kPicture1);
    // Back to 20, so the factor applies to the original scale and does not build up over repeated
    // swaps.
    EXPECT_EQ(transform->Local().scale.y, 20.0f);
}

TEST_F(ReactionTest, ToggleModeShowsTexture1AndScale1ForTrueAndIgnoresHovers)
{
    Load({Element("Button", 0, 0).Json(), Swapper("Button", 1)});
    Kiv::GameObject* button = rig.Find("Button");
    auto* renderable = rig.Comp<Renderable>("Swapper");
    auto* transform = rig.Find("Swapper")->GetTransform();
    Kiv::UI::SetStateEvent off(button, false);
    // The event is delivered during this call, so the checks need no step in between.
    Kiv::UI::SendInSpace(button, off);
    // False selects the second picture, the reverse of what the numbering may suggest.
    EXPECT_EQ(renderable->mFilename.value, kPicture2);
    EXPECT_EQ(transform->Local().scale.x, 20.0f);
    Kiv::UI::SetStateEvent on(button, true);
    Kiv::UI::SendInSpace(button, on);
    EXPECT_EQ(renderable->mFilename.value, kPicture1);
    EXPECT_EQ(transform->Local().scale.x, 10.0f);
    EXPECT_EQ(transform->Local().scale.y, 20.0f);
    // In hover mode this would show the second picture; here the last toggle state must hold.
    rig.MouseAt(0, 0);
    rig.Step(2);
    EXPECT_EQ(renderable->mFilename.value, kPicture1);
}

TEST_F(ReactionTest, AnUnregisteredPictureHidesTheRenderableWithAPrintedLine)
{
    json swapper = Swapper("Button", 1);
    swapper["comps"][2]["mLoadSprite2"] = "Resources/Sprites/MISC_MENU/Button/missing.png";
    // Capture starts before Load because the missing picture is reported while loading, before
    // either state event is sent.
    testing::internal::CaptureStdout();
    Load({Element("Button", 0, 0).Json(), swapper});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Resources/Sprites/MISC_MENU/Button/missing.png"), std::string::npos) << printed;
    Kiv::GameObject* button = rig.Find("Button");
    Kiv::UI::SetStateEvent off(button, false);
    Kiv::UI::SendInSpace(button, off);
    EXPECT_FALSE(rig.Comp<Renderable>("Swapper")->mbIsEnabled.value);
    Kiv::UI::SetStateEvent on(button, true);
    Kiv::UI::SendInSpace(button, on);
    // Hiding is not permanent: switching to the registered picture enables the renderable again.
    EXPECT_TRUE(rig.Comp<Renderable>("Swapper")->mbIsEnabled.value);
}

TEST_F(ReactionTest, ScaleGrowsToHalfwayAtHalfTheDurationAndStaysAtTheEnd)
{
    Obj grower = Element("Grower", 0, 0, 100, 100);
    grower.Add(Comp("Kiv::UI::ScaleOnHover", {{"mHoverScale", 1.2}, {"mInterpolationDuration", 0.25}}));
    Load({grower.Json()});
    auto* scale = rig.Comp<Kiv::UI::ScaleOnHover>("Grower");
    rig.MouseAt(0, 0);
    rig.Step(1, 0.0); // the hover begins; the grow starts with the next update's time
    // Two steps of 0.0625 s are half of the 0.25 s duration, so the factor is 1 + 0.2 * 0.5 = 1.1
    // and the width 110.
    rig.Step(2, 0.0625);
    EXPECT_NEAR(scale->GetFactor(), 1.1f, 1e-5f);
    EXPECT_NEAR(rig.Find("Grower")->GetTransform()->Local().scale.x, 110.0f, 1e-3f);
    // The total is now 0.375 s, past the duration, and the factor must stop at 1.2 instead of
    // growing on.
    rig.Step(4, 0.0625);
    EXPECT_NEAR(scale->GetFactor(), 1.2f, 1e-5f);
    rig.MouseAt(-600, 0);
    rig.Step(2, 0.0625);
    // After two steps the shrink only has to have begun; the ten further steps give it ample time
    // to reach 1.
    EXPECT_LT(scale->GetFactor(), 1.2f);
    rig.Step(10, 0.0625);
    EXPECT_FLOAT_EQ(scale->GetFactor(), 1.0f);
    EXPECT_NEAR(rig.Find("Grower")->GetTransform()->Local().scale.x, 100.0f, 1e-3f);
}

TEST_F(ReactionTest, TheDetectorsSquareExcludesItsEdgesAndFollowsRotation)
{
    // The detector is a 200 x 100 box turned a quarter turn: 100 wide and 200 high on screen.
    json detector = Obj("Detector")
                        .Add(SceneGen::Transform(0, 0, 0, 200, 100, 1.5707964f))
                        .Add(Comp("Kiv::UI::AABBClickDetector", {{"mParentButtonName", "Target"}}))
                        .Json();
    // The group sits at the origin with scale 1, so the detector's local numbers are also its
    // place in the scene. Target is the detector's sibling, which puts it below the detector's
    // parent.
    json group =
        Obj("Group").Add(SceneGen::Transform(0, 0, 0, 1, 1)).Child(detector).Child(Obj("Target")).Json();
    Load({group});
    rig.heard.Listen(rig.Find("Target")); // below the detector's parent
    // Clears what was heard, presses, then releases, so each call starts with the button up and
    // returns only its own presses.
    auto click = [&](float x, float y)
    {
        rig.heard.Clear();
        rig.MouseAt(x, y);
        rig.Mouse(SDL_BUTTON_LEFT, true);
        rig.Step();
        rig.Mouse(SDL_BUTTON_LEFT, false);
        rig.Step();
        return rig.heard.press;
    };
    // The turned box reaches 50 sideways and 100 up. Unturned it would reach only 50 up, so y = 90
    // proves that the rotation counts.
    EXPECT_EQ(click(0, 90), (std::vector<Recorder::Heard>{{"Target", 1}})) << "inside the turned box";
    EXPECT_TRUE(click(80, 0).empty()) << "outside the turned box, inside the unturned one";
    // x = 50 lies exactly on the turned box's side, so the comparison has to be strict.
    EXPECT_TRUE(click(50, 0).empty()) << "the edge is outside";
}

TEST_F(ReactionTest, TheDetectorPressesOnlyBelowItsParent)
{
    json detector = Obj("Detector")
                        .Add(SceneGen::Transform(0, 0, 0, 100, 100))
                        .Add(Comp("Kiv::UI::AABBClickDetector", {{"mParentButtonName", "Button"}}))
                        .Json();
    // Button has the name the detector looks for but stands outside Group. The box is centred on
    // (300, 300), where the mouse presses, so an empty result cannot come from a missed click.
    json group = Obj("Group").Add(SceneGen::Transform(300, 300, 0, 1, 1)).Child(detector).Json();
    Load({group, Element("Button", -500, 0).Json()});
    rig.MouseAt(300, 300);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step();
    EXPECT_TRUE(rig.heard.press.empty()) << "the ear is not below the detector's parent";
}

} // namespace
} // namespace MenuTest
