// The rows of the renderable, sprite and light panels.
#include "PanelRig.hpp"

#include "engine/gfx/components/Light.hpp"
#include "engine/gfx/components/Sprite.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
// Lists the rows of the renderable, sprite and light panels for the shared row test.
// RenderableRows makes the common rows for whichever type it is given; SpriteRows runs them for
// both Kiv::Renderable and Kiv::Sprite, then adds the rows on animation and sprite sheets. Those
// that edit frames load the two-frame record first, so that there are entries to change. Lights
// have a table of their own, since their labels differ even where the JSON keys are the same.
json TwoFrames()
{
    // The two delays differ on purpose: "Set all delays to first value" turns 0.1 and 0.5 into 0.1
    // and 0.1, so only the entry at index 1 changes. With equal delays the click would change
    // nothing.
    return {{"mpAnim",
             {{"name", "walk"},
              {"duration", 1.0},
              {"framecount", 2},
              {"frames", json::array({{{"name", "a.png"}}, {{"name", "b.png"}}})},
              {"delays", json::array({{{"time", 0.1}}, {{"time", 0.5}}})}}}};
}

// The rows every sprite shares with Renderable's own panel.
std::vector<RowCase> RenderableRows(const std::string& type)
{
    // The outline flag is the one row here without a path: it is not part of the JSON, so the
    // check reads it from the component.
    return {
        Row(type, "Enable Visibility", Click(), {"/mbIsVisible"}),
        Row(type, "Change the Sprite image", Drop(kDroppedTexture), {"/filename"})
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // A failed ASSERT_NE returns from the lambda, which keeps the next line from
                    // reading through a null texture.
                    ASSERT_NE(As<Renderable>(c).mTexture, nullptr) << "the dropped texture is taken";
                    EXPECT_EQ(As<Renderable>(c).mTexture->GetFilePath(), kDroppedTexture);
                    EXPECT_EQ(As<Renderable>(c).mFilename.value, kDroppedTexture);
                }),
        Row(type, "Debug Sprite Outline", Click())
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<Renderable>(c).mbDebugOutline); }),
        Row(type, "Flip the Sprite on X-axis", Click(), {"/mbSpriteFlipX"}),
        Row(type, "Flip the Sprite on Y-axis", Click(), {"/mbSpriteFlipY"}),
        Row(type, "Blending Mode: ", Pick("Additive"), {"/m_my_blending"}),
        Row(type, "Renderable Color: ", Paint(), {"/m_modul_col"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(As<Renderable>(c).m_modul_col.value, kPaint); }),
        Row(type, "Sampling rows-columns", Type("3"), {"/mRowsCols/x"}),
        Row(type, "Sampling Border Mode", Pick("Mirrored Repeat"), {"/mBorderMode"}),
    };
}

std::vector<RowCase> SpriteRows()
{
    const std::string sprite = "Kiv::Sprite";
    // The 9 common rows come twice, once for each type, and 8 more for the sprite alone make 26.
    std::vector<RowCase> rows = RenderableRows("Kiv::Renderable");
    for (RowCase& row : RenderableRows(sprite))
        rows.push_back(std::move(row));
    rows.push_back(Row(sprite, "Animation looping", Click(), {"/mbAnimLoop"}));
    // One click changes two keys: the flag, and the sheet's texture, which takes over the sprite's
    // current file name. The file name is set beforehand so that there is something to take over.
    rows.push_back(Row(sprite, "Use Spritesheet", Click(), {"/mbUsingSpritesheet", "/mpSpritesheet/texture"})
                       .With({{"filename", "Resources/Sprites/Demo/runner_sheet.png"}})
                       .Expect(
                           [](IComp& c, PanelRig&) {
                               EXPECT_EQ(As<Sprite>(c).mpSpritesheet.value.texture,
                                         "Resources/Sprites/Demo/runner_sheet.png");
                           }));
    // Going from 2 to 3 changes the count and both lists together, so the path names the whole
    // record. The first two entries keep their values, and the new one has a blank name and a
    // delay of 0.
    rows.push_back(Row(sprite, "Frame number", Type("3"), {"/mpAnim"})
                       .With(TwoFrames())
                       .Expect(
                           [](IComp& c, PanelRig&)
                           {
                               const SpriteAnimationData& anim = As<Sprite>(c).mpAnim.value;
                               EXPECT_EQ(anim.framecount, 3u);
                               EXPECT_EQ(anim.frames, (std::vector<std::string>{"a.png", "b.png", ""}));
                               EXPECT_EQ(anim.delays, (std::vector<float>{0.1f, 0.5f, 0.0f}));
                           }));
    // The frame shown is gone: the animation restarts from the record as it was, on its first frame.
    rows.push_back(Row(sprite, "Frame number", Type("0"), {"/mpAnim", "/filename"})
                       .With(TwoFrames())
                       .Expect(
                           [](IComp& c, PanelRig&)
                           {
                               // The list itself is cut to nothing, yet the sprite shows "a.png",
                               // the first frame from before the edit. That is why /filename is
                               // listed beside /mpAnim.
                               EXPECT_EQ(As<Sprite>(c).mFilename.value, "a.png");
                               EXPECT_EQ(As<Sprite>(c).frameIndex, 0u);
                           }));
    rows.push_back(
        Row(sprite, "Set all delays to first value", Click(), {"/mpAnim/delays/1/time"}).With(TwoFrames()));
    // Labels and paths both count from 0, so "Frame 1" is the second frame, here "b.png" becoming
    // "c.png".
    rows.push_back(Row(sprite, "Frame 1", Type("c.png"), {"/mpAnim/frames/1/name"}).With(TwoFrames()));
    rows.push_back(Row(sprite, "Delay 0", Type("0.25"), {"/mpAnim/delays/0/time"}).With(TwoFrames()));
    rows.push_back(Row(sprite, "Duration", Type("2"), {"/mpAnim/duration"}).With(TwoFrames()));
    return rows;
}

std::vector<RowCase> LightRows()
{
    const std::string light = "Kiv::Light";
    // A light is read through Renderable for its outline flag, which, as with the other panels, is
    // not in the JSON and therefore lists no path.
    return {
        Row(light, "Enable Visibility", Click(), {"/mbIsVisible"}),
        Row(light, "Change the Light image", Drop(kDroppedTexture), {"/filename"}),
        Row(light, "Flip the Light on X-axis", Click(), {"/mbSpriteFlipX"}),
        Row(light, "Flip the Light on Y-axis", Click(), {"/mbSpriteFlipY"}),
        Row(light, "Debug Light Outline", Click())
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<Renderable>(c).mbDebugOutline); }),
        Row(light, "Light Color: ", Paint(), {"/m_modul_col"}),
    };
}
} // namespace

// The prefix keeps this list apart from the others that feed the same Panels tests, so each one in
// the program needs a different prefix.
INSTANTIATE_TEST_SUITE_P(RenderablesAndSprites, Panels, ::testing::ValuesIn(SpriteRows()));
INSTANTIATE_TEST_SUITE_P(Lights, Panels, ::testing::ValuesIn(LightRows()));
