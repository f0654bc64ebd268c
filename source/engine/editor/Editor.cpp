/*
 * Runs the level editor over the game: an ImGui frame with widgets, a crash-recovery offer,
 * autosave, shortcuts, and play and stop. StartEditor initializes it and hooks Update into the
 * engine as an overlay. Play saves the scene as a copy and lets the open one run; Stop loads that
 * copy back under the original name. mbPlaying and mbPaused steer shortcuts, autosave and
 * quitting, while the config file carries the last scene and a clean-exit flag from one run to the
 * next.
 */
#include "engine/editor/Editor.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/editor/EditorCamera.hpp"
#include "engine/editor/EditorHooks.hpp"
#include "engine/editor/ImGuiCompat.hpp"
#include "engine/editor/UndoController.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/editor/widgets/WidgetManager.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/arena/BeatenArenaRegistry.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Kiv
{
namespace
{
// A scene name worth reopening: one a path can be made of, and not the play copy.
bool IsReopenable(const std::string& scene)
{
    // The play copy is refused so that a crash during play offers the real scene, not the copy.
    return scene != Editor::kPlayScene && IsPlainName(scene);
}

// The three debug-drawing switches as one value, so Stop can turn them off for the load and set
// them back. A default-built one has all of them off.
struct DebugDraw
{
    bool colliders = false;
    bool cameras = false;
    bool renderables = false;

    static DebugDraw Current()
    {
        Graphics* graphics = Graphics::Instance();
        return {CollisionMgr::Instance()->GetDebugDraw(), graphics->GetCamerasDebugDraw(),
                graphics->GetRenderablesDebugDraw()};
    }
    void Apply() const
    {
        CollisionMgr::Instance()->SetDebugDraw(colliders);
        Graphics::Instance()->SetCamerasDebugDraw(cameras);
        Graphics::Instance()->SetRenderablesDebugDraw(renderables);
    }
};

SDL_Window* GameWindow()
{
    // Exists is asked first, so a run without a window manager gets null and the back-end goes
    // headless.
    if (!WindowManager::Exists() || !WindowManager::Instance()->GetWindow()) return nullptr;
    return WindowManager::Instance()->GetWindow()->sdlWindow;
}

// The space the editor shows when nothing says which: the one on the camera's focused layer, else
// the first.
GameObject* DefaultSpace(int focusedLayer)
{
    Scene* scene = Scene::Instance();
    if (GameObject* space = scene->GetSpaceByLayer(focusedLayer)) return space;
    // With no spaces at all the result is null, which FocusSpace ignores.
    return scene->GetSpaces().empty() ? nullptr : scene->GetSpaces().front();
}
} // namespace

// Carries the real scene name from Play to Stop: Play fills it, and a successful Stop or the
// editor's destructor clears it.
std::string& PlayedSceneName()
{
    static std::string name;
    return name;
}

bool EditorShortcutsAllowed()
{
    // Without an ImGui context no text field can be taking the keys, so the answer is yes.
    return !ImGui::GetCurrentContext() || !ImGui::GetIO().WantCaptureKeyboard;
}

// ---------------------------------------------------------------------------------------------
// Start and end

bool Editor::Initialize()
{
    mCamera = Editor_Camera::Instance();
    mCamera->Initialize();

    if (!ImGui::GetCurrentContext())
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // Remembered so the destructor destroys only a context made here.
        mbContextMade = true;
    }
    mIO = &ImGui::GetIO();
    // Keyboard navigation stays on, but a focused window does not take the keyboard from the
    // editor's shortcuts: only a field being typed in or a held slider does.
    mIO->ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavNoCaptureKeyboard;
    ImGui::StyleColorsDark();

    // The back-end picks windowed or headless in Initialize, so the window goes in before.
    mBackend.SetWindow(GameWindow());
    if (!mBackend.Initialize())
    {
        std::fprintf(stderr, "The editor's ImGui back-end could not start\n");
        return false;
    }
    InputManager::Instance()->SetEventObserver([this](const SDL_Event& event)
                                               { mBackend.ProcessEvent(event); });
    EditorHooks::SetTextFieldCallback(EditorInputTextCallback);
    mbPlaying = mbPaused = false;

    WidgetManager::Instance()->Initialize();
    // Registered after the widget manager's listeners, so this one sees a quit request first.
    GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(this, &Editor::OnQuitGame);
    GetOrAddSysListener<Kiv_FinishedLoadingScene>()->AddMemberHandler(this, &Editor::OnSceneLoaded);
    GetOrAddSysListener<Kiv_FinishedSavingScene>()->AddMemberHandler(this, &Editor::OnSceneSaved);

    ReadConfig();
    // The flag left by the last run is kept aside, since the next two lines overwrite it for this
    // run.
    const bool quitSafely = mbDidEngineQuitSafely.value;
    mbDidEngineQuitSafely.value = false;
    WriteConfig(); // a run that dies before the destructor leaves false behind
    const bool reopenable = IsReopenable(mPreviousSessionScene.value);
    if (!reopenable && !mPreviousSessionScene.value.empty() && mPreviousSessionScene.value != kPlayScene)
        std::printf("%s names a scene that cannot be opened: \"%s\"\n", kConfigFile,
                    mPreviousSessionScene.value.c_str());
    // An unsafe end with a usable scene name waits for the popup's answer; a clean end reopens the
    // scene straight away.
    if (!quitSafely)
        mbRecoveryPending = reopenable;
    else if (reopenable)
        ReopenPreviousSession();
    // Until the popup is answered the stored scene must stay as it is, so nothing is remembered or
    // focused yet.
    if (mbRecoveryPending) return true;
    // The scene open now (the project's default scene when nothing was reopened) is the one a
    // crash of this run offers again.
    RememberSession(Scene::Instance()->GetSceneName());
    FocusSpace(DefaultSpace(mCamera->GetFocusedSpace()));
    return true;
}

Editor::~Editor()
{
    // The observer and the text callback are unhooked first, so no input reaches an editor that is
    // being taken apart.
    if (InputManager::Exists()) InputManager::Instance()->SetEventObserver({});
    EditorHooks::SetTextFieldCallback(nullptr);
    WidgetManager::DestroyAll();
    Editor_Camera::DestroyInstance();
    // The back-end's shutdown uses the current context, so it must precede DestroyContext.
    mBackend.Shutdown();
    if (mbContextMade) ImGui::DestroyContext();
    mIO = nullptr;
    // Written at the end: only a run that gets this far counts as a safe quit.
    mbDidEngineQuitSafely.value = true;
    WriteConfig();
    PlayedSceneName().clear();
}

bool StartEditor()
{
    if (!Editor::Instance()->Initialize())
    {
        Editor::DestroyInstance();
        return false;
    }
    UndoController::Instance()->Initialize();
    // The overlay's second function destroys the editor, which is what writes the clean-exit flag.
    // In each frame the editor's update comes before the undo controller's.
    KivEngine::Instance()->AddOverlay({[]
                                       {
                                           Editor::Instance()->Update();
                                           UndoController::Instance()->Update();
                                       },
                                       [] { Editor::DestroyInstance(); }});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Settings

void Editor::ReadConfig()
{
    // A missing or unreadable file counts as an unsafe end but leaves no scene name, and autosave
    // goes to 3 minutes.
    auto defaults = [this]
    {
        mAutoSaveInterval.value = 3;
        mbDidEngineQuitSafely.value = false;
        mPreviousSessionScene.value.clear();
        mPreviousSessionSpaceFocus.value.clear();
    };
    const std::optional<std::string> text = ReadTextFile(kConfigFile);
    if (!text)
    {
        defaults();
        return;
    }
    try
    {
        const json document = json::parse(*text);
        // Every value is read before any is kept: a bad one leaves none half-read.
        auto read = [&document](const char* key, auto current, auto reader)
        {
            // A null keeps the setting as it stands instead of failing the whole file.
            const json& value = JsonRules::Member(document, key);
            return value.is_null() ? current : reader(value);
        };
        const int interval = read("mAutoSaveInterval", mAutoSaveInterval.value, JsonRules::ReadInt);
        const bool safe = read("mbDidEngineQuitSafely", mbDidEngineQuitSafely.value, JsonRules::ReadBool);
        std::string scene = read("mPreviousSessionScene", mPreviousSessionScene.value, JsonRules::ReadString);
        std::string focus =
            read("mPreviousSessionSpaceFocus", mPreviousSessionSpaceFocus.value, JsonRules::ReadString);
        mAutoSaveInterval.value = interval;
        mbDidEngineQuitSafely.value = safe;
        mPreviousSessionScene.value = std::move(scene);
        mPreviousSessionSpaceFocus.value = std::move(focus);
    }
    catch (const std::exception& e)
    {
        std::printf("%s could not be read, the defaults are used: %s\n", kConfigFile, e.what());
        defaults();
    }
}

bool Editor::WriteConfig() const
{
    json document;
    mProps.ToJson(document);
    return WriteTextFileAtomically(kConfigFile, document.dump(4));
}

// ---------------------------------------------------------------------------------------------
// The editor frame

void Editor::Update()
{
    // A quit held back since the last frame is finished before any widget starts drawing, because
    // Stop replaces the scene's objects.
    FinishStopThenQuit();
    // Gives ImGui this frame's size, time and mouse, so it must precede NewFrame.
    mBackend.Update();
    ImGui::NewFrame();
    DrawFrame();
    ImGui::Render();
    // Autosave and shortcuts run once the widgets are done, so Play or Stop cannot swap the scene
    // halfway through their drawing.
    AfterFrame();
    mBackend.RenderDrawData();
}

void Editor::DrawFrame()
{
    if (EditorShortcutsAllowed() && ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_F3))
        WidgetManager::Instance()->mbEnabled = !WidgetManager::Instance()->mbEnabled;
    WidgetManager::Instance()->Update();
    // Last: ImGui refuses a window that first appears while a modal popup is open in the frame.
    DrawRecoveryPopup();
}

void Editor::AfterFrame()
{
    AutoSave();
    Shortcuts();
}

void Editor::DrawRecoveryPopup()
{
    if (!mbRecoveryPending) return;
    // Opened anew each frame while pending, so it stays until Yes or No is chosen.
    ImGui::OpenPopup(kRecoveryPopup);
    if (!ImGui::BeginPopupModal(kRecoveryPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("Engine crashed during last session. Re-open previous session?");
    ImGui::BeginGroup();
    const ImVec2 size(ImGui::GetWindowWidth() * 0.45f, 0.0f);
    const bool yes = ImGui::Button("Yes", size);
    ImGui::SameLine();
    const bool no = ImGui::Button("No", size);
    ImGui::EndGroup();
    if (yes || no)
    {
        // Cleared before the load below, or OnSceneLoaded would ignore it.
        mbRecoveryPending = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    // The choice is acted on after EndPopup, so the scene load does not run inside the open popup.
    if (yes)
    {
        ReadConfig();
        ReopenPreviousSession();
    }
    else if (no)
    {
        RememberSession(Scene::Instance()->GetSceneName());
        FocusSpace(DefaultSpace(mCamera->GetFocusedSpace()));
    }
}

void Editor::ReopenPreviousSession()
{
    const std::string focus = mPreviousSessionSpaceFocus.value;
    Scene::Instance()->Load(mPreviousSessionScene.value);
    if (GameObject* space = Scene::Instance()->GetSpace(focus)) FocusSpace(space);
}

void Editor::AutoSave()
{
    if (mAutoSaveInterval.value <= 0) return;
    mAutoSaveCountdown -= FrameRateController::Instance()->frameTime;
    if (mAutoSaveCountdown > 0.0) return;
    // Minutes to seconds: an interval of 3 gives 180, counted down by each frame's time.
    mAutoSaveCountdown = mAutoSaveInterval.value * 60.0;
    // The running scene is the played copy: the save waits for stop.
    if (mbPlaying)
        mbAutoSaveAfterStop = true;
    else
        SaveSceneNow();
}

void Editor::SaveSceneNow()
{
    if (!Scene::Instance()->Save()) std::printf("Automatic save of the scene failed\n");
}

void Editor::Shortcuts()
{
    // The keys as this frame's ImGui saw them (the input manager hands it every event).
    if (!EditorShortcutsAllowed()) return;
    if (mIO->KeyCtrl && ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_Q)) RequestQuit();
    if (!ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_F5)) return;
    // F5 alone starts play, then toggles pause; Shift+F5 stops. Outside play Shift changes
    // nothing, so Shift+F5 also starts it.
    if (mIO->KeyShift && mbPlaying)
        Stop();
    else if (mbPlaying)
        SetPaused(!mbPaused);
    else
        Play();
}

void Editor::OnQuitGame(Kiv_QuitGameEvent& event)
{
    if (!mbPlaying) return;
    // Held back: play stops first, then the request goes out again to whoever asks about saving.
    event.handled = true;
    // FinishStopThenQuit picks this up, at once after Ctrl+Q or at the start of the next Update
    // for a request from elsewhere.
    mbStopThenQuit = true;
}

void Editor::RequestQuit()
{
    Kiv_QuitGameEvent quit;
    SystemEventDispatcher::Instance()->Dispatch(quit);
    FinishStopThenQuit();
}

void Editor::FinishStopThenQuit()
{
    if (!mbStopThenQuit) return;
    // Cleared before the second dispatch, which comes back through OnQuitGame; once play has
    // stopped, that handler lets the request pass.
    mbStopThenQuit = false;
    Stop();
    Kiv_QuitGameEvent quit;
    SystemEventDispatcher::Instance()->Dispatch(quit);
}

void Editor::RememberSession(const std::string& scene)
{
    // An unchanged name returns before the write, so repeated saves of one scene do not rewrite
    // the config.
    if (!IsReopenable(scene) || scene == mPreviousSessionScene.value) return;
    mPreviousSessionScene.value = scene;
    WriteConfig();
}

void Editor::OnSceneLoaded(Kiv_FinishedLoadingScene& event)
{
    if (!event.success) return;
    // While recovery is offered, the scene to offer stays as the crashed run left it.
    if (mbRecoveryPending) return;
    RememberSession(Scene::Instance()->GetSceneName());
    FocusSpace(DefaultSpace(mCamera->GetFocusedSpace()));
}

void Editor::OnSceneSaved(Kiv_FinishedSavingScene& event)
{
    if (event.success && !mbRecoveryPending) RememberSession(Scene::Instance()->GetSceneName());
}

void Editor::FocusSpace(GameObject* space)
{
    if (!space) return;
    Widgets::ObjectHierarchy::Instance()->SetViewedSpace(space);
    // The old selection may lie in another space, so it is dropped.
    mCamera->SetSelectedObject(nullptr);
    mCamera->SetFocusedSpace(space->GetSpaceId());
}

// ---------------------------------------------------------------------------------------------
// Play and stop

bool Editor::Play()
{
    // A second Play would save the running scene over the copy that Stop needs.
    if (mbPlaying) return false;
    Scene* scene = Scene::Instance();
    const std::string name = scene->GetSceneName();
    if (!scene->SaveAs(kPlayScene))
    {
        std::printf("Play refused: the scene could not be saved as \"%s\"\n", kPlayScene);
        // The real name is set again after both outcomes of SaveAs, so later saves do not go to
        // the copy.
        scene->SetSceneName(name);
        return false;
    }
    scene->SetSceneName(name);
    WritePlayFile();
    DebugDraw::Current().Apply();
    WidgetManager::Instance()->mbEnabled = false;
    PlayedSceneName() = name;
    mbPlaying = true;
    mbPaused = false;
    mFrozenSpaces.clear();
    return true;
}

bool Editor::Stop()
{
    if (!mbPlaying) return false;
    const DebugDraw remembered = DebugDraw::Current();
    // Debug drawing is off while the scene is replaced, and both ways out set it back.
    DebugDraw{}.Apply();
    mFrozenSpaces.clear();
    Scene* scene = Scene::Instance();
    // mbPlaying stays true on a failed load, so Shift+F5 can try again.
    if (!scene->Load(kPlayScene))
    {
        remembered.Apply();
        std::printf("Stop failed: \"%s\" could not be loaded; the played scene stays, paused\n", kPlayScene);
        SetPaused(true);
        return false;
    }
    WidgetManager::Instance()->mbEnabled = true;
    // Without the real name back in place, the autosave below would write to the copy.
    scene->SetSceneName(PlayedSceneName());
    PlayedSceneName().clear();
    mbPlaying = false;
    mbPaused = false;
    remembered.Apply();
    FocusPlayFileSpace();
    ResetBeatenArenaRegistry();
    ResetLeverRegistry();
    if (mbAutoSaveAfterStop)
    {
        mbAutoSaveAfterStop = false;
        SaveSceneNow();
    }
    return true;
}

void Editor::SetPaused(bool paused)
{
    if (!mbPlaying || paused == mbPaused) return;
    mbPaused = paused;
    const std::vector<GameObject*>& spaces = Scene::Instance()->GetSpaces();
    if (paused)
    {
        mFrozenSpaces.clear();
        for (GameObject* space : spaces)
            if (auto* pause = space->GetComponent<SpacePauseComp>(); pause && !pause->paused)
            {
                // Only spaces stopped here are listed, by id. If a level runs while a menu space
                // is already paused, resuming restarts the level and leaves the menu paused.
                pause->paused = true;
                mFrozenSpaces.push_back(space->GetId());
            }
        return;
    }
    for (GameObject* space : spaces)
        if (std::find(mFrozenSpaces.begin(), mFrozenSpaces.end(), space->GetId()) != mFrozenSpaces.end())
            if (auto* pause = space->GetComponent<SpacePauseComp>()) pause->paused = false;
    mFrozenSpaces.clear();
}

void Editor::WritePlayFile() const
{
    // The layer number is stored because Stop's load builds new objects, and a pointer to the
    // space would not survive it.
    const json document = {{"mFocusedSpace", mCamera->GetFocusedSpace()}};
    if (!WriteTextFileAtomically(kPlayFile, document.dump())) std::printf("Could not write %s\n", kPlayFile);
}

void Editor::FocusPlayFileSpace()
{
    const std::optional<std::string> text = ReadTextFile(kPlayFile);
    if (!text) return;
    try
    {
        const int layer = JsonRules::ReadInt(JsonRules::Member(json::parse(*text), "mFocusedSpace"));
        FocusSpace(Scene::Instance()->GetSpaceByLayer(layer));
    }
    catch (const std::exception& e)
    {
        std::printf("%s could not be read, no space is focused: %s\n", kPlayFile, e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Text fields

int EditorInputTextCallback(ImGuiInputTextCallbackData* data)
{
    if (!data || !InputManager::Exists()) return 0;
    InputManager* input = InputManager::Instance();
    if (!input->IsKeyPressed(SDL_SCANCODE_LCTRL)) return 0;
    // A key ImGui was handed is ImGui's own shortcut there: it acts once, not twice.
    const ImGuiIO& io = ImGui::GetIO();
    auto ours = [&](SDL_Scancode key) { return input->IsKeyTriggered(key) && !io.KeysDown[key]; };
    if (ours(SDL_SCANCODE_A))
    {
        data->SelectionStart = 0;
        data->SelectionEnd = data->BufTextLen;
        return 0;
    }
    if (ours(SDL_SCANCODE_C))
    {
        // A selection made backwards has its start after its end: from 7 to 3 gives from = 3 and
        // length = 4.
        const int from = std::min(data->SelectionStart, data->SelectionEnd);
        std::size_t length = static_cast<std::size_t>(std::abs(data->SelectionEnd - data->SelectionStart));
        // The limit can fall inside a UTF-8 character. If it lands between the bytes C3 A9, the
        // byte after the cut is A9, whose top bits are 10, so the loop steps back once and drops
        // the character whole.
        length = std::min(length, kMaxCopyBytes);
        // Never cut a character of several bytes in two.
        while (length > 0 && from + static_cast<int>(length) < data->BufTextLen &&
               (static_cast<unsigned char>(data->Buf[from + static_cast<int>(length)]) & 0xC0) == 0x80)
            --length;
        ImGui::SetClipboardText(std::string(data->Buf + from, length).c_str());
        return 0;
    }
    if (ours(SDL_SCANCODE_V))
    {
        const char* clipboard = ImGui::GetClipboardText();
        data->InsertChars(data->CursorPos, clipboard ? clipboard : "");
    }
    return 0;
}

} // namespace Kiv
