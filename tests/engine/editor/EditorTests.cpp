// The editor system in a running engine: its settings files, the crash record, play and stop with
// F5, the automatic save, quitting, and the keys it leaves alone while ImGui has the keyboard.
#include "EditorFixture.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/GameStateMgr.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/core/Paths.hpp"
#include "engine/editor/Editor.hpp"
#include "engine/editor/EditorCamera.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/input/InputManager.hpp"
#include "support/ImGuiHarness.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <filesystem>

using namespace Kiv;
using namespace EditorTest;

namespace
{
// json::parse throws on text that is not valid JSON, so a half-written settings file ends the
// calling test with an exception instead of a misleading comparison.
json ReadJson(const std::string& path)
{
    return json::parse(KivTest::ReadFile(path));
}

// Builds all four settings at once and serves two purposes: as the input a test writes before the
// start, and as the exact contents expected after a first start. A setting added to the editor's
// file therefore has to be added here too, or that comparison fails. The interval is in minutes,
// and its default of 3 matches the editor's own default.
json Config(bool safe, const std::string& scene, const std::string& focus = "", int interval = 3)
{
    return {{"mAutoSaveInterval", interval},
            {"mbDidEngineQuitSafely", safe},
            {"mPreviousSessionScene", scene},
            {"mPreviousSessionSpaceFocus", focus}};
}

// A headless engine with the level scene on disk (not loaded) and, when asked, an editor.conf.
class EditorRun : public ::testing::Test
{
protected:
    // Stops short of starting the editor: each test does that itself, because an editor.conf has
    // to be on disk before the start reads it.
    void SetUp() override
    {
        engine = std::make_unique<KivTest::EngineHarness>();
        ASSERT_TRUE(engine->Started());
        engine->WriteScene("level", LevelScene());
    }
    // Runs even when a test left early at a failed ASSERT, so the next test builds its engine with
    // the old one gone.
    void TearDown() override { engine.reset(); }

    // Has to come before Start(), which reads the file. A test that skips this call exercises the
    // first-start path.
    void WriteConfig(const json& config) { KivTest::WriteFile(Editor::kConfigFile, config.dump(4)); }
    bool Start() { return StartEditor(); }
    bool LoadLevel() { return Scene::Instance()->Load("level"); }
    Editor& TheEditor() { return *Editor::Instance(); }

    // A key the way a person presses it: down for one frame, up in the next.
    void Tap(int scancode)
    {
        engine->TapKey(scancode);
        // The editor reacts to keys inside a frame, so without this step the checks after a Tap
        // would still see the state from before the key.
        engine->Step();
    }
    // Queues the whole chord ahead of one single frame. The modifier goes down before the key and
    // up after it, so the key arrives with the modifier held.
    void TapWith(int modifier, int scancode)
    {
        engine->PressKey(modifier);
        engine->TapKey(scancode);
        engine->ReleaseKey(modifier);
        engine->Step();
    }

    // A pointer, so that SetUp and TearDown decide when the engine begins and ends rather than the
    // fixture's own construction.
    std::unique_ptr<KivTest::EngineHarness> engine;
};

using EditorSettings = EditorRun;
using PlayMode = EditorRun;
using AutoSave = EditorRun;
} // namespace

// ---------------------------------------------------------------------------------------------
// Settings and the run record

TEST_F(EditorSettings, AFirstStartOffersNothingLoadsNothingAndWritesTheDefaults)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(TheEditor().IsRecoveryPending());
    EXPECT_TRUE(Scene::Instance()->GetSceneName().empty());
    // Compares the whole file, not single keys. The safe flag is false because a run still in
    // progress counts as one that has not ended properly.
    EXPECT_EQ(ReadJson(Editor::kConfigFile), Config(false, ""));
    // The flag turns true at the end of the run, so the file must be read again after this call.
    DestroyEngine(); // the editor ends with the engine
    EXPECT_FALSE(Editor::Exists());
    EXPECT_TRUE(ReadJson(Editor::kConfigFile).at("mbDidEngineQuitSafely").get<bool>());
}

// Covers the reopening path: the config must name both a scene and a space, since the focus is
// looked up inside the scene that was just loaded.
TEST_F(EditorSettings, ASafeEndReopensThePreviousSceneAndItsFocusedSpace)
{
    WriteConfig(Config(true, "level", "HUD"));
    ASSERT_TRUE(Start());
    EXPECT_FALSE(TheEditor().IsRecoveryPending());
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "level");
    EXPECT_EQ(Widgets::ObjectHierarchy::Instance()->GetViewedSpace(), Scene::Instance()->GetSpace("HUD"));
    // The same focus seen from the camera, which identifies a space by number where the hierarchy
    // holds the space itself. Both have to follow the setting, so both are checked.
    EXPECT_EQ(Editor_Camera::Instance()->GetFocusedSpace(), 2);
    // The start is recorded as unsafe at once, so a run that dies leaves that behind.
    EXPECT_FALSE(ReadJson(Editor::kConfigFile).at("mbDidEngineQuitSafely").get<bool>());
}

// Differs from the safe case in the flag alone: the same scene and focus are named, yet the scene
// name stays empty because loading waits for the answer.
TEST_F(EditorSettings, AnUnsafeEndOffersRecoveryAndLoadsNothingYet)
{
    WriteConfig(Config(false, "level", "HUD"));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TheEditor().IsRecoveryPending());
    EXPECT_TRUE(Scene::Instance()->GetSceneName().empty());
    // Three frames without an answer show that drawing the question does not itself clear it.
    engine->Step(3);
    EXPECT_TRUE(TheEditor().IsRecoveryPending()); // until answered
}

TEST_F(EditorSettings, ThePlayCopyEmptyAndUnsafeNamesAreNeverOfferedNorReopened)
{
    // Each name is tried with both flag values because they take different paths: a safe end would
    // reopen the scene, an unsafe one would offer it. Four names by two flags give eight starts.
    for (const char* scene : {"__temp", "", "../level", "level.scene"})
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(std::string(scene) + (safe ? " safe" : " unsafe"));
            // Empties the world and the scene name, so the check after the start cannot pass or
            // fail on what an earlier pass left behind.
            Scene::Instance()->UnloadAll();
            Scene::Instance()->SetSceneName("");
            WriteConfig(Config(safe, scene));
            ASSERT_TRUE(Start());
            EXPECT_FALSE(TheEditor().IsRecoveryPending());
            EXPECT_TRUE(Scene::Instance()->GetSceneName().empty());
            // The next pass needs a new editor that reads the config again. Whatever this one
            // writes while ending is replaced by the next WriteConfig.
            Editor::DestroyInstance();
        }
}

// The three texts fail at different depths: one is not JSON, one is an object whose value has the
// wrong type, and one is valid JSON but no object. ReadConfig must survive all three and fall back
// to the defaults.
TEST_F(EditorSettings, SettingsThatDoNotParseGiveTheDefaultsWithAPrintedLine)
{
    for (const std::string& text : {std::string("not json"), std::string(R"({"mAutoSaveInterval": "often"})"),
                                    std::string(R"([1, 2])")})
    {
        SCOPED_TRACE(text);
        KivTest::WriteFile(Editor::kConfigFile, text);
        // googletest allows one stdout capture at a time, so each pass has to fetch its own output
        // before the next pass begins another.
        testing::internal::CaptureStdout();
        // Called directly, without Start(), so that reading the settings is the sole thing
        // exercised.
        TheEditor().ReadConfig();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("editor.conf"), std::string::npos);
        EXPECT_EQ(TheEditor().mAutoSaveInterval.value, 3);
        EXPECT_TRUE(TheEditor().mPreviousSessionScene.value.empty());
    }
    Editor::DestroyInstance();
}

// A missing key is not an error, unlike a key of the wrong type. The file changes the interval to
// 7 and says nothing of the scene, so the value set beforehand survives.
TEST_F(EditorSettings, AbsentKeysKeepTheirValues)
{
    TheEditor().mPreviousSessionScene.value = "kept";
    KivTest::WriteFile(Editor::kConfigFile, R"({"mAutoSaveInterval": 7})");
    TheEditor().ReadConfig();
    EXPECT_EQ(TheEditor().mAutoSaveInterval.value, 7);
    EXPECT_EQ(TheEditor().mPreviousSessionScene.value, "kept");
    Editor::DestroyInstance();
}

// The file is read while the editor still runs. The name is written as part of loading, so a run
// that dies later still leaves it for the next start.
TEST_F(EditorSettings, EveryLoadedSceneBecomesTheOneToReopen)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    EXPECT_EQ(ReadJson(Editor::kConfigFile).at("mPreviousSessionScene"), "level");
}

// ---------------------------------------------------------------------------------------------
// Play and stop

TEST_F(PlayMode, F5ThreeTimesPlaysPausesAndResumesAndShiftF5BringsBackTheSceneAndItsFocus)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    // HUD is focused and Crate selected before play so that the last checks mean something: the
    // focus must come back to HUD, and the selection must have been emptied rather than never
    // made.
    TheEditor().FocusSpace(Scene::Instance()->GetSpace("HUD"));
    Widgets::ObjectHierarchy::Instance()->Select({Find("Crate")});
    // Taken after loading and before play, this text is what the scene has to equal once play has
    // stopped.
    const std::string before = SceneText();

    Tap(SDL_SCANCODE_F5);
    ASSERT_TRUE(TheEditor().IsPlaying());
    EXPECT_FALSE(WidgetManager::Instance()->mbEnabled);
    // Three changes to the played world: an object moved, an object destroyed and the focus
    // shifted to another space. Each would show in the checks after the stop if it leaked into the
    // restored scene.
    Find("Crate")->GetComponent<TransformComp>()->Local().position.x = -5.0f;
    GameObject::DestroyNow(Find("Lamp"));
    TheEditor().FocusSpace(Scene::Instance()->GetSpace("Level"));

    // F5 goes by the current state: the first press started play, this one pauses and the next
    // resumes. The pause is checked twice, on the editor and on the space's own component, because
    // the two must agree.
    Tap(SDL_SCANCODE_F5);
    EXPECT_TRUE(TheEditor().IsPaused());
    EXPECT_TRUE(Scene::Instance()->GetSpace("Level")->GetComponent<SpacePauseComp>()->paused);
    Tap(SDL_SCANCODE_F5);
    EXPECT_FALSE(TheEditor().IsPaused());
    EXPECT_FALSE(Scene::Instance()->GetSpace("Level")->GetComponent<SpacePauseComp>()->paused);

    TapWith(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F5);
    EXPECT_FALSE(TheEditor().IsPlaying());
    EXPECT_TRUE(WidgetManager::Instance()->mbEnabled);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "level");
    EXPECT_EQ(SceneText(), before);
    EXPECT_EQ(Widgets::ObjectHierarchy::Instance()->GetViewedSpace(), Scene::Instance()->GetSpace("HUD"));
    EXPECT_EQ(Editor_Camera::Instance()->GetFocusedSpace(), 2);
    // The scene that stop loaded is a new world: nothing of the played one stays selected.
    EXPECT_TRUE(Widgets::ObjectHierarchy::Instance()->SelectedObjects().empty());
}

// The chord that stops play has nothing to stop here, so Shift makes no difference and F5 acts as
// it does alone.
TEST_F(PlayMode, ShiftF5OutsidePlayStartsPlay)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    TapWith(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F5);
    EXPECT_TRUE(TheEditor().IsPlaying());
}

TEST_F(PlayMode, StopEmptiesTheLeverAndArenaRegistries)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    ASSERT_TRUE(TheEditor().Play());
    // Both files get their contents after Play(), so the emptiness checked below is the work of
    // Stop() and not of the start of play.
    KivTest::WriteFile("BeatenArenaRegistry.json", R"({"Scenes": [{"Name": "level", "Arenas": [4]}]})");
    KivTest::WriteFile(GetTempFolderPath() + "LeverRegistry.json", R"({"Categories": []})");
    ASSERT_TRUE(TheEditor().Stop());
    EXPECT_EQ(KivTest::ReadFile("BeatenArenaRegistry.json"), "");
    EXPECT_EQ(KivTest::ReadFile(GetTempFolderPath() + "LeverRegistry.json"), "");
}

TEST_F(PlayMode, PlayIsRefusedWhenThePlayCopyCannotBeSaved)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    // A folder where the copy's file would go: the save's rename cannot replace it.
    std::filesystem::create_directories("Resources/Scenes/__temp.scene/blocked");
    testing::internal::CaptureStdout();
    Tap(SDL_SCANCODE_F5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Play refused"), std::string::npos);
    // A refusal must leave the edit state whole: not playing, windows still on, and the scene
    // still named "level" rather than after the copy.
    EXPECT_FALSE(TheEditor().IsPlaying());
    EXPECT_TRUE(WidgetManager::Instance()->mbEnabled);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "level");
}

TEST_F(PlayMode, AStopWhoseCopyWillNotLoadKeepsThePlayedScenePaused)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    ASSERT_TRUE(TheEditor().Play());
    GameObject::DestroyNow(Find("Lamp"));
    // Taken after Lamp is destroyed, so it differs from the scene before play. Finding the same
    // text after the failed stop proves that the played world was not replaced.
    const std::string played = SceneText();
    // Overwrites the copy that Stop() loads with text that does not parse.
    KivTest::WriteFile("Resources/Scenes/__temp.scene", "{ broken");
    // The output is captured and then dropped; its wording is not part of this test.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(TheEditor().Stop());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(TheEditor().IsPlaying());
    // Play was running, not paused, when Stop() was called, so the pause comes from the failed
    // stop.
    EXPECT_TRUE(TheEditor().IsPaused());
    EXPECT_EQ(SceneText(), played);
}

TEST_F(PlayMode, AQuitDuringPlayStopsPlayFirstAndThenQuits)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    const std::string before = SceneText();
    ASSERT_TRUE(TheEditor().Play());
    GameObject::DestroyNow(Find("Lamp"));
    // Makes the next state equal the current one, meaning no change is pending. The quit found at
    // the end can then only come from the close event.
    GameStateMgr::Instance()->nextId = GameStateMgr::Instance()->currentId;
    SDL_Event close{};
    close.type = SDL_QUIT; // the window's close button
    // SDL copies the event into its queue, so the local variable need not outlive the call.
    SDL_PushEvent(&close);
    // One frame has to do both jobs: stop play, which restores the scene, and then ask for the
    // quit.
    engine->Step();
    EXPECT_FALSE(TheEditor().IsPlaying());
    EXPECT_EQ(SceneText(), before);
    EXPECT_EQ(GameStateMgr::Instance()->nextId, GameStateMgr::kQuit);
}

TEST_F(PlayMode, CtrlQQuits)
{
    ASSERT_TRUE(Start());
    GameStateMgr::Instance()->nextId = GameStateMgr::Instance()->currentId;
    // The right Ctrl key is enough here, whereas undo answers to the left one alone.
    TapWith(SDL_SCANCODE_RCTRL, SDL_SCANCODE_Q);
    EXPECT_EQ(GameStateMgr::Instance()->nextId, GameStateMgr::kQuit);
}

// Follows x of Crate: it starts at 200 and the edit makes it 9. Undo during play leaves 9, and so
// does right Ctrl while paused. Left Ctrl with Z brings back 200, and left Ctrl with Y returns to
// 9.
TEST_F(PlayMode, UndoIsIgnoredWhilePlayingAndWorksAgainWhilePaused)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LoadLevel());
    ASSERT_TRUE(TheEditor().Play());
    Edit(Find("Crate")->GetComponent<TransformComp>(), [](TransformComp& t) { t.Local().position.x = 9.0f; });
    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z);
    EXPECT_EQ(Find("Crate")->GetComponent<TransformComp>()->Local().position.x, 9.0f);
    Tap(SDL_SCANCODE_F5);
    ASSERT_TRUE(TheEditor().IsPaused());
    // Right Ctrl does not count.
    TapWith(SDL_SCANCODE_RCTRL, SDL_SCANCODE_Z);
    EXPECT_EQ(Find("Crate")->GetComponent<TransformComp>()->Local().position.x, 9.0f);
    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z);
    EXPECT_EQ(Find("Crate")->GetComponent<TransformComp>()->Local().position.x, 200.0f);
    TapWith(SDL_SCANCODE_LCTRL, SDL_SCANCODE_Y);
    EXPECT_EQ(Find("Crate")->GetComponent<TransformComp>()->Local().position.x, 9.0f);
}

// Uses the same flag that play switches off, so two presses must end where they began.
TEST_F(PlayMode, F3HidesAndShowsTheEditorWindows)
{
    ASSERT_TRUE(Start());
    Tap(SDL_SCANCODE_F3);
    EXPECT_FALSE(WidgetManager::Instance()->mbEnabled);
    Tap(SDL_SCANCODE_F3);
    EXPECT_TRUE(WidgetManager::Instance()->mbEnabled);
}

// ---------------------------------------------------------------------------------------------
// Automatic save

TEST_F(AutoSave, TheFirstSaveComesAfterAMinuteAndThenEveryInterval)
{
    // An interval of 2 minutes keeps the first save, due after one minute, apart from the later
    // rhythm.
    WriteConfig(Config(true, "level", "", 2));
    ASSERT_TRUE(Start());
    Find("Crate")->GetComponent<TransformComp>()->Local().position.x = 33.0f;
    // 59 frames of one second stay below the minute, so the file is untouched. Two more reach 61
    // seconds and the save happens. The countdown then restarts at 120 seconds and has lost about
    // one, hence 119 with a tolerance of one.
    engine->Step(59, 1.0);
    EXPECT_EQ(KivTest::ReadFile("Resources/Scenes/level.scene"), LevelScene().dump(4));
    engine->Step(2, 1.0);
    EXPECT_EQ(KivTest::ReadFile("Resources/Scenes/level.scene"), SceneText());
    EXPECT_NEAR(TheEditor().AutoSaveCountdown(), 120.0 - 1.0, 1.0);
}

// A config that lacks the key counts as zero here, although a first start without any config gives
// 3.
TEST_F(AutoSave, AnIntervalOfZeroOrAMissingKeyNeverSaves)
{
    for (const std::string& config :
         {Config(true, "level", "", 0).dump(),
          std::string(R"({"mbDidEngineQuitSafely": true, "mPreviousSessionScene": "level"})")})
    {
        SCOPED_TRACE(config);
        // Both passes share one scene file, so it is written anew to give each the same starting
        // contents.
        engine->WriteScene("level", LevelScene());
        KivTest::WriteFile(Editor::kConfigFile, config);
        ASSERT_TRUE(Start());
        Find("Crate")->GetComponent<TransformComp>()->Local().position.x = 33.0f;
        // 130 seconds pass well beyond the one-minute mark at which an active automatic save would
        // have written the moved Crate.
        engine->Step(130, 1.0);
        EXPECT_EQ(KivTest::ReadFile("Resources/Scenes/level.scene"), LevelScene().dump(4));
        Editor::DestroyInstance();
    }
}

TEST_F(AutoSave, ASaveThatFallsDueDuringPlayWaitsForStopAndSavesTheSceneFromBeforePlay)
{
    WriteConfig(Config(true, "level", "", 1));
    ASSERT_TRUE(Start());
    const std::string before = SceneText();
    ASSERT_TRUE(TheEditor().Play());
    Find("Crate")->GetComponent<TransformComp>()->Local().position.x = -77.0f;
    // The save falls due at 60 seconds, inside these 70. The file must stay as it was, or the
    // played position of -77 would end up in the level.
    engine->Step(70, 1.0);
    EXPECT_EQ(KivTest::ReadFile("Resources/Scenes/level.scene"), LevelScene().dump(4));
    ASSERT_TRUE(TheEditor().Stop());
    // No frame runs between the stop and this check, so the overdue save is made by Stop() itself,
    // after the scene from before play is back.
    EXPECT_EQ(KivTest::ReadFile("Resources/Scenes/level.scene"), before);
}

// ---------------------------------------------------------------------------------------------
// Keys and text fields, in the ImGui harness

namespace
{
// The editor on the harness's context, the level loaded, nothing started through the engine's
// frame: each harness frame is one editor frame, followed by the editor's after-frame work.
class EditorWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The editor opens windows of its own, so the harness must not wrap the drawing in its
        // panel.
        ui.DrawInPanel(false);
        engine = std::make_unique<KivTest::EngineHarness>();
        ASSERT_TRUE(engine->LoadScene("level", LevelScene()));
        // Initialized directly, after the level is loaded, because these tests draw the editor
        // themselves instead of stepping the engine.
        ASSERT_TRUE(Editor::Instance()->Initialize());
    }
    // The editor goes before the engine. The ImGui context outlives both, since ui is destroyed
    // with the fixture after this method returns.
    void TearDown() override
    {
        Editor::DestroyInstance();
        engine.reset();
    }
    KivTest::ImGuiHarness::Draw Frame()
    {
        return []
        {
            Editor::Instance()->DrawFrame();
            // After the windows, as the editor's own frame runs it.
            Editor::Instance()->AfterFrame();
        };
    }
    // The engine's input takes the pending SDL events and hands them to ImGui, as every frame does.
    void PumpInput(std::initializer_list<std::pair<SDL_Scancode, bool>> keys)
    {
        // Events are sent in list order, so a modifier must stand before its key when pressed and
        // after it when released.
        for (const auto& [key, down] : keys)
            down ? engine->PressKey(key) : engine->ReleaseKey(key);
        InputManager::Instance()->Update();
    }

    KivTest::ImGuiHarness ui; // first: the context the editor takes
    std::unique_ptr<KivTest::EngineHarness> engine;
};
} // namespace

TEST_F(EditorWindows, TheShortcutsWaitWhileATextFieldHasTheKeyboard)
{
    // Commit::None leaves the field active, which is the condition under test: it still owns the
    // keyboard when F5 and F3 arrive.
    ASSERT_TRUE(ui.Type("##SearchObject", "Cr", Frame(), 0, KivTest::Commit::None));
    ui.PressKey(SDL_SCANCODE_F5, Frame());
    ui.PressKey(SDL_SCANCODE_F3, Frame());
    EXPECT_FALSE(Editor::Instance()->IsPlaying());
    EXPECT_TRUE(WidgetManager::Instance()->mbEnabled);
    ui.PressKey(SDL_SCANCODE_RETURN, Frame()); // the field lets the keyboard go
    // The same key now works, which shows that the earlier press was held back by the field and
    // had not simply failed to arrive.
    ui.PressKey(SDL_SCANCODE_F5, Frame());
    EXPECT_TRUE(Editor::Instance()->IsPlaying());
}

TEST_F(EditorWindows, CtrlVInATextFieldPastesOnceThoughBothImGuiAndTheCallbackSeeIt)
{
    ASSERT_TRUE(ui.Click("##SearchObject", Frame()));
    // The text arrives at ImGui's own paste and at the editor's callback for the same chord. If
    // both acted, the field would read "PlaPla" after the first round.
    ImGui::SetClipboardText("Pla");
    PumpInput({{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_V, true}});
    ui.RawFrame(Frame());
    PumpInput({{SDL_SCANCODE_V, false}, {SDL_SCANCODE_LCTRL, false}});
    ui.RawFrame(Frame());
    EXPECT_EQ(ui.ActiveText(), "Pla");

    // Keys that reach only the engine's input (no hand-over) are the callback's to act on.
    InputManager::Instance()->SetEventObserver({});
    PumpInput({{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_V, true}});
    ui.RawFrame(Frame());
    PumpInput({{SDL_SCANCODE_V, false}, {SDL_SCANCODE_LCTRL, false}});
    ui.RawFrame(Frame());
    EXPECT_EQ(ui.ActiveText(), "PlaPla");
}

TEST_F(EditorWindows, TheCallbackCopiesAtMostItsLimitAndNeverHalfACharacter)
{
    InputManager::Instance()->SetEventObserver({}); // the keys reach the engine's input only
    // No frame is drawn in this test. The chord simply stays down while the callback is called by
    // hand for both texts.
    PumpInput({{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true}});
    // The first text is 6000 single-byte characters and is cut at the limit itself. The second is
    // 5010 bytes, one character of two bytes and three more, 5015 in all; its copy must end at
    // 5010, in front of the two-byte character, instead of splitting it.
    for (const std::string& text : {std::string(6000, 'a'), std::string(5010, 'a') + "\xC3\xA9" + "bbb"})
    {
        std::string buffer = text;
        ImGuiInputTextCallbackData data{};
        data.Buf = buffer.data();
        data.BufTextLen = static_cast<int>(buffer.size());
        // ImGui counts the closing zero in BufSize, and std::string keeps one behind its
        // characters, so the extra byte really exists.
        data.BufSize = data.BufTextLen + 1;
        // The selection runs backwards, from the end of the text to its beginning, as when a
        // person drags leftwards. The callback has to put the two ends in order before it copies.
        data.SelectionStart = data.BufTextLen;
        data.SelectionEnd = 0;
        EditorInputTextCallback(&data);
        const std::string copied = ImGui::GetClipboardText();
        EXPECT_LE(copied.size(), kMaxCopyBytes);
        EXPECT_EQ(copied, text.substr(0, text.size() == 6000 ? kMaxCopyBytes : 5010));
    }
}
