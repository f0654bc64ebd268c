/*
 * Checks how animation keys become values over time and how those values mix with what a skeleton
 * already holds. Most tests build a small skeleton document in JSON, load it, apply its animation
 * at a chosen time and read the bone or slot directly; one drives the curve table without a
 * skeleton. Local values are read straight after apply, so no world transform update is needed.
 * Expected easing values come from an independent Bezier solver in the helpers.
 */
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Curve.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace KivSpine;
using namespace KivSpineTest;

namespace
{
// The exact cubic Bezier through (0,0), (cx1,cy1), (cx2,cy2), (1,1): y where x = p.
float exactBezier(float cx1, float cy1, float cx2, float cy2, float p)
{
    // One coordinate of the curve at parameter t. The end points are 0 and 1, so the term for the
    // start point vanishes and the one for the end point is just t cubed.
    auto at = [](float a, float b, float t)
    {
        const float u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    // Finds the t whose x equals p by halving the interval. This relies on x never falling as t
    // grows, which holds while cx1 and cx2 stay within 0 to 1. Sixty halvings go beyond float
    // precision.
    float lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i)
    {
        const float mid = (lo + hi) / 2;
        (at(cx1, cx2, mid) < p ? lo : hi) = mid;
    }
    return at(cy1, cy2, (lo + hi) / 2);
}

// One bone whose "move" animation translates x from 0 to 100 over one second with the
// given curve on the first key.
float xAt(const std::string& curve, float time)
{
    // The curve text is pasted right after the x value, so it must be empty or begin with a comma.
    const std::string animation =
        R"("move": {"bones": {"root": {"translate": [{"x": 0)" + curve + R"(}, {"time": 1, "x": 100}]}}})";
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root"})", "", "", animation));
    EXPECT_TRUE(loaded.data) << loaded.error;
    // ASSERT macros return void and cannot be used in this function. NAN makes the caller's
    // comparison fail too, since no comparison with it holds.
    if (!loaded.data) return NAN;
    Skeleton skeleton(*loaded.data);
    loaded.data->getAnimation(0)->apply(skeleton, -1, time, false, nullptr, 1, MixBlend::Setup,
                                        MixDirection::In);
    return skeleton.getRootBone()->x;
}
} // namespace

TEST(Curve, SteppedHoldsLinearInterpolatesBezierEases)
{
    // A stepped key keeps its own value right up to the next key and jumps exactly at that key's
    // time.
    EXPECT_FLOAT_EQ(xAt(R"(, "curve": "stepped")", 0.99f), 0);
    EXPECT_FLOAT_EQ(xAt(R"(, "curve": "stepped")", 1.0f), 100);
    EXPECT_FLOAT_EQ(xAt("", 0.25f), 25);
    EXPECT_FLOAT_EQ(xAt("", 0.8f), 80);
    EXPECT_FLOAT_EQ(xAt("", 3.0f), 100) << "after the last key its value holds";

    // Ease in (0.5, 0, 1, 1): slow start. c2 defaults to 0 and c4 to 1 when left out.
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
    {
        // The tolerance of 1.5 in 100 leaves room for a curve that is evaluated by approximation
        // and not solved exactly.
        const float expected = 100 * exactBezier(0.5f, 0, 1, 1, t);
        EXPECT_NEAR(xAt(R"(, "curve": 0.5, "c3": 1)", t), expected, 1.5f) << "t " << t;
        EXPECT_NEAR(xAt(R"(, "curve": 0.5)", t), expected, 1.5f) << "c3 defaults to 1, t " << t;
    }
    // A straight line would give 50 here and the true curve gives about 28, so this catches a
    // curve that was silently read as linear.
    EXPECT_LT(xAt(R"(, "curve": 0.5)", 0.5f), 40);
    // The symmetric ease in-out passes the middle at the middle.
    EXPECT_NEAR(xAt(R"(, "curve": 0.25, "c3": 0.75)", 0.5f), 50, 0.01f);
    // The older array form describes the same curve.
    EXPECT_NEAR(xAt(R"(, "curve": [0.5, 0, 1, 1])", 0.3f), xAt(R"(, "curve": 0.5)", 0.3f), 1e-4f);
}

TEST(Curve, BezierSamplesRiseMonotonicallyFromZeroToOne)
{
    CurveSet curves(1);
    // These control points cross over in x, so the curve is almost upright in the middle: y climbs
    // about nine times as fast as x. Coarse sampling would most easily show a step backwards
    // there.
    curves.setBezier(0, 0.9f, 0.1f, 0.1f, 0.9f);
    float previous = 0;
    for (int i = 0; i <= 100; ++i)
    {
        const float y = curves.percent(0, i / 100.0f);
        // The small allowance is for float rounding between neighbouring samples.
        EXPECT_GE(y, previous - 1e-6f);
        previous = y;
    }
    EXPECT_FLOAT_EQ(curves.percent(0, 0), 0);
    EXPECT_FLOAT_EQ(curves.percent(0, 1), 1);
    EXPECT_FLOAT_EQ(curves.percent(0, 2), 1) << "shares are clamped";
}

TEST(Curve, RotationTakesTheShorterWayBetweenKeys)
{
    const std::string animation =
        R"("turn": {"bones": {"root": {"rotate": [{"angle": 170}, {"time": 1, "angle": -170}]}}})";
    // Key angles are added to the setup rotation of 10. The plain difference between the keys is
    // -340 degrees, which is taken as +20, so half way is 170 + 10 = 180. Averaging the raw angles
    // would give 0 and a final rotation of 10.
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root", "rotation": 10})", "", "", animation));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    loaded.data->getAnimation(0)->apply(skeleton, -1, 0.5f, false, nullptr, 1, MixBlend::Setup,
                                        MixDirection::In);
    // 170 -> 190 through 180, not back through 0.
    EXPECT_NEAR(skeleton.getRootBone()->rotation, 10 + 180, 1e-3f);
}

// Translate x keyed to 10 (setup 2) applied over a current value of 6 at alpha 0.5.
TEST(Curve, BlendModesCombineWithTheCurrentValue)
{
    // There is a single key, at 0.5, so time 1 lies after it and time 0.2 before it.
    const std::string animation = R"("move": {"bones": {"root": {"translate": [{"time": 0.5, "x": 10}]}}})";
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root", "x": 2})", "", "", animation));
    ASSERT_TRUE(loaded.data) << loaded.error;
    struct Case
    {
        MixBlend blend;
        float time;
        float expected;
    };
    // The key adds to the setup value, so its full target is 2 + 10 = 12. Setup starts from 2 and
    // gives 7, First and Replace start from the current 6 and give 9, and Add puts half of the raw
    // 10 on top and gives 11. Before the key, First moves half way from 6 to 2, which is 4.
    const Case cases[] = {
        {MixBlend::Setup, 1, 2 + (12 - 2) * 0.5f},
        {MixBlend::First, 1, 6 + (12 - 6) * 0.5f},
        {MixBlend::Replace, 1, 6 + (12 - 6) * 0.5f},
        {MixBlend::Add, 1, 6 + 10 * 0.5f},
        // Before the first key: setup, toward setup, untouched, untouched.
        {MixBlend::Setup, 0.2f, 2},
        {MixBlend::First, 0.2f, 4},
        {MixBlend::Replace, 0.2f, 6},
        {MixBlend::Add, 0.2f, 6},
    };
    for (const Case& c : cases)
    {
        // A fresh skeleton per case keeps one blend result from becoming the starting value of the
        // next.
        Skeleton skeleton(*loaded.data);
        skeleton.getRootBone()->x = 6;
        loaded.data->getAnimation(0)->apply(skeleton, -1, c.time, false, nullptr, 0.5f, c.blend,
                                            MixDirection::In);
        EXPECT_FLOAT_EQ(skeleton.getRootBone()->x, c.expected)
            << static_cast<int>(c.blend) << " at " << c.time;
    }
}

TEST(Curve, SlotTimelinesSwitchAttachmentsColoursAndDrawOrder)
{
    const std::string slots = R"({"name": "back", "bone": "root", "attachment": "a"},
                                 {"name": "front", "bone": "root", "attachment": "b"})";
    const std::string skins = R"({"name": "default", "attachments": {
        "back": {"a": {"width": 4, "height": 4}}, "front": {"b": {"width": 4, "height": 4}}}})";
    // Alpha runs from 0 to 1 over one second. At 0.5 the back slot loses its attachment and moves
    // one place later in the draw order, which puts "front" first.
    const std::string animation = R"("swap": {
        "slots": {"back": {"attachment": [{"time": 0.5, "name": null}],
                           "color": [{"color": "ff000000"}, {"time": 1, "color": "ff0000ff"}]}},
        "drawOrder": [{"time": 0.5, "offsets": [{"slot": "back", "offset": 1}]}, {"time": 0.8}]})";
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root"})", slots, skins, animation));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    const Animation& swap = *loaded.data->getAnimation(0);
    Slot& back = *skeleton.getSlots()[0];

    // At 0.25 neither the attachment key nor the draw order key has been reached, so the setup
    // blend leaves both as in the setup pose while the colour is already moving.
    swap.apply(skeleton, -1, 0.25f, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    EXPECT_TRUE(back.getAttachment());
    EXPECT_NEAR(back.getColor().a, 0.25f, 1e-5f);
    EXPECT_EQ(skeleton.getDrawOrder()[0], &back);

    swap.apply(skeleton, -1, 0.6f, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    EXPECT_EQ(back.getAttachment(), nullptr);
    EXPECT_EQ(skeleton.getDrawOrder()[1], &back);

    swap.apply(skeleton, -1, 0.9f, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    EXPECT_EQ(skeleton.getDrawOrder()[0], &back) << "a key without offsets restores the setup order";
    // Mixing out with setup blend puts the setup attachment back.
    swap.apply(skeleton, -1, 0.9f, false, nullptr, 0, MixBlend::Setup, MixDirection::Out);
    EXPECT_TRUE(back.getAttachment());
}

TEST(Curve, TwoColourKeysSetLightAndDarkColours)
{
    const std::string animation = R"("tint": {"slots": {"s": {"twoColor": [
        {"light": "ffffffff", "dark": "000000"}, {"time": 1, "light": "00000080", "dark": "ff8000"}]}}})";
    Loaded loaded = loadJson(skeletonDocument(
        R"({"name": "root"})", R"({"name": "s", "bone": "root", "dark": "102030"})", "", animation));
    ASSERT_TRUE(loaded.data) << loaded.error;
    EXPECT_TRUE(loaded.data->findSlot("s")->hasDarkColor());
    Skeleton skeleton(*loaded.data);
    Slot& slot = *skeleton.getSlots()[0];
    // Read before any animation is applied, so this is the slot's setup colour, 0x20 = 32 out of
    // 255.
    EXPECT_NEAR(slot.getDarkColor().g, 0x20 / 255.0f, 1e-6f);
    loaded.data->getAnimation(0)->apply(skeleton, -1, 0.5f, false, nullptr, 1, MixBlend::Setup,
                                        MixDirection::In);
    // Half way, light red is between 1 and 0, and alpha is between 1 and 128 / 255, about 0.751.
    // Dark green goes from 0 to 0x80 = 128, so its half is 64 / 255.
    EXPECT_NEAR(slot.getColor().r, 0.5f, 1e-5f);
    EXPECT_NEAR(slot.getColor().a, (1 + 128 / 255.0f) / 2, 1e-5f);
    EXPECT_NEAR(slot.getDarkColor().r, 0.5f, 1e-5f);
    EXPECT_NEAR(slot.getDarkColor().g, 64 / 255.0f, 1e-5f);
}
