#pragma once
// The system that turns the game into its own level editor: it owns the Dear ImGui context and
// back-end, draws the editor's windows over the game each frame, saves the scene automatically,
// offers to reopen the previous scene after a run that ended abnormally, quits on Ctrl+Q and
// switches between editing and playing the scene with F5. Its settings live in "editor.conf" and
// the focused space at the start of play in ".editordata", both in the working folder.
// Nothing of it starts unless the program is run with --editor (StartEditor).
#include "engine/core/ISystem.hpp"
#include "engine/editor/DearImgui.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/serializer/Serializable.hpp"

#include <string>
#include <vector>

struct ImGuiIO;
struct ImGuiInputTextCallbackData;

namespace Kiv
{

class Editor_Camera;
class GameObject;

class Editor : public TSystem<Editor>, public ListenerContainer
{
    KIV_TYPE(Editor, ISystem, "Kiv::Editor")
public:
    static constexpr const char* kConfigFile = "editor.conf";
    static constexpr const char* kPlayFile = ".editordata";
    // The scene name play saves under and stop loads again.
    static constexpr const char* kPlayScene = "__temp";
    static constexpr const char* kRecoveryPopup = "Engine Crash Recovery";
    // The first automatic save comes this long after start-up, whatever the interval.
    static constexpr double kFirstAutoSave = 60.0;

    // Shuts the back-end and the ImGui context down, then records the safe end in "editor.conf".
    ~Editor() override;
    bool Initialize() override;
    // One editor frame; runs after the game has drawn and before the buffer swap: the back-end's new
    // frame, DrawFrame, the rendering, AfterFrame.
    void Update() override;
    // What one ImGui frame of the editor draws: F3, the widgets, the crash-recovery popup.
    void DrawFrame();
    // After the frame is rendered: the automatic save, Ctrl+Q and F5.
    void AfterFrame();

    // A file that is missing gives the defaults (interval 3 minutes); one that does not parse, or
    // holds a value of the wrong type, gives the same defaults with a printed line. Keys that are
    // absent keep their values.
    void ReadConfig();
    bool WriteConfig() const;

    // Saves the scene as "__temp" and runs it. Refused (false, nothing changed) when that save
    // fails, since stop could only bring back a stale copy.
    bool Play();
    // Loads "__temp" again. When that load fails the played scene stays, paused, and false comes
    // back.
    bool Stop();
    bool IsPlaying() const { return mbPlaying; }
    bool IsPaused() const { return mbPaused; }
    // Pausing play freezes every space (no logic, no physics); resuming thaws the ones that were
    // running.
    void SetPaused(bool paused);

    // Shows the space in the object hierarchy and makes it the editor camera's focused space.
    void FocusSpace(GameObject* space);

    bool IsRecoveryPending() const { return mbRecoveryPending; }
    ImGuiIO* GetIO() const { return mIO; }
    Editor_Camera* GetCamera() const { return mCamera; }
    dear_imgui& Backend() { return mBackend; }
    double AutoSaveCountdown() const { return mAutoSaveCountdown; }

    void OnQuitGame(Kiv_QuitGameEvent& event);
    void OnSceneLoaded(Kiv_FinishedLoadingScene& event);
    void OnSceneSaved(Kiv_FinishedSavingScene& event);

    PROP_MAP mProps;
    // Minutes between automatic saves; 0 or less turns them off.
    Property<int> mAutoSaveInterval{"mAutoSaveInterval", mProps};
    // True only when the previous editor run ended through the destructor.
    Property<bool> mbDidEngineQuitSafely{"mbDidEngineQuitSafely", mProps};
    Property<std::string> mPreviousSessionScene{"mPreviousSessionScene", mProps};
    Property<std::string> mPreviousSessionSpaceFocus{"mPreviousSessionSpaceFocus", mProps};

private:
    friend class TSystem<Editor>;
    Editor() = default;

    void DrawRecoveryPopup();
    // Records the scene a crash of this run would offer again (a name that can be reopened only).
    void RememberSession(const std::string& scene);
    void ReopenPreviousSession();
    void AutoSave();
    void Shortcuts();
    // Sends the quit request; one that arrives during play stops play first and is sent again.
    void RequestQuit();
    void FinishStopThenQuit();
    void WritePlayFile() const;
    void FocusPlayFileSpace();
    void SaveSceneNow();

    Editor_Camera* mCamera = nullptr;
    ImGuiIO* mIO = nullptr;
    dear_imgui mBackend;
    bool mbContextMade = false;
    bool mbRecoveryPending = false;
    bool mbPlaying = false;
    bool mbPaused = false;
    bool mbStopThenQuit = false;
    bool mbAutoSaveAfterStop = false;
    double mAutoSaveCountdown = kFirstAutoSave;
    // The spaces that were running when play was paused (by id).
    std::vector<int> mFrozenSpaces;
};

// The scene name kept while playing (empty otherwise).
std::string& PlayedSceneName();

// Whether the editor's keyboard shortcuts may act this frame: not while ImGui wants the keyboard
// (a text field being typed in, a slider held, a modal popup open), so typing a name never
// deletes an object or starts play. True when no editor runs.
bool EditorShortcutsAllowed();

// The callback of the editor's text fields: Left Ctrl with A selects all, with C copies the
// selection (at most kMaxCopyBytes), with V pastes, for keys the engine's input sees but ImGui was
// not handed (ImGui's own shortcuts do the same for the keys it gets, and never twice). Returns 0.
constexpr std::size_t kMaxCopyBytes = 5011;
int EditorInputTextCallback(ImGuiInputTextCallbackData* data);

// Starts the editor in a running engine: the editor system, the undo keys, the ImGui event
// hand-over, and the editor's frame after every drawn frame. False when it cannot start.
bool StartEditor();

} // namespace Kiv
