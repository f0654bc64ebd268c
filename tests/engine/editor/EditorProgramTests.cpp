// The editor as a person starts it: the real executable with --editor under the display, and an
// editor run that aborts, followed by the next start's recovery offer.
#include "EditorFixture.hpp"

#include "engine/core/KivEngine.hpp"
#include "engine/editor/Editor.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "support/ImGuiHarness.hpp"
#include "support/X11Client.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace Kiv;
using namespace EditorTest;
namespace fs = std::filesystem;

namespace
{
// The focused editor window's title bar in ImGui's dark style (0.16, 0.29, 0.48).
bool IsActiveTitleBar(std::uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return std::abs(r - 41) <= 3 && std::abs(g - 74) <= 3 && std::abs(b - 122) <= 3;
}

// Rows of the capture where the inspector's title bar spans its window: it opens 420 pixels wide,
// 10 from the right edge.
int TitleBarRows(const KivTest::X11::Capture& capture)
{
    int rows = 0;
    for (int y = 0; y < capture.height; ++y)
    {
        int across = 0;
        for (int x = std::max(0, capture.width - 430); x < capture.width - 10; ++x)
            across += IsActiveTitleBar(capture.At(x, y));
        rows += across >= 380;
    }
    return rows;
}
} // namespace

TEST(EditorProgram, TheExecutableWithTheEditorSwitchDrawsTheEditorWindowsOverTheGameAndEndsSafely)
{
    if (!KivTest::X11::DisplayAvailable()) GTEST_SKIP() << "no display";
    KivTest::TempFolder home("home");
    KivTest::TempFolder work("work");
    fs::copy(KIV_GAME_DIR, work.Path(), fs::copy_options::recursive);

    const int pid = KivTest::StartProcess(std::string(KIV_BINARY_DIR) + "/source/TolmBrask", {"--editor"},
                                          work.Path(), home.Path());
    ASSERT_GT(pid, 0);
    const unsigned long window = KivTest::X11::WaitForWindow("Tolm Brask", pid, 60.0);
    if (!window) KivTest::WaitForExit(pid, 0.0);
    ASSERT_NE(window, 0u) << "the game window never appeared";

    // The inspector, the last window made, has the focus: its title bar is ImGui's active blue,
    // at its place along the right edge of the window.
    int rows = 0;
    for (int attempt = 0; attempt < 100 && rows < 10; ++attempt)
    {
        rows = TitleBarRows(KivTest::X11::CaptureWindow(window));
        if (rows < 10) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(rows, 10) << "no editor window drawn";

    ASSERT_TRUE(KivTest::X11::RequestClose(window));
    EXPECT_EQ(KivTest::WaitForExit(pid, 60.0), 0);
    const json config = json::parse(KivTest::ReadFile(work / "editor.conf"));
    EXPECT_TRUE(config.at("mbDidEngineQuitSafely").get<bool>());
    const json project = json::parse(KivTest::ReadFile(work / "project_settings.conf"));
    EXPECT_EQ(config.at("mPreviousSessionScene"), project.at("DefaultScene")) << "the scene the run opened";
}

// The child: an editor run on the level scene in the given folder that aborts in the middle of its
// frames, as a crash ends a run.
[[noreturn]] void RunEditorAndAbort(const std::string& folder)
{
    // The fixture's own folders go under the given one, which the test removes.
    ::setenv("TMPDIR", folder.c_str(), 1);
    KivTest::EngineHarness engine;
    engine.WriteScene("level", LevelScene());
    KivTest::WriteFile(Editor::kConfigFile, json{{"mbDidEngineQuitSafely", true}}.dump());
    if (!Scene::Instance()->Load("level") || !StartEditor()) std::exit(3);
    Editor::Instance()->FocusSpace(Scene::Instance()->GetSpace("HUD"));
    engine.Step(5);
    fs::copy_file(Editor::kConfigFile, folder + "/editor.conf");
    std::abort();
}

TEST(EditorCrash, ARunThatAbortsIsOfferedAgainAtTheNextStartAndYesReopensIt)
{
    // Forked where it stands, so the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    KivTest::TempFolder crashed("crashed");
    EXPECT_EXIT(RunEditorAndAbort(crashed.Path().string()), ::testing::KilledBySignal(SIGABRT), "");
    const std::string left = crashed / "editor.conf";
    ASSERT_TRUE(fs::exists(left));
    const json config = json::parse(KivTest::ReadFile(left));
    EXPECT_FALSE(config.at("mbDidEngineQuitSafely").get<bool>());
    EXPECT_EQ(config.at("mPreviousSessionScene"), "level");
    EXPECT_EQ(config.at("mPreviousSessionSpaceFocus"), "HUD");

    KivTest::ImGuiHarness ui; // the context the editor takes
    ui.DrawInPanel(false);    // the editor begins its own windows
    {
        KivTest::EngineHarness engine;
        engine.WriteScene("level", LevelScene());
        fs::copy_file(left, Editor::kConfigFile);
        ASSERT_TRUE(Editor::Instance()->Initialize());
        const auto draw = [] { Editor::Instance()->DrawFrame(); };
        const char* question = "Engine crashed during last session. Re-open previous session?";
        for (int frame = 0; frame < 3; ++frame)
        {
            ui.RawFrame(draw);
            EXPECT_TRUE(ui.HasText(question)) << "frame " << frame;
        }
        EXPECT_TRUE(Scene::Instance()->GetSceneName().empty()); // nothing loaded before the answer
        ASSERT_TRUE(ui.Click("Yes", draw));
        ui.RawFrame(draw);
        EXPECT_FALSE(ui.HasText(question));
        EXPECT_FALSE(Editor::Instance()->IsRecoveryPending());
        EXPECT_EQ(Scene::Instance()->GetSceneName(), "level");
        EXPECT_EQ(Widgets::ObjectHierarchy::Instance()->GetViewedSpace(), Scene::Instance()->GetSpace("HUD"));
        Editor::DestroyInstance();
    }
}

TEST(EditorCrash, NoLeavesTheSceneClosed)
{
    KivTest::ImGuiHarness ui;
    ui.DrawInPanel(false);
    KivTest::EngineHarness engine;
    engine.WriteScene("level", LevelScene());
    KivTest::WriteFile(Editor::kConfigFile,
                       json{{"mbDidEngineQuitSafely", false}, {"mPreviousSessionScene", "level"}}.dump());
    ASSERT_TRUE(Editor::Instance()->Initialize());
    const auto draw = [] { Editor::Instance()->DrawFrame(); };
    ui.RawFrame(draw); // the popup takes its size and place in its first frames
    ui.RawFrame(draw);
    ASSERT_TRUE(ui.Click("No", draw));
    EXPECT_FALSE(Editor::Instance()->IsRecoveryPending());
    EXPECT_TRUE(Scene::Instance()->GetSceneName().empty());
    ui.RawFrame(draw);
    EXPECT_FALSE(ui.HasText("Engine crashed during last session. Re-open previous session?"));
    Editor::DestroyInstance();
}
