// The render pass against a real OpenGL context (Mesa under Xvfb): scenes are loaded into a small
// window whose cameras view exactly its size, so a world unit is a pixel and the world's origin
// is the corner between pixels 79 and 80, 59 and 60; the frame is read back before it is shown.
// Every frame must pass without a GL error and without a missing uniform. Skipped without a display.
#include "GfxScenes.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/resources/FrameBuffer.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

#include "support/DamagedFiles.hpp"
#include "support/ResourceFiles.hpp"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <numbers>

using namespace Kiv;
using namespace GfxTest;
using Build::Object;
using Build::Space;
using Build::Sprite;

namespace
{
constexpr int kCx = GfxEngine::kWidth / 2;
constexpr int kCy = GfxEngine::kHeight / 2;
const std::string kDefaultPicture = Renderable::kDefaultTexture;

class Render : public GfxEngineTest
{
protected:
    // One space at layer 0 seen by a full-window camera that clears to the colour.
    static json OneSpace(json objects, std::vector<float> clear = {0, 0, 0, 1})
    {
        objects.push_back(Build::CameraObject("cam", {.clear = std::move(clear), .clearBG = true}));
        return Build::Scene(json::array({Space("Main", 0, std::move(objects))}));
    }

    void Draw(const json& scene)
    {
        ASSERT_TRUE(engine->Load(scene));
        Frame();
    }

    // One graphics update; it must leave no GL error and no missing uniform behind.
    void Frame() { engine->RenderCleanly(); }

    Rgba At(int x, int y) const { return engine->Pixel(x, y); }

    // A picture in the working folder (rows from the top), returned as its path.
    std::string Picture(const std::string& name, int w, int h, const std::vector<Rgba>& pixels,
                        int channels = 4)
    {
        const std::string path = "Resources/Sprites/Test/" + name;
        WritePicture(engine->Path(path), w, h, pixels, channels);
        return path;
    }

    template <class T> T* ComponentOf(const std::string& object)
    {
        GameObject* found = engine->Harness().Find(object);
        return found ? found->GetComponent<T>() : nullptr;
    }
};

TEST_F(Render, TheWindowIsSmallAndOneWorldUnitIsOnePixel)
{
    EXPECT_EQ(Graphics::Instance()->GetDrawableSize(), glm::ivec2(GfxEngine::kWidth, GfxEngine::kHeight));
    Draw(OneSpace({Object("box", 0, 0, 0, 20, 20, {Sprite({.color = {1, 0, 0, 1}})})}));
    EXPECT_EQ(At(kCx, kCy), kRed);
    EXPECT_EQ(At(kCx - 10, kCy - 10), kRed);
    EXPECT_EQ(At(kCx + 9, kCy + 9), kRed);
    EXPECT_EQ(At(kCx - 11, kCy), kBlack);
    EXPECT_EQ(At(kCx + 10, kCy), kBlack);
}

TEST_F(Render, LayerZeroIsDrawnLastAndLiesOnTop)
{
    // Listed front first: the order of the file does not matter, the layers do.
    json front = Space("Front", 0,
                       {Object("small", 0, 0, 0, 20, 20, {Sprite({.color = {0, 1, 0, 1}})}),
                        Build::CameraObject("front_cam", {})});
    json back = Space("Back", 1,
                      {Object("big", 0, 0, 0.5f, 40, 40, {Sprite({.color = {1, 0, 0, 1}})}),
                       Build::CameraObject("back_cam", {.clearBG = true})});
    Draw(Build::Scene({front, back}));
    // The front space's quad lies behind the back one in z, but every camera starts on a fresh
    // depth buffer: layer 0 is drawn last and covers.
    EXPECT_EQ(At(kCx, kCy), kGreen);
    EXPECT_EQ(At(kCx + 15, kCy), kRed);
    EXPECT_EQ(At(kCx + 25, kCy), kBlack);
}

TEST_F(Render, HiddenSpacesInactiveCamerasAndSwitchedOffRenderablesDrawNothing)
{
    json hidden = Space("Hidden", 0,
                        {Object("box", 0, 0, 0, 40, 40, {Sprite({.color = {1, 0, 0, 1}})}),
                         Build::CameraObject("hidden_cam", {.clear = {0, 1, 0, 1}, .clearBG = true})},
                        false);
    json shown = Space("Shown", 1,
                       {Object("invisible", -40, 0, 0, 20, 20, {Sprite({.visible = false})}),
                        Object("disabled", 40, 0, 0, 20, 20, {Sprite({.enabled = false})}),
                        Build::CameraObject("shown_cam", {.clear = {0, 0, 1, 1}, .clearBG = true})});
    json idle = Space("Idle", 2,
                      {Object("box", 0, 30, 0, 20, 20, {Sprite({.color = {1, 0, 0, 1}})}),
                       Build::CameraObject("idle_cam", {.clear = {1, 1, 0, 1}, .clearBG = true})});
    ASSERT_TRUE(engine->Load(Build::Scene({hidden, shown, idle})));
    engine->Harness().Find("idle_cam")->GetComponent<Camera>()->SetActive(false);
    Frame();
    for (auto [x, y] : {std::pair{kCx, kCy}, {kCx - 40, kCy}, {kCx + 40, kCy}, {kCx, kCy + 30}, {2, 2}})
        EXPECT_EQ(At(x, y), kBlue) << x << "," << y;
}

TEST_F(Render, ViewportsPlaceTheirCameraAndClearOnlyTheirRectangle)
{
    Draw(Build::Scene({Space(
        "Main", 0,
        {Object("box", 0, 0, 0, 20, 20, {Sprite({.color = {0, 1, 0, 1}})}),
         Build::CameraObject("right", {.x = 0.5f, .w = 0.5f, .clear = {1, 0, 0, 1}, .clearBG = true}),
         Build::CameraObject("top_left",
                             {.y = 0.5f, .w = 0.5f, .h = 0.5f, .clear = {0, 0, 1, 1}, .clearBG = true})})}));
    // The right camera squeezes 160 x 120 world units into 80 x 120 pixels: the box is 10 wide.
    EXPECT_EQ(At(120, kCy), kGreen);
    EXPECT_EQ(At(126, kCy), kRed);
    EXPECT_EQ(At(kCx + 1, 5), kRed);
    // The top-left camera shows the same space at half size around (40, 90).
    EXPECT_EQ(At(40, 90), kGreen);
    EXPECT_EQ(At(10, 110), kBlue);
    // Nothing cleared or drew the bottom-left quarter after the window was cleared.
    EXPECT_EQ(At(40, 30), kBlack);
}

TEST_F(Render, BlendModesOverAKnownBackground)
{
    // A grey background, then a half-transparent (0.8, 0.4, 0.2) quad in front of it.
    const struct
    {
        unsigned mode;
        Rgba expected;
    } cases[] = {
        {Renderable::Alpha, {166, 115, 89, 255}},     // src * a + dst * (1 - a)
        {Renderable::Additive, {255, 230, 178, 255}}, // src + dst
        {Renderable::Modulation, {102, 51, 25, 255}}, // src * dst
        {7, {166, 115, 89, 255}},                     // unknown: plain alpha blending
    };
    for (const auto& c : cases)
    {
        Draw(OneSpace({Object("back", 0, 0, 0, 160, 120, {Sprite({.color = {0.5f, 0.5f, 0.5f, 1}})}),
                       Object("front", 0, 0, 0.5f, 40, 40,
                              {Sprite({.color = {0.8f, 0.4f, 0.2f, 0.5f}, .blend = c.mode})})}));
        EXPECT_TRUE(Near(At(kCx, kCy), c.expected)) << "mode " << c.mode << ": " << At(kCx, kCy);
        EXPECT_TRUE(Near(At(kCx + 30, kCy), {128, 128, 128, 255})) << "mode " << c.mode;
    }
}

TEST_F(Render, DepthDecidesWithinACameraAndTransparentTexelsLeaveNoHoles)
{
    const std::string halfClear = Picture("half_clear.png", 2, 1, {kRed, {0, 0, 0, 0}});
    Draw(OneSpace({
        // Drawn first but nearer: stays in front of what follows.
        Object("near", -40, 0, 0.5f, 40, 40, {Sprite({.color = {1, 0, 0, 1}})}),
        Object("far", -30, 0, 0, 40, 40, {Sprite({.color = {0, 1, 0, 1}})}),
        // Equal depth: the later draw wins.
        Object("first", 40, 20, 0.2f, 20, 20, {Sprite({.color = {1, 0, 0, 1}})}),
        Object("second", 40, 20, 0.2f, 20, 20, {Sprite({.color = {0, 0, 1, 1}})}),
        // Its transparent right half is discarded, so the quad behind shows there.
        Object("cutout", 40, -20, 0.5f, 40, 20, {Sprite({.file = halfClear})}),
        Object("behind", 40, -20, 0, 40, 20, {Sprite({.color = {0, 1, 0, 1}})}),
    }));
    EXPECT_EQ(At(kCx - 25, kCy), kRed);
    EXPECT_EQ(At(kCx - 15, kCy), kGreen);
    EXPECT_EQ(At(kCx + 40, kCy + 20), kBlue);
    EXPECT_EQ(At(kCx + 30, kCy - 20), kRed);
    EXPECT_EQ(At(kCx + 50, kCy - 20), kGreen);
}

TEST_F(Render, TintsMultiplyThePictureAndTheDefaultPictureIsWhite)
{
    const std::string orange = Picture("orange.png", 1, 1, {{200, 100, 50, 255}}, 3);
    Draw(OneSpace({Object("plain", -40, 0, 0, 20, 20, {Sprite({.file = orange})}),
                   Object("tinted", 0, 0, 0, 20, 20, {Sprite({.file = orange, .color = {0.5f, 1, 1, 1}})}),
                   Object("default", 40, 0, 0, 20, 20, {Sprite({.file = "", .color = {0, 0, 1, 1}})})}));
    EXPECT_TRUE(Near(At(kCx - 40, kCy), {200, 100, 50, 255})) << At(kCx - 40, kCy);
    EXPECT_TRUE(Near(At(kCx, kCy), {100, 100, 50, 255})) << At(kCx, kCy);
    EXPECT_EQ(At(kCx + 40, kCy), kBlue);
}

TEST_F(Render, FlipsMirrorThePictureAboutTheQuadsCentre)
{
    // Top row red, green; bottom row blue, white.
    const std::string corners = Picture("corners.png", 2, 2, {kRed, kGreen, kBlue, kWhite});
    const struct
    {
        bool x, y;
        float cx, cy;
        Rgba topLeft;
    } cases[] = {{false, false, -40, 30, kRed},
                 {true, false, 40, 30, kGreen},
                 {false, true, -40, -30, kBlue},
                 {true, true, 40, -30, kWhite}};
    json objects = json::array();
    for (const auto& c : cases)
        objects.push_back(
            Object("q", c.cx, c.cy, 0, 40, 40, {Sprite({.file = corners, .flipX = c.x, .flipY = c.y})}));
    Draw(OneSpace(objects));
    for (const auto& c : cases)
        EXPECT_EQ(At(kCx + int(c.cx) - 10, kCy + int(c.cy) + 10), c.topLeft) << "flip " << c.x << c.y;
}

TEST_F(Render, TilingRepeatsThePictureWithEachWrapMode)
{
    const std::string redGreen = Picture("red_green.png", 2, 1, {kRed, kGreen});
    // An 80-pixel strip showing the picture twice: the texel at the middle of each quarter.
    const struct
    {
        unsigned border;
        Rgba quarters[4];
    } cases[] = {{Renderable::Repeat, {kRed, kGreen, kRed, kGreen}},
                 {Renderable::MirroredRepeat, {kRed, kGreen, kGreen, kRed}},
                 {2, {kRed, kGreen, kGreen, kGreen}},  // clamp to edge
                 {3, {kRed, kGreen, kBlack, kBlack}}}; // clamp to a transparent border
    json objects = json::array();
    for (std::size_t i = 0; i < 4; ++i)
        objects.push_back(
            Object("strip", 0, 30.0f - 20.0f * i, 0, 80, 10,
                   {Sprite({.file = redGreen, .rows = 2, .cols = 1, .border = cases[i].border})}));
    Draw(OneSpace(objects));
    for (std::size_t i = 0; i < 4; ++i)
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(At(kCx - 30 + 20 * q, kCy + 30 - 20 * int(i)), cases[i].quarters[q])
                << "border " << cases[i].border << " quarter " << q;
}

TEST_F(Render, TheCameraViewsFromItsObjectsPositionAndRotation)
{
    json moved = Space("Moved", 1,
                       {Object("box", 50, 0, 0, 20, 20, {Sprite({.color = {1, 0, 0, 1}})}),
                        Build::CameraObject("moved_cam", {.w = 0.5f, .clearBG = true}, 50, 0)});
    json turned = Space("Turned", 0,
                        {Object("box", 30, 0, 0, 10, 10, {Sprite({.color = {0, 1, 0, 1}})}),
                         Build::CameraObject("turned_cam", {.x = 0.5f, .w = 0.5f, .clearBG = true}, 0, 0,
                                             std::numbers::pi_v<float> / 2)});
    Draw(Build::Scene({moved, turned}));
    // Left half: the camera stands on the box, which shows in the middle of its viewport.
    EXPECT_EQ(At(40, kCy), kRed);
    EXPECT_EQ(At(5, kCy), kBlack);
    // Right half: the camera is turned a quarter left, so world +x points down on the screen.
    EXPECT_EQ(At(120, kCy - 30), kGreen);
    EXPECT_EQ(At(120 + 15, kCy), kBlack);
}

TEST_F(Render, LightsAreMultipliedOverTheSceneThroughTheLightingCamera)
{
    json scene =
        Space("Scene", 1, {Build::CameraObject("scene_cam", {.clear = {1, 1, 1, 1}, .clearBG = true})});
    json lights = Space(
        "Lights", 0,
        {Object("left", -40, 0, 0, 80, 120,
                {Sprite({.type = "Kiv::Light", .file = kDefaultPicture, .color = {0.5f, 0.5f, 0.5f, 1}})}),
         // Overlaps the left light at the middle; drawn additively despite its blend mode.
         Object("middle", 0, 0, 0, 20, 120,
                {Sprite({.type = "Kiv::Light",
                         .file = kDefaultPicture,
                         .color = {0.5f, 0.5f, 0.5f, 1},
                         .blend = 2})}),
         // Alpha 0 adds nothing.
         Object("dark", 40, 0, 0, 20, 20,
                {Sprite({.type = "Kiv::Light", .file = kDefaultPicture, .color = {1, 1, 1, 0}})}),
         Build::CameraObject("light_cam", {.clear = {0.25f, 0.25f, 0.25f, 1}, .lighting = true})});
    Draw(Build::Scene({scene, lights}));
    EXPECT_TRUE(Near(At(20, kCy), {191, 191, 191, 255})) << At(20, kCy);           // ambient + one light
    EXPECT_TRUE(Near(At(kCx - 5, kCy), {255, 255, 255, 255})) << At(kCx - 5, kCy); // + both
    EXPECT_TRUE(Near(At(kCx + 5, kCy), {191, 191, 191, 255})) << At(kCx + 5, kCy);
    EXPECT_TRUE(Near(At(kCx + 40, kCy), {64, 64, 64, 255})) << At(kCx + 40, kCy); // ambient only
    EXPECT_TRUE(Near(At(150, 5), {64, 64, 64, 255}));
}

TEST_F(Render, TheLightingImageCoversOnlyItsCamerasRectangleWithUntiledCoordinates)
{
    // The last quad drawn before the composite tiles the shared quad four times each way.
    json scene = Space("Scene", 1,
                       {Object("tiled", -60, 0, 0, 10, 10, {Sprite({.rows = 4, .cols = 4})}),
                        Build::CameraObject("scene_cam", {.clear = {1, 1, 1, 1}, .clearBG = true})});
    json lights =
        Space("Lights", 0,
              {Build::CameraObject(
                  "light_cam", {.x = 0.5f, .w = 0.5f, .clear = {0.5f, 0.5f, 0.5f, 1}, .lighting = true})});
    Draw(Build::Scene({scene, lights}));
    EXPECT_EQ(At(40, kCy), kWhite);
    for (int x : {81, 100, 130, 159})
        EXPECT_TRUE(Near(At(x, kCy), {128, 128, 128, 255})) << x << ": " << At(x, kCy);
}

TEST_F(Render, DebugLinesAreDrawnOnceThroughTheMainCameraWhileDebugDrawingIsOn)
{
    Draw(Build::Scene({Space("Main", 0,
                             {Build::CameraObject("main_cam", {.clearBG = true}, 20, 0),
                              Build::CameraObject("other", {.x = 0.5f, .w = 0.5f}, -500, 0)})}));
    Graphics* graphics = Graphics::Instance();
    LineRenderer* lines = graphics->GetDebugLineRenderer();
    ASSERT_NE(lines, nullptr);
    const Color red(1, 0, 0, 1);

    graphics->SetDebugDraw(true);
    lines->AddLine({-50.5f, 0.5f, 0}, {50.5f, 0.5f, 0}, red);
    Frame();
    // Seen through main_cam at x = 20: world x 0 is pixel 60.
    EXPECT_EQ(At(60, kCy), kRed);
    EXPECT_EQ(At(20, kCy), kRed);
    EXPECT_EQ(At(60, kCy + 5), kBlack);
    EXPECT_EQ(lines->LineCount(), 0u);
    Frame();
    EXPECT_EQ(At(60, kCy), kBlack);

    graphics->SetDebugDraw(false);
    lines->AddLine({-50.5f, 0.5f, 0}, {50.5f, 0.5f, 0}, red);
    Frame();
    EXPECT_EQ(At(60, kCy), kBlack);
    EXPECT_EQ(lines->LineCount(), 0u);

    // Outlines of renderables (green) and of camera views (yellow) go the same way.
    ASSERT_TRUE(engine->Load(Build::Scene(
        {Space("Main", 0,
               {Object("box", 0.5f, 0.5f, 0, 40, 40, {Sprite({.color = {0, 0, 0, 1}})}),
                Build::CameraObject("main_cam", {.viewW = 158, .viewH = 118, .clearBG = true})})})));
    graphics->SetDebugDraw(true);
    graphics->SetRenderablesDebugDraw(true);
    graphics->SetCamerasDebugDraw(true);
    Frame();
    graphics->SetRenderablesDebugDraw(false);
    graphics->SetCamerasDebugDraw(false);
    EXPECT_EQ(At(kCx, kCy + 20), kGreen);
    EXPECT_EQ(At(kCx, kCy), kBlack);
    EXPECT_EQ(At(kCx, GfxEngine::kHeight - 1), (Rgba{255, 255, 0, 255}));

    // With no camera left the lines have no view: they are dropped.
    ASSERT_TRUE(engine->Load(Build::Scene(json::array())));
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);
    lines->AddLine({-50.5f, 0.5f, 0}, {50.5f, 0.5f, 0}, red);
    Frame();
    EXPECT_EQ(lines->LineCount(), 0u);
}

TEST_F(Render, CamerasWithNothingToShowAreSkipped)
{
    // A view rectangle without height, and viewport sizes no window can have: no draw, no error.
    Draw(Build::Scene({Space(
        "Main", 0,
        {Object("box", 0, 0, 0, 160, 120, {Sprite({.color = {1, 0, 0, 1}})}),
         Build::CameraObject("flat", {.viewH = 0, .clear = {0, 1, 0, 1}, .clearBG = true}),
         Build::CameraObject("negative", {.w = -0.5f, .h = -1, .clear = {0, 0, 1, 1}, .clearBG = true})})}));
    EXPECT_EQ(At(kCx, kCy), kBlack);
    EXPECT_EQ(At(5, 5), kBlack);
}

TEST_F(Render, ViewportsAndTheLightingFramebufferFollowTheDrawableSize)
{
    json scene =
        Space("Scene", 1, {Build::CameraObject("scene_cam", {.clear = {1, 1, 1, 1}, .clearBG = true})});
    json lights = Space(
        "Lights", 0, {Build::CameraObject("light_cam", {.clear = {0.5f, 0.5f, 0.5f, 1}, .lighting = true})});
    ASSERT_TRUE(engine->Load(Build::Scene({scene, lights})));
    Frame();
    Camera* lighting = ComponentOf<Camera>("light_cam");
    ASSERT_NE(lighting->GetFrameBuffer(), nullptr);
    EXPECT_EQ(lighting->GetFrameBuffer()->GetWidth(), GfxEngine::kWidth);

    Graphics::Instance()->SetWindowSize(200, 100);
    ASSERT_EQ(Graphics::Instance()->GetDrawableSize(), glm::ivec2(200, 100));
    Frame();
    EXPECT_EQ(lighting->GetFrameBuffer()->GetWidth(), 200);
    EXPECT_EQ(lighting->GetFrameBuffer()->GetHeight(), 100);
    EXPECT_TRUE(Near(At(195, 95), {128, 128, 128, 255})) << At(195, 95);
    EXPECT_TRUE(Near(At(2, 2), {128, 128, 128, 255}));
}

TEST_F(Render, AnEmptyFileNameFindsTheRegisteredDefaultPicture)
{
    ResourceManager* resources = ResourceManager::Instance();
    Draw(OneSpace({Object("box", 0, 0, 0, 20, 20, {Sprite({.file = ""})})}));
    const auto registered = resources->GetTexture(kDefaultPicture);
    ASSERT_NE(registered, nullptr) << "the default resource list names the default picture";
    const std::size_t textures = resources->FindTypeList(GetTypeName<Texture>()).size();
    Frame();
    EXPECT_EQ(ComponentOf<Renderable>("box")->mTexture, registered);
    EXPECT_EQ(resources->FindTypeList(GetTypeName<Texture>()).size(), textures);
    EXPECT_EQ(At(kCx, kCy), kWhite);
}

TEST_F(Render, APictureThatCannotBeHadDrawsAsTheDefaultNotAsThePreviousDrawsPicture)
{
    const std::string red = Picture("red.png", 1, 1, {kRed});
    Draw(OneSpace({Object("red", -40, 0, 0, 20, 20, {Sprite({.file = red})}),
                   Object("missing", 40, 0, 0, 20, 20,
                          {Sprite({.file = "Resources/Sprites/Test/none.png", .color = {0, 1, 0, 1}})})}));
    EXPECT_EQ(At(kCx - 40, kCy), kRed);
    EXPECT_EQ(At(kCx + 40, kCy), kGreen);
}

TEST_F(Render, DamagedOrMislabelledPicturesDrawAsTheDefaultPicture)
{
    const std::vector<KivTest::DamagedFile> files = KivTest::DamagedPictures();
    json objects = json::array();
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const std::string path = "Resources/Sprites/Test/" + files[i].name;
        KivTest::WriteTextFile(engine->Path(path), files[i].bytes);
        objects.push_back(Object("damaged" + std::to_string(i), -70.0f + 15.0f * static_cast<float>(i), 0, 0,
                                 10, 10, {Sprite({.file = path, .color = {0, 1, 0, 1}})}));
    }
    testing::internal::CaptureStdout();
    Draw(OneSpace(objects));
    testing::internal::GetCapturedStdout();
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(At(kCx - 70 + 15 * static_cast<int>(i), kCy), kGreen) << files[i].name;
}

TEST_F(Render, AMissingPictureIsRememberedUntilTheNextResourceLoad)
{
    const json scene = OneSpace({});
    ASSERT_TRUE(engine->Load(scene));
    // An object outside the scene's spaces survives the next load; its layer is the camera's.
    GameObject* loose = new GameObject("loose");
    loose->SetSpaceId(0);
    loose->AddComponent(new TransformComp())->Local().scale = {20.0f, 20.0f, 1.0f};
    Renderable* late = loose->AddComponent(new Renderable());
    late->mFilename.value = "Resources/Sprites/Test/late.png";
    loose->Initialize();
    Frame();
    EXPECT_EQ(At(kCx, kCy), kWhite);

    Picture("late.png", 1, 1, {kBlue});
    Frame();
    EXPECT_EQ(At(kCx, kCy), kWhite) << "the failed picture was looked up again";
    ASSERT_TRUE(engine->Load(scene));
    Frame();
    EXPECT_EQ(At(kCx, kCy), kBlue);
    GameObject::DestroyNow(loose);
}

TEST_F(Render, AModelOfItsOwnKeepsItsTextureCoordinates)
{
    // A one-glyph text mesh has six vertices like the shared quad; its coordinates pick the green
    // half of the picture and must survive every draw, tiling or not.
    const std::string redGreen = Picture("red_green_own.png", 2, 1, {kRed, kGreen});
    ASSERT_TRUE(engine->Load(
        OneSpace({Object("own", 0, 0, 0, 40, 20, {Sprite({.file = redGreen, .rows = 2, .cols = 1})})})));
    Renderable* renderable = ComponentOf<Renderable>("own");
    Model mesh;
    const glm::vec2 corners[6] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f},
                                  {-0.5f, 0.5f}, {0.5f, -0.5f},  {0.5f, 0.5f}};
    for (const glm::vec2& corner : corners)
        mesh.vertices.push_back(Vertex{glm::vec3(corner, 0.0f), glm::vec2(0.75f, 0.5f), glm::vec4(1.0f)});
    mesh.Upload();
    renderable->mModel = &mesh;
    Frame();
    Frame();
    EXPECT_EQ(At(kCx - 15, kCy), kGreen);
    EXPECT_EQ(At(kCx + 15, kCy), kGreen);
    EXPECT_EQ(mesh.vertices[0].uv, glm::vec2(0.75f, 0.5f));
    renderable->mModel = Graphics::Instance()->GetQuadModel();
}

TEST_F(Render, TheTextProgramDrawsASingleChannelPictureAsCoverage)
{
    const std::string glyph = Picture("glyph.png", 2, 1, {kWhite, kBlack}, 1);
    ASSERT_TRUE(engine->Load(OneSpace(
        {Object("text", 0, 0, 0, 40, 20, {Sprite({.file = glyph, .color = {1, 0, 0, 1}})})}, {0, 0, 1, 1})));
    Renderable* text = ComponentOf<Renderable>("text");
    text->mShaderName = Graphics::kTextShader;
    text->mShader.reset();
    Frame();
    EXPECT_EQ(At(kCx - 10, kCy), kRed);
    EXPECT_EQ(At(kCx + 10, kCy), kBlue);
}

} // namespace
