// Sprites, sheets, lights and particles drawn into the small test window (a world unit is a
// pixel), read back before the frame is shown: sheet cells by their pixels, and the batched path
// against the per-renderable path on scenes that mix every kind of quad with a renderable that
// cannot join a batch. The two paths must give the same frame, pixel for pixel. Skipped without a
// display.
#include "GfxScenes.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/manager/GameObject.hpp"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace Kiv;
using namespace GfxTest;
using Build::Object;
using Build::Space;

namespace
{
// With one world unit to a pixel, an object at the origin is centred on this pixel.
constexpr int kCx = GfxEngine::kWidth / 2;
constexpr int kCy = GfxEngine::kHeight / 2;

// A renderable of its own type: the batched path leaves it to its own draw.
class OwnDraw : public Renderable
{
    KIV_TYPE(OwnDraw, Renderable, "KivTest::OwnDraw")
};

// The sheet's cells, 2 x 2 pixels each, 4 columns by 2 rows; row 0 is the bottom of the picture.
const Rgba kCells[2][4] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
                           {{255, 0, 255}, {0, 255, 255}, {128, 128, 128}, {255, 255, 255}}};

class SpriteFrames : public GfxEngineTest
{
protected:
    // Batching is a setting of the shared Graphics instance. Restoring it here works even when a
    // failed assertion leaves the test early.
    void TearDown() override
    {
        Graphics::Instance()->SetBatching(true);
        GfxEngineTest::TearDown();
    }

    std::string SheetPicture()
    {
        std::vector<Rgba> pixels;
        for (int y = 0; y < 4; ++y)     // from the top: sheet row 1 first
            for (int x = 0; x < 8; ++x) // two pixels per column
                pixels.push_back(kCells[1 - y / 2][x / 2]);
        const std::string path = "Resources/Sprites/Test/sheet.png";
        WritePicture(engine->Path(path), 8, 4, pixels);
        return path;
    }

    std::string Checker()
    {
        // The second colour is half transparent, so a wrong drawing order or blend mode shows in
        // the resulting pixels.
        const Rgba a{200, 40, 40}, b{40, 40, 200, 128};
        const std::string path = "Resources/Sprites/Test/checker.png";
        WritePicture(engine->Path(path), 4, 4, {a, b, a, b, b, a, b, a, a, a, b, b, b, b, a, a});
        return path;
    }

    json SheetSprite(const std::string& picture, std::optional<bool> flipY = std::nullopt)
    {
        // The sheet uses the same picture as the sprite. The frame count has to match rows times
        // columns, here 2 * 4 = 8.
        json sprite = Build::Sprite({.type = "Kiv::Sprite", .file = picture, .flipY = flipY});
        sprite["mbUsingSpritesheet"] = true;
        sprite["mpSpritesheet"] = {{"name", "cells"},
                                   {"texture", picture},
                                   {"duration", 1.0},
                                   {"framecount", 8},
                                   {"rows", 2},
                                   {"columns", 4},
                                   {"delays", json::array({{{"time", 0.25}}})}};
        return sprite;
    }

    std::vector<Rgba> Frame() const
    {
        // glReadPixels writes straight into the vector, so an Rgba must be exactly four bytes. The
        // bottom row comes first, which puts pixel x, y at index y * kWidth + x.
        std::vector<Rgba> pixels(GfxEngine::kWidth * GfxEngine::kHeight);
        // The frame has not been swapped to the front yet, so it is read from the back buffer.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GfxEngine::kWidth, GfxEngine::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The same state drawn both ways; the number of draw calls each way.
    std::pair<unsigned, unsigned> ExpectSameFrameBothWays()
    {
        Graphics* graphics = Graphics::Instance();
        // Nothing is updated between the two renders, so particles and animations stand still and
        // any difference comes from the drawing path.
        graphics->SetBatching(false);
        graphics->Render(true);
        glFinish();
        const std::vector<Rgba> separate = Frame();
        // Must be read before the second Render, after which GetDrawCalls reports the batched
        // frame.
        const unsigned separateDraws = graphics->GetDrawCalls();
        graphics->SetBatching(true);
        graphics->Render(true);
        glFinish();
        const std::vector<Rgba> batched = Frame();
        int differing = 0;
        // Counts all differing pixels but prints only the first five, as a wrong quad could
        // otherwise flood the output with thousands of lines.
        for (std::size_t i = 0; i < separate.size(); ++i)
            if (!(separate[i] == batched[i]) && differing++ < 5)
                ADD_FAILURE() << "pixel " << i % GfxEngine::kWidth << "," << i / GfxEngine::kWidth << ": "
                              << separate[i] << " drawn separately, " << batched[i] << " batched";
        EXPECT_EQ(differing, 0);
        return {separateDraws, graphics->GetDrawCalls()};
    }
};

TEST_F(SpriteFrames, ASheetShowsOneCellFromItsFirstDrawAndRowZeroIsTheBottom)
{
    const std::string sheet = SheetPicture();
    for (bool batching : {false, true})
    {
        Graphics::Instance()->SetBatching(batching);
        json scene = Build::Scene({Space("Main", 0,
                                         {Object("anim", 0, 0, 0, 40, 40, {SheetSprite(sheet)}),
                                          Build::CameraObject("cam", {.clearBG = true})})});
        ASSERT_TRUE(engine->Load(scene));
        // The picture is not held yet: the first draw resolves it before choosing the cell.
        Graphics::Instance()->Render(true);
        glFinish();
        // The sprite is 40 pixels wide, so two of the points lie just inside opposite corners. If
        // the whole sheet were drawn instead of one cell, they would show different colours.
        for (auto [x, y] : {std::pair{kCx - 19, kCy - 19}, {kCx + 18, kCy + 18}, {kCx, kCy}})
            EXPECT_EQ(engine->Pixel(x, y), kCells[0][0]) << batching << " at " << x << "," << y;

        // Cells are counted along the row first: 5 / 4 gives row 1 and 5 % 4 gives column 1.
        engine->Harness().Find("anim")->GetComponent<Sprite>()->frameIndex = 5;
        Graphics::Instance()->Render(true);
        glFinish();
        EXPECT_EQ(engine->Pixel(kCx, kCy), kCells[1][1]) << batching;
        EXPECT_EQ(engine->Pixel(kCx - 19, kCy - 19), kCells[1][1]) << batching;
    }
}

TEST_F(SpriteFrames, BatchedAndSeparateDrawsGiveTheSameFrame)
{
    const std::string sheet = SheetPicture();
    const std::string checker = Checker();
    // With this step the 20 updates below cover a third of a second, which is shorter than the
    // shortest particle life of 0.5 seconds.
    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    json particles = {{"__type", "Kiv::ParticleEmitter"},
                      {"filename", checker},
                      {"m_my_blending", 0},
                      {"mEmitProperties", json::object()}};
    EmitterProperties settings;
    settings.MaxActiveCount = 300;
    settings.LifeRangeStart = 0.5f;
    settings.LifeRangeEnd = 3.0f;
    settings.EmitShapeType = kEmitRectangle;
    settings.ShapeSize = {120.0f, 80.0f};
    settings.ScaleRangeStartMin = {2.0f, 2.0f};
    settings.ScaleRangeStartMax = {9.0f, 12.0f};
    settings.RotRangeEndMax = 3.0f;
    settings.ColorRangeStartMin = Color(0.2f, 0.1f, 0.5f, 0.3f);
    settings.ColorRangeEndMin = Color(1.0f, 0.9f, 0.2f, 1.0f);
    settings.VelRangeStartMin = {-40.0f, -30.0f};
    settings.VelRangeStartMax = {40.0f, 30.0f};
    // Writes the settings as they are now into the JSON. The copy made next inherits them, while
    // later changes to settings affect only the animated emitter.
    JsonTraits<EmitterProperties>::Write(particles["mEmitProperties"], settings);
    json additive = particles;
    additive["m_my_blending"] = 1;
    // A different texture and blend mode keep this emitter from sharing a draw with the first one.
    additive["filename"] = Renderable::kDefaultTexture;
    // Particles stepping through pictures, one of which does not exist: each picture change breaks
    // the run, and the missing one skips its particles.
    json animated = particles;
    settings.UsingAnim = true;
    settings.SpriteAnim.frames = {checker, "Resources/Sprites/Test/missing.png", sheet};
    settings.SpriteAnim.delays = {0.05f, 0.05f, 0.05f};
    settings.MaxActiveCount = 60;
    JsonTraits<EmitterProperties>::Write(animated["mEmitProperties"], settings);

    // The z values are deliberately not in list order, and "own" at 0.15 lies between "sheet" at
    // 0.1 and "tinted" at 0.2. The batch therefore has to be interrupted for it and resumed, or
    // the overlapping quads would come out in another order.
    json main =
        Space("Main", 0,
              {Object("back", 0, 0, -0.5f, 150, 110,
                      {Build::Sprite({.file = checker, .rows = 3, .cols = 2, .border = 1})}),
               Object("tinted", -30, 10, 0.2f, 50, 40,
                      {Build::Sprite({.file = checker, .color = {1, 1, 1, 0.6f}})}),
               Object("sheet", 20, -10, 0.1f, 40, 30, {SheetSprite(sheet, true)}, 0.3f),
               Object("own", 0, 0, 0.15f, 30, 30),
               Object("mirror", 30, 20, 0.3f, 30, 30,
                      {Build::Sprite({.file = checker, .blend = 2, .flipX = true})}),
               Object("light", -20, -20, 0.4f, 60, 60,
                      {Build::Sprite({.type = "Kiv::Light", .color = {0.3f, 1, 0.3f, 0.7f}})}),
               Object("sparks", 0, 0, 0.5f, 1, 1, {particles}), Object("glow", 10, 5, 0.6f, 1, 1, {additive}),
               Object("hidden", 0, 0, 0.9f, 100, 100, {Build::Sprite({.visible = false})}),
               Object("frames", -10, -5, 0.7f, 1, 1, {animated}),
               Object("front", -50, 30, 0.0f, 20, 20, {Build::Sprite({.file = checker, .border = 2})}),
               Build::CameraObject("cam", {.clear = {0.1f, 0.2f, 0.3f, 1}, .clearBG = true})});
    // A second space whose camera has lighting on, so that the comparison also covers the light
    // pass over the main scene.
    json lights =
        Space("Lights", 1,
              {Object("lamp", 30, 0, 0, 90, 90, {Build::Sprite({.type = "Kiv::Light"})}),
               Object("lamp2", -30, 0, 0, 70, 70, {Build::Sprite({.type = "Kiv::Light"})}),
               Build::CameraObject("light_cam", {.clear = {0.5f, 0.5f, 0.5f, 1}, .lighting = true})});
    ASSERT_TRUE(engine->Load(Build::Scene({main, lights})));
    GameObject* own = engine->Harness().Find("own");
    // The component is added in code and not through the scene's JSON, so Initialize has to be
    // called here as well.
    own->AddComponent(new OwnDraw())->Initialize();
    engine->Harness().Find("sheet")->GetComponent<Sprite>()->frameIndex = 6;

    // Seeded after loading and right before the updates, so the particles get the same random
    // values on each run.
    Random::Seed(2024);
    for (int frame = 0; frame < 20; ++frame)
        Graphics::Instance()->UpdateRenderables();
    // Makes sure the frame is really full of particles; an almost empty one could match without
    // testing the batches.
    ASSERT_GT(engine->Harness().Find("sparks")->GetComponent<ParticleEmitter>()->LiveCount(), 250);
    const auto [separate, batched] = ExpectSameFrameBothWays();
    // Drawn separately, each particle costs its own call, and the two large emitters hold up to
    // 300 each. Batched, a new draw is needed only where the shared state changes or a renderable
    // draws itself.
    EXPECT_GT(separate, 600u);
    EXPECT_LT(batched, 20u) << "one draw per run of shared state";
}

} // namespace
