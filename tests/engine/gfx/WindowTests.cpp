// The window as the graphics system switches and sizes it (fullscreen, window size, F11, the
// session settings), and the frame pass's use of the debug line renderer. Needs a display.
#include "GfxScenes.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "support/PhysicsScenes.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Kiv;
using namespace GfxTest;

namespace
{

// Drives one real window per test through three routes: direct calls on the graphics system, a key
// press followed by engine steps, and the session settings. The result is read from several sides,
// namely the window's own width and height fields, SDL's answer and the drawable size, because
// these can drift apart. The base fixture starts the engine, so its set-up has to come before the
// window is fetched.
class WindowState : public GfxEngineTest
{
protected:
    void SetUp() override
    {
        GfxEngineTest::SetUp();
        // The base set-up can end without an engine. The window pointer then stays null, and the
        // test bodies use it without a check.
        if (engine) window = WindowManager::Instance()->GetWindow();
    }

    glm::ivec2 SdlSize() const
    {
        glm::ivec2 size;
        // Asks SDL and not the engine's record, so a test notices when the fields changed but the
        // real window did not follow.
        SDL_GetWindowSize(window->sdlWindow, &size.x, &size.y);
        return size;
    }

    static glm::ivec2 Desktop()
    {
        SDL_DisplayMode mode{};
        // Index 0 is the first display, so the comparison with the desktop holds for a window on
        // that display.
        SDL_GetDesktopDisplayMode(0, &mode);
        return {mode.w, mode.h};
    }

    Window* window = nullptr;
    Graphics* graphics = Graphics::Instance();
};

TEST_F(WindowState, FullscreenTwiceThenWindowedReturnsToTheFirstSize)
{
    ASSERT_FALSE(window->fullscreen);
    graphics->SetFullscreen(true);
    EXPECT_TRUE(window->fullscreen);
    EXPECT_EQ(glm::ivec2(window->width, window->height), Desktop());
    EXPECT_EQ(graphics->GetDrawableSize(), Desktop()) << "the frame fills the desktop";
    // The repeated call is the point of the test: if it stored the current size again as the one
    // to return to, the desktop size would replace the first size and the checks after leaving
    // fullscreen would fail.
    graphics->SetFullscreen(true);
    graphics->SetFullscreen(false);
    EXPECT_FALSE(window->fullscreen);
    EXPECT_EQ(glm::ivec2(window->width, window->height), glm::ivec2(GfxEngine::kWidth, GfxEngine::kHeight));
    EXPECT_EQ(SdlSize(), glm::ivec2(GfxEngine::kWidth, GfxEngine::kHeight));
    // Windowed already: nothing changes.
    graphics->SetFullscreen(false);
    EXPECT_EQ(SdlSize(), glm::ivec2(GfxEngine::kWidth, GfxEngine::kHeight));
}

TEST_F(WindowState, AZeroOrNegativeSideKeepsTheWindowsSide)
{
    graphics->SetWindowSize(0, 100);
    EXPECT_EQ(SdlSize(), glm::ivec2(GfxEngine::kWidth, 100));
    // The fraction is cut off, not rounded, so 200.9 gives 200. The negative height keeps 100,
    // which is the side set by the call before, not the height the window started with.
    graphics->SetWindowSize(200.9f, -5);
    EXPECT_EQ(SdlSize(), glm::ivec2(200, 100));
    EXPECT_EQ(glm::ivec2(window->width, window->height), glm::ivec2(200, 100));
    EXPECT_EQ(graphics->GetDrawableSize(), glm::ivec2(200, 100));
}

TEST_F(WindowState, F11EntersFullscreenInTheFramePass)
{
    engine->Harness().PressKey(SDL_SCANCODE_F11);
    // The press takes effect in a frame, so a step has to follow it before the flag is read.
    engine->Harness().Step();
    EXPECT_TRUE(window->fullscreen);
    engine->Harness().ReleaseKey(SDL_SCANCODE_F11);
    engine->Harness().Step();
    EXPECT_TRUE(window->fullscreen) << "the key only enters fullscreen";
}

TEST_F(WindowState, SessionSettingsSwitchThroughTheGraphicsSystemAndKeepTheirSize)
{
    SessionSettings settings;
    settings.fullscreen = true;
    settings.width = 640;
    settings.height = 480;
    // Applied in one go: the window goes fullscreen while 640 x 480 is kept as its windowed size,
    // which is what the settings built afterwards must report.
    ApplySessionSettings(settings);
    EXPECT_TRUE(window->fullscreen);
    EXPECT_EQ(BuildSessionSettings()["Resolution_Width"], 640) << "the window's size, not the desktop's";
    EXPECT_EQ(BuildSessionSettings()["Resolution_Height"], 480);
    // Leaving fullscreen through the settings gives the settings' size, not the size the window had
    // before it entered fullscreen.
    settings.fullscreen = false;
    settings.width = 400;
    settings.height = 300;
    ApplySessionSettings(settings);
    EXPECT_FALSE(window->fullscreen);
    EXPECT_EQ(SdlSize(), glm::ivec2(400, 300));
    EXPECT_EQ(BuildSessionSettings()["Resolution_Width"], 400);
}

TEST_F(WindowState, RayCastsDrawTheirDebugLineWithTheGraphicsLineRenderer)
{
    KivTest::PhysicsScene physics;
    GameObject* wall = physics.AddObject("wall", {50.0f, 0.0f, 0.0f}, {10.0f, 100.0f, 1.0f});
    physics.AddCollider(wall, ECollisionShape::AABB, "default");
    CollisionMgr* collisions = CollisionMgr::Instance();
    collisions->SetDebugDraw(true);
    LineRenderer* lines = graphics->GetDebugLineRenderer();
    // Emptied first, so that the single line counted below comes from this ray cast.
    lines->Clear();
    const auto hits = collisions->RayCastAll({0, 0, 0}, {1, 0, 0}, physics.Space());
    // Switched off before the first ASSERT, which would leave the test early and keep debug
    // drawing on in the shared collision manager.
    collisions->SetDebugDraw(false);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(lines->LineCount(), 1u);
    EXPECT_EQ(lines->GetLineModel()->vertices[1].color, glm::vec4(1, 0, 0, 1));
    lines->Clear();
}

} // namespace
