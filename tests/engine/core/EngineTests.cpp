/*
 * Checks the engine from start-up to shutdown: the files it writes, the order of state callbacks,
 * settings parsing, the instance lock and the handling of injected input. Most tests build a
 * harness first and then work on the engine's singletons, which share state, so the order of steps
 * inside a test matters. Two tests run the real game program as a separate process with its own
 * home and working folder, and judge it by its exit status and the files it leaves. The parsing
 * test needs no harness, since it works on JSON values directly.
 */
#include "engine/core/Configuration.hpp"
#include "engine/core/GameStateMgr.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Platform.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/manager/Scene.hpp"
#include "support/EngineHarness.hpp"
#include "support/X11Client.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace Kiv;
using nlohmann::json;

TEST(StartUp, AMissingArchetypesFileStopsStartUp)
{
    KivTest::HarnessOptions options;
    options.writeArchetypes = false;
    KivTest::EngineHarness engine(options);
    EXPECT_FALSE(engine.Started());
}

TEST(StartUp, WritesTheProgressFilesAndRunsWithoutAScene)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    // The comparison is on the exact text, so key order, spacing and the form 0.0 are all part of
    // what is checked.
    EXPECT_EQ(KivTest::ReadFile(RespawnPointPath()),
              R"({"position":{"x":0.0,"y":0.0,"z":0.0},"scene":"tutorial"})");
    EXPECT_TRUE(std::filesystem::exists(LeverRegistryPath()));
    // This registry has to exist with a length of zero; file_size throws for a file that is
    // absent.
    EXPECT_EQ(std::filesystem::file_size(engine.WorkPath("BeatenArenaRegistry.json")), 0u);
    EXPECT_EQ(GetTempFolderPath(), engine.HomePath("Documents/TolmBrask/.temp/"));
    EXPECT_TRUE(std::filesystem::is_directory(GetTempFolderPath()));

    // Loading the default scene has to fail here, and the three steps after it show that the frame
    // pass copes with having no spaces at all.
    EXPECT_FALSE(Scene::Instance()->Load(ProjectConfigurationSystem::Instance()->defaultScene));
    engine.Step(3);
    EXPECT_TRUE(Scene::Instance()->GetSpaces().empty());
}

// The state writes each callback into a shared log, and the loop's two functions add their own
// entries, so one comparison at the end fixes the whole sequence.
TEST(GameStates, QuitEndsTheLoopAfterThePassWithExitAndFreeButNoUnload)
{
    KivTest::EngineHarness engine;
    struct Recorder : IGameState
    {
        explicit Recorder(std::vector<std::string>* l) : IGameState(1), log(l) {}
        void Load() override { log->push_back("Load"); }
        void Initialize() override { log->push_back("Initialize"); }
        void Enter() override { log->push_back("Enter"); }
        void Exit() override { log->push_back("Exit"); }
        void Free() override { log->push_back("Free"); }
        void Unload() override { log->push_back("Unload"); }
        std::vector<std::string>* log;
    };
    std::vector<std::string> log;
    GameStateMgr* states = GameStateMgr::Instance();
    ASSERT_TRUE(states->AddState(new Recorder(&log)));
    LevelDemo duplicate; // id 1 is taken: refused, and a refused state stays the caller's
    EXPECT_FALSE(states->AddState(&duplicate));
    int passes = 0;
    states->Begin(1);
    states->Run(
        [&]
        {
            if (++passes == 2)
            {
                // The quit is sent in the middle of the second pass. The entry logged straight
                // after it shows that the running pass is finished first; the loop ends before a
                // third.
                Kiv_QuitGameEvent quit;
                SystemEventDispatcher::Instance()->Dispatch(quit);
                log.push_back("pass continues");
            }
        },
        [&] { log.push_back("unload scene"); });
    EXPECT_EQ(passes, 2);
    // The scene is unloaded before Exit and Free, so a state can't count on scene objects in those
    // two callbacks. Unload must be absent from the list.
    EXPECT_EQ(log, (std::vector<std::string>{"Load", "Initialize", "Enter", "pass continues", "unload scene",
                                             "Exit", "Free"}));
}

TEST(GameStates, RestartReentersWithoutLoad)
{
    KivTest::EngineHarness engine;
    struct Counter : IGameState
    {
        Counter() : IGameState(5) {}
        void Load() override { ++loads; }
        void Enter() override { ++enters; }
        int loads = 0, enters = 0;
    };
    GameStateMgr* states = GameStateMgr::Instance();
    auto* counter = new Counter();
    ASSERT_TRUE(states->AddState(counter));
    int passes = 0;
    states->Begin(5);
    // The first pass asks for a restart and the second for quitting, so the state is entered twice
    // while Load runs once.
    states->Run([&] { states->nextId = ++passes == 1 ? GameStateMgr::kRestart : GameStateMgr::kQuit; },
                [] {});
    EXPECT_EQ(counter->loads, 1);
    EXPECT_EQ(counter->enters, 2);
    EXPECT_EQ(states->previousId, 5);
    auto* outOfRange = new Counter();
    const_cast<int&>(outOfRange->id) = 64;
    EXPECT_FALSE(states->AddState(outOfRange));
    // The manager refused this state and so does not own it; without the delete it would leak. The
    // accepted counter above is left to the manager.
    delete outOfRange;
}

TEST(Settings, DefaultsTypesAndClamping)
{
    // A null JSON value stands for having no settings and gives the defaults.
    const SessionSettings defaults = ParseSessionSettings(nullptr);
    EXPECT_TRUE(defaults.fullscreen);
    EXPECT_EQ(defaults.width, 1920u);
    EXPECT_EQ(defaults.height, 1080u);

    // All nine keys are present, with values that need converting: 1280.9 is cut to 1280, true as
    // a volume becomes 1, 7.5 is clamped down to 1 and -1 up to 0.
    json full = {{"FullscreenEnabled", false}, {"Resolution_Width", 1280.9}, {"Resolution_Height", 720},
                 {"Master_IsMuted", true},     {"Music_IsMuted", false},     {"SFX_IsMuted", true},
                 {"Master_Volume", true},      {"Music_Volume", 7.5},        {"SFX_Volume", -1}};
    SessionSettings read = ParseSessionSettings(full);
    EXPECT_FALSE(read.fullscreen);
    EXPECT_EQ(read.width, 1280u);
    EXPECT_EQ(read.masterVolume, 1.0f);
    EXPECT_EQ(read.musicVolume, 1.0f);
    EXPECT_EQ(read.sfxVolume, 0.0f);
    EXPECT_TRUE(read.sfxMuted);

    // One absent key discards the whole object: the width comes back as the default 1920 and not
    // as the 1280 that is still in it.
    json eightKeys = full;
    eightKeys.erase("SFX_Volume");
    EXPECT_EQ(ParseSessionSettings(eightKeys).width, 1920u);
    // A value of the wrong type has the same effect. Fullscreen is false in the object, so reading
    // true proves that the defaults were taken.
    json wrongType = full;
    wrongType["Master_Volume"] = "loud";
    EXPECT_TRUE(ParseSessionSettings(wrongType).fullscreen);
}

TEST(Settings, ABrokenFileGivesDefaultsAndTheWriteRoundTrips)
{
    KivTest::EngineHarness engine;
    // The text can't be parsed, so the read has to fall back to defaults; the write that follows
    // puts a complete file with nine keys in its place.
    KivTest::WriteFile(SessionSettingsPath(), "{{{ not json");
    ReadSessionSettings();
    ASSERT_TRUE(WriteSessionSettings());
    const json written = json::parse(KivTest::ReadFile(SessionSettingsPath()));
    EXPECT_EQ(written.size(), 9u);
    EXPECT_EQ(written["Resolution_Width"], 1920);
    EXPECT_EQ(ParseSessionSettings(written).fullscreen, true);

    // DefaultScene is a number here, so loading must leave the string already in memory alone. The
    // file has no DeveloperMode key, and the saved text is expected without one even though the
    // field was set to false.
    KivTest::WriteFile(ProjectConfigurationSystem::kFileName, R"({"DefaultScene": 5})");
    ProjectConfigurationSystem::Instance()->defaultScene = "kept";
    ProjectConfigurationSystem::Instance()->developerMode = false;
    ProjectConfigurationSystem::Instance()->Load();
    EXPECT_EQ(ProjectConfigurationSystem::Instance()->defaultScene, "kept");
    ASSERT_TRUE(ProjectConfigurationSystem::Instance()->Save());
    EXPECT_EQ(KivTest::ReadFile(ProjectConfigurationSystem::kFileName), R"({"DefaultScene":"kept"})");
}

TEST(Settings, DeveloperModeIsReadFromTheProjectFileAndKeptWhenSaving)
{
    KivTest::EngineHarness engine;
    EXPECT_TRUE(IsDeveloperMode()); // the tests run with the developer keys on
    ProjectConfigurationSystem& project = *ProjectConfigurationSystem::Instance();
    // Unlike in the test before, the file names DeveloperMode, and saving has to write the key
    // back although its value is false.
    KivTest::WriteFile(ProjectConfigurationSystem::kFileName, R"({"DefaultScene": "a", "DeveloperMode": false})");
    project.Load();
    EXPECT_FALSE(IsDeveloperMode());
    ASSERT_TRUE(project.Save());
    EXPECT_EQ(KivTest::ReadFile(ProjectConfigurationSystem::kFileName), R"({"DefaultScene":"a","DeveloperMode":false})");
    // A string is no valid value for the flag, so it stays false from the previous load; reading
    // "yes" as true would fail the check.
    KivTest::WriteFile(ProjectConfigurationSystem::kFileName, R"({"DeveloperMode": "yes"})");
    project.Load();
    EXPECT_FALSE(IsDeveloperMode());
}

// This process takes the lock itself and plays the first instance. The lock object has to live
// until the child has ended, or the child would find the lock free.
TEST(Program, ASecondInstanceExitsAtOnce)
{
    KivTest::TempFolder home("home");
    KivTest::TempFolder work("work");
    const std::string temp = home / "Documents/TolmBrask/.temp/";
    std::filesystem::create_directories(temp);
    Platform::FileLock held;
    ASSERT_TRUE(held.Acquire(temp + ".lock"));

    // HOME leads the child to the folder whose lock is held, and DISPLAY is emptied for it.
    const std::string command = "cd '" + work.Path().string() + "' && HOME='" + home.Path().string() +
                                "' DISPLAY= '" + KIV_BINARY_DIR + "/source/TolmBrask'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, which has to be a normal exit before the code can be read
    // from it. Only the low eight bits survive, so an exit with -1 shows as 255.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

TEST(Program, ClosingTheWindowQuitsAndWritesTheSessionSettings)
{
    if (!KivTest::X11::DisplayAvailable()) GTEST_SKIP() << "no display";
    KivTest::TempFolder home("home");
    KivTest::TempFolder work("work");
    // The program runs in a copy of the game folder, so whatever it writes to its working folder
    // stays out of the source tree.
    std::filesystem::copy(KIV_GAME_DIR, work.Path(), std::filesystem::copy_options::recursive);

    const int pid =
        KivTest::StartProcess(std::string(KIV_BINARY_DIR) + "/source/TolmBrask", work.Path(), home.Path());
    ASSERT_GT(pid, 0);
    const unsigned long window = KivTest::X11::WaitForWindow("Tolm Brask", pid, 60.0);
    // The child is dealt with before the assertion, because a failed ASSERT leaves the test at
    // once and nothing after it would wait for the process.
    if (!window) KivTest::WaitForExit(pid, 0.0);
    ASSERT_NE(window, 0u) << "the game window never appeared";
    ASSERT_TRUE(KivTest::X11::RequestClose(window));
    EXPECT_EQ(KivTest::WaitForExit(pid, 60.0), 0);

    const std::string settings = home / "Documents/TolmBrask/session_settings.conf";
    ASSERT_TRUE(std::filesystem::exists(settings));
    const json written = json::parse(KivTest::ReadFile(settings));
    EXPECT_EQ(written.size(), 9u);
    // The lock file remains after a normal exit, so its presence alone does not mean that an
    // instance is running; what counts is whether the lock is held.
    EXPECT_TRUE(std::filesystem::exists(home / "Documents/TolmBrask/.temp/.lock"));
}

TEST(FramePass, InjectedInputReachesTheInputManagerAndQuitEndsTheState)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    // Triggered holds just for the step in which the key goes down, while pressed lasts until the
    // release. The second step tells them apart: the key is still down but no longer triggered.
    engine.PressKey(SDL_SCANCODE_J);
    engine.Step();
    EXPECT_TRUE(InputManager::Instance()->IsKeyTriggered(SDL_SCANCODE_J));
    engine.Step();
    EXPECT_FALSE(InputManager::Instance()->IsKeyTriggered(SDL_SCANCODE_J));
    EXPECT_TRUE(InputManager::Instance()->IsKeyPressed(SDL_SCANCODE_J));
    engine.ReleaseKey(SDL_SCANCODE_J);
    engine.Step();
    EXPECT_FALSE(InputManager::Instance()->IsKeyPressed(SDL_SCANCODE_J));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Setting the next state to the current one first means that kQuit can only come from the step
    // that handles the SDL event.
    GameStateMgr::Instance()->nextId = GameStateMgr::Instance()->currentId;
    engine.Step();
    EXPECT_EQ(GameStateMgr::Instance()->nextId, GameStateMgr::kQuit);
}
