// The game's demo scene: its pictures, tints, cameras and lights as the game draws them, and the
// file in the form the engine saves scenes in.
#include "GfxScenes.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Light.hpp"
#include "engine/gfx/resources/FrameBuffer.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <GL/glew.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kiv;
using namespace GfxTest;

namespace
{

KivTest::HarnessOptions DemoContent(bool window)
{
    KivTest::HarnessOptions options;
    options.window = window;
    options.gameContent = KivTest::DemoSceneContent();
    return options;
}

// Object ids are handed out at load; the file leaves them 0.
void ClearIds(json& object)
{
    object["id"] = 0;
    if (object["children"].is_array())
        for (json& child : object["children"])
            ClearIds(child);
}

TEST(DemoScene, IsStoredTheWayTheEngineSavesIt)
{
    KivTest::EngineHarness engine(DemoContent(false));
    ASSERT_TRUE(Scene::Instance()->Load("demo"));
    json saved;
    Scene::Instance()->ToJson(saved);
    const json file = json::parse(KivTest::ReadFile(engine.WorkPath("Resources/Scenes/demo.scene")));
    json spaces = saved["spaces"];
    for (json& space : spaces)
        ClearIds(space);
    EXPECT_EQ(spaces.dump(4), file["spaces"].dump(4));
    EXPECT_EQ(KivTest::ReadFile(engine.WorkPath("Resources/Scenes/demo.scene")), file.dump(4));
}

TEST(DemoScene, DrawsLitTintedPicturesInItsSpacesThroughItsCameras)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "demo drawing skipped: no display (run under Xvfb)";
    UseSingleThreadedRasteriser();
    KivTest::EngineHarness engine(DemoContent(true));
    ASSERT_TRUE(engine.Started());
    Graphics* graphics = Graphics::Instance();
    graphics->SetFullscreen(false);
    graphics->SetWindowSize(320, 180);
    ASSERT_TRUE(Scene::Instance()->Load("demo"));
    for (const char* picture : {"crate.png", "gem.png", "hills.png", "moon.png", "sky.png", "stone.png"})
        EXPECT_NE(ResourceManager::Instance()->GetTexture(std::string("Resources/Sprites/Demo/") + picture),
                  nullptr)
            << picture;
    graphics->Update();
    glFinish();

    Camera* lighting = engine.Find("light_cam")->GetComponent<Camera>();
    ASSERT_NE(lighting->GetFrameBuffer(), nullptr);
    EXPECT_EQ(lighting->GetFrameBuffer()->GetWidth(), 320);
    std::size_t cameras = 0;
    graphics->Cameras().ForEach([&cameras](Camera*) { ++cameras; });
    EXPECT_EQ(cameras, 3u);
    EXPECT_NE(engine.Find("torch")->GetComponent<Light>(), nullptr);

    // World (x, y) is pixel (160 + x / 5, 90 + y / 5) in a 320 x 180 window.
    auto at = [](float x, float y)
    {
        Rgba pixel;
        glReadPixels(160 + int(x / 5), 90 + int(y / 5), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    };
    const Rgba litCrate = at(-200, -250);
    const Rgba darkFloor = at(760, -360);
    EXPECT_GT(litCrate.r, darkFloor.r + 40) << litCrate << " " << darkFloor;
    // The red gem is tinted red; the green one green.
    const Rgba red = at(200, -215);
    const Rgba green = at(320, -215);
    EXPECT_GT(red.r, red.g + 40) << red;
    EXPECT_GT(green.g, green.r + 40) << green;
    // The moon shows over the sky.
    EXPECT_GT(at(520, 260).r, at(-700, 380).r + 60);
    // The title's letters, baked from the game's font, stand out of the sky around them.
    int brightest = 0;
    for (float x = -580; x < -20; x += 5)
        for (float y = 210; y < 290; y += 5)
            brightest = std::max(brightest, int(at(x, y).r));
    EXPECT_GT(brightest, at(-700, 250).r + 80);
}

} // namespace
