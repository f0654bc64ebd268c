// The rows of the skeleton panel, on the demo hero's skeleton (six animations, "idle" first).
#include "PanelRig.hpp"

#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"

#include <SDL_scancode.h>

using namespace Kiv;
using namespace PanelTest;

namespace
{
// Tests the skeleton panel in two ways: a table of rows for the shared row test, and one test that
// enters a file name key by key. Each row starts from the demo hero's skeleton, whose animation
// order the expected names and numbers rely on. Rows that change the animation number are followed
// through an update to see what track 0 really plays. The separate test is needed because it looks
// at the state between two letters, which a single row action does not show.
RowCase SpineRow(std::string label, PanelAction action, std::vector<std::string> changes = {})
{
    return Row("Kiv::SpineSkeletonComp", std::move(label), std::move(action), std::move(changes))
        .With({{"m_filename", "demo_hero"}});
}

SpineSkeletonComp& Skeleton(IComp& c)
{
    return As<SpineSkeletonComp>(c);
}

// The animation the next update plays on track 0.
std::string PlayedAfterUpdate(IComp& c)
{
    // The update has to come first: the edit sets a number, and what track 0 holds is read only
    // after the component has acted on it.
    Skeleton(c).Update();
    const auto* entry = Skeleton(c).GetCurrent(0);
    // GetCurrent gives null for a track with nothing on it; the fallback then makes the name
    // comparison fail instead of crashing the test.
    return entry ? entry->getAnimation()->getName() : "";
}

std::vector<RowCase> SpineRows()
{
    // Animation numbers run from 0 to 5. Typing 2 plays "attack", and 99 is cut to 5, "death".
    // Typing -3 ends at 0, where the component already was, so that row lists no path; the same
    // goes for track 4, which returns to 0.
    return {
        SpineRow("Blending Mode", Pick("Additive"), {"/m_my_blending"}),
        SpineRow("Modulation Color", Paint(), {"/m_modul_col"}),
        // Other files are loaded once the name is entered.
        SpineRow("Name of SPINE file w/o extension", Type(kOtherSkeleton), {"/m_filename"})
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    EXPECT_EQ(Skeleton(c).m_filename.value, kOtherSkeleton);
                    // Both the data and the skeleton built from it must exist after the switch;
                    // the new name alone would not show that the files were loaded.
                    ASSERT_NE(Skeleton(c).GetSkeletonData(), nullptr);
                    EXPECT_NE(Skeleton(c).GetSkeleton(), nullptr);
                }),
        SpineRow("Animation number in that track", Type("2"), {"/curr_animation"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(PlayedAfterUpdate(c), "attack"); }),
        // Past the last animation: the last.
        SpineRow("Animation number in that track", Type("99"), {"/curr_animation"})
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    EXPECT_EQ(Skeleton(c).curr_animation.value, 5);
                    EXPECT_EQ(PlayedAfterUpdate(c), "death");
                }),
        SpineRow("Animation number in that track", Type("-3"))
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(Skeleton(c).curr_animation.value, 0); }),
        // One track plays: any other number comes back to it.
        SpineRow("Spine Track", Type("4"))
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(Skeleton(c).curr_track.value, 0); }),
        SpineRow("Debug Render?", Click())
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(Skeleton(c).mbDebugRender); }),
        SpineRow("FlipX nicely", Click(), {"/mbSpriteFlipX"}),
        SpineRow("FlipY nicely", Click(), {"/mbSpriteFlipY"}),
        SpineRow("Animation Names:", Click())
            .Expect(
                [](IComp& c, PanelRig& rig)
                {
                    // The click only switches the list on, so one more frame is drawn before its
                    // text is looked for.
                    rig.Ui().Frame(rig.PanelOf(&c));
                    // Each line pairs a number with a name, and the number is the one the
                    // animation row takes. First and last are enough to show that the list spans
                    // all six.
                    EXPECT_TRUE(rig.Ui().HasText("0) idle"));
                    EXPECT_TRUE(rig.Ui().HasText("5) death"));
                }),
        SpineRow("Current Animation Name:", Click())
            .Expect(
                [](IComp& c, PanelRig& rig)
                {
                    rig.Ui().Frame(rig.PanelOf(&c));
                    EXPECT_TRUE(rig.Ui().HasText("idle"));
                }),
    };
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Skeletons, Panels, ::testing::ValuesIn(SpineRows()));

// A name is loaded once entered, not letter by letter: a name that names no files is reported once
// it is entered and leaves the skeleton as it was.
TEST(SkeletonPanel, FilesLoadOnlyOnceTheNameIsEntered)
{
    PanelRig rig;
    IComp* component = rig.Load({{"__type", "Kiv::SpineSkeletonComp"}, {"m_filename", "demo_hero"}});
    ASSERT_NE(component, nullptr);
    // Kept for the last check: the same pointer at the end means the loaded data was never
    // replaced.
    const auto* data = Skeleton(*component).GetSkeletonData();
    KivTest::ImGuiHarness& ui = rig.Ui();
    const auto panel = rig.PanelOf(component);
    // Set up before any typing, so that a box raised by a half-typed name would be caught.
    KivTest::BoxRecorder boxes;
    ASSERT_TRUE(ui.Click("Name of SPINE file w/o extension", panel));
    // Ctrl+A selects the old name so that the first letter replaces it. The modifier is cleared
    // again before the letters are sent, or they would arrive with Ctrl held.
    ui.SetModifiers({.ctrl = true});
    ui.Key(SDL_SCANCODE_A, true);
    ui.Frame(panel);
    ui.Key(SDL_SCANCODE_A, false);
    ui.SetModifiers({});
    for (const char letter : std::string("missing"))
    {
        // One frame per letter lets the panel see each unfinished name, from "m" to "missing";
        // sent all at once, an early load could go unnoticed.
        ui.Chars(std::string(1, letter));
        ui.Frame(panel);
    }
    EXPECT_TRUE(boxes.Boxes().empty()) << "nothing is loaded while the name is typed";
    // Shows that the field did take the letters; otherwise the empty box list above would prove
    // nothing.
    EXPECT_EQ(ui.ActiveText(), "missing");
    ui.PressKey(SDL_SCANCODE_RETURN, panel);
    EXPECT_FALSE(boxes.Boxes().empty()) << "the missing files are reported";
    // The failed name is not kept: the component goes back to the name that matches the skeleton
    // it still holds.
    EXPECT_EQ(Skeleton(*component).m_filename.value, "demo_hero");
    EXPECT_EQ(Skeleton(*component).GetSkeletonData(), data);
}
