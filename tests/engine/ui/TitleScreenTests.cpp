// The shipped title screen: drawn with its buttons, driven by the real program with real mouse
// events under X, and the changed volume kept in the session settings written at exit.
#include "MenuRig.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "support/X11Client.hpp"

#include <GL/glew.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <thread>

namespace MenuTest
{
namespace
{
namespace fs = std::filesystem;

struct Rgb
{
    int r, g, b;
    int Brightness() const { return r + g + b; }
};

// The back buffer of the frame just drawn, bottom row first.
std::vector<unsigned char> ReadFrame(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(TitleScreen, DrawsTheTitleMenuWithReadableButtons)
{
    if (!KivTest::X11::DisplayAvailable()) GTEST_SKIP() << "no display";
    std::unique_ptr<MenuRig> window = WindowRig();
    if (!window) GTEST_SKIP() << "no window could be made"; // as the drawing suites do
    MenuRig& rig = *window;
    rig.Engine().Step();
    ASSERT_TRUE(Kiv::Scene::Instance()->Load("TitleScreen"));
    EXPECT_NE(Kiv::Scene::Instance()->GetSpace("Menu_Options"), nullptr);
    EXPECT_EQ(Kiv::Scene::Instance()->GetSpace("Menu_Main"), nullptr) << "no pause menu on the title screen";
    // Step with the mouse away from every button, then read the frame before it is shown.
    rig.Step(3);
    Kiv::Graphics::Instance()->Update();
    const std::vector<unsigned char> frame = ReadFrame(1600, 900);
    auto at = [&](int x, int yFromTop)
    {
        const std::size_t i = (static_cast<std::size_t>(899 - yFromTop) * 1600 + x) * 4;
        return Rgb{frame[i], frame[i + 1], frame[i + 2]};
    };
    if (const char* snapshot = std::getenv("KIV_MENU_SNAPSHOT"))
        stbi_write_png(snapshot, 1600, 900, 4, frame.data() + 1600 * 4 * 899, -1600 * 4);
    // The "Play" button spans x 590..1010, y 370..450 on screen: a dark panel with light letters.
    int light = 0;
    int dark = 0;
    for (int x = 700; x < 900; ++x)
    {
        const Rgb pixel = at(x, 410);
        light += pixel.Brightness() > 450;
        dark += pixel.Brightness() < 200;
    }
    EXPECT_GT(light, 10) << "letters";
    EXPECT_GT(dark, 50) << "panel";
}

// ---- the real program under X ----

void RunXdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void Pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Raises the window (other tests' windows may lie over it), moves the pointer onto a window pixel,
// lets the game see the hover, then presses and releases the left button slowly enough for frames
// in between (a debug build under a full parallel load draws only a few frames a second).
void ClickAt(unsigned long window, int x, int y)
{
    RunXdotool("windowraise " + std::to_string(window));
    RunXdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
               std::to_string(y));
    Pause(1.2);
    RunXdotool("mousedown 1");
    Pause(0.8);
    RunXdotool("mouseup 1");
    Pause(0.8);
}

TEST(TitleScreen, ARealClickOnOptionsAndTheMasterSliderIsKeptInTheSessionSettings)
{
    if (!KivTest::X11::DisplayAvailable()) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    KivTest::TempFolder home("home");
    KivTest::TempFolder work("work");
    fs::copy(KIV_GAME_DIR, work.Path(), fs::copy_options::recursive);
    KivTest::WriteFile(work / "project_settings.conf",
                       R"({"DefaultScene":"TitleScreen","DeveloperMode":false})");
    // A 1600 x 900 window, so a world unit of the menus is a pixel.
    const fs::path game = home.Path() / "Documents/TolmBrask";
    fs::create_directories(game);
    KivTest::WriteFile(game / "session_settings.conf", json{{"FullscreenEnabled", false},
                                                            {"Resolution_Width", 1600},
                                                            {"Resolution_Height", 900},
                                                            {"Master_IsMuted", false},
                                                            {"Music_IsMuted", false},
                                                            {"SFX_IsMuted", false},
                                                            {"Master_Volume", 1.0},
                                                            {"Music_Volume", 1.0},
                                                            {"SFX_Volume", 1.0}}
                                                           .dump(4));

    const int pid =
        KivTest::StartProcess(std::string(KIV_BINARY_DIR) + "/source/TolmBrask", work.Path(), home.Path());
    ASSERT_GT(pid, 0);
    const unsigned long window = KivTest::X11::WaitForWindow("Tolm Brask", pid, 60.0);
    if (!window) KivTest::WaitForExit(pid, 0.0);
    ASSERT_NE(window, 0u) << "the game window never appeared";
    Pause(4.0); // the title screen loads

    // Under load the title screen may still be loading, or a click may be lost: the pair is given
    // three times. Once the options page shows, the first click lands on nothing, and the second
    // sets the same value again.
    for (int round = 0; round < 3; ++round)
    {
        ClickAt(window, 800, 510); // "Options" at (0, -60)
        // The master bar: 500 wide at (150, 250); its 30 % point lies at x = 50 in the world.
        ClickAt(window, 850, 200);
    }

    ASSERT_TRUE(KivTest::X11::RequestClose(window));
    ASSERT_EQ(KivTest::WaitForExit(pid, 60.0), 0);
    const json written = json::parse(KivTest::ReadFile(game / "session_settings.conf"));
    EXPECT_NEAR(written.at("Master_Volume").get<double>(), 0.3, 0.01);
    EXPECT_EQ(written.at("Music_Volume").get<double>(), 1.0);
}

} // namespace
} // namespace MenuTest
