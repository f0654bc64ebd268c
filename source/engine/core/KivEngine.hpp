#pragma once
// The engine object: start-up of every system in a fixed order, the frame loop with its 60 Hz cap,
// and the orderly shutdown.
#include "engine/core/ISystem.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"

#include <functional>
#include <vector>

namespace Kiv
{

class IGameState;

// A system a run adds beside the engine's own (the level editor): its frame runs once per pass after
// everything is drawn and before the buffer swap, and it is shut down first at shutdown, while the
// window and its GL context still exist.
struct EngineOverlay
{
    std::function<void()> frame;
    std::function<void()> shutdown;
};

struct EngineOptions
{
    // No window and no GL context: the systems run and step frames, nothing is drawn. Tests and
    // tools use it; the game never does.
    bool headless = false;
};

class KivEngine : public TSystem<KivEngine>, public ListenerContainer
{
    KIV_TYPE(KivEngine, ISystem, "Kiv::KivEngine")
public:
    static void SetOptions(const EngineOptions& options) { sOptions = options; }
    static const EngineOptions& Options() { return sOptions; }

    ~KivEngine() override;
    // Every system in order; false at the first step that fails (named on standard error).
    bool Initialize() override;
    // Runs the game from the initial state until quit, then deletes the temporary files and writes
    // the session settings. onStarted runs once the first scene is loaded, before the first frame;
    // when it fails the game quits at once and Run answers false.
    bool Run(IGameState* initial, const std::function<bool()>& onStarted = {});
    void AddOverlay(EngineOverlay overlay) { mOverlays.push_back(std::move(overlay)); }
    // One frame pass: the frame cap, then everything a frame does.
    void FramePass();
    // The same pass with a fixed frame time and no wait (the frame-stepping test fixture).
    void StepFrame(double frameTime);

    void OnQuitGame(Kiv_QuitGameEvent& event);

private:
    friend class TSystem<KivEngine>;
    KivEngine() = default;

    // Everything of a pass after the frame time is known.
    void RunPass();
    void FollowFocus();

    static inline EngineOptions sOptions;
    bool mbHadFocus = false;
    std::vector<EngineOverlay> mOverlays;
};

// Deletes the engine (its destructor runs the shutdown order).
void DestroyEngine();

struct ProgramOptions
{
    // --editor: the level editor runs over the game, with the developer keys on.
    bool editor = false;
};

// The command line: "--editor" is the one switch; anything else is reported and ignored.
ProgramOptions ParseCommandLine(int argc, const char* const* argv);

// The program: project settings, single-instance lock, start-up, the game, shutdown. Returns the
// process exit code: -1 when another instance runs, 1 when start-up fails, else 0.
int RunProgram(const ProgramOptions& options = {});

} // namespace Kiv
