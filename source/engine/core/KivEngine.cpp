/*
 * Brings the engine's systems up, drives them frame by frame and takes them down again. RunProgram
 * reads the settings, takes the lock, initializes the engine, registers the state and calls Run,
 * which loads the first scene and hands FramePass to the state manager's loop. Each pass goes from
 * input through logic and physics to drawing, sound and deferred work. Quitting goes through the
 * state manager's next id, so a pass in progress finishes first. The destructor then deletes
 * systems in a fixed order that keeps the GL context alive until GPU data is released.
 */
#include "engine/core/KivEngine.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/core/Configuration.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/core/GameStateMgr.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/TempFiles.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/editor/Editor.hpp"
#include "engine/editor/UndoController.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/arena/BeatenArenaRegistry.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "engine/resources/DefaultShaders.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Kiv
{
namespace
{
// Hands ok back unchanged, so the Initialize call can sit inside the condition. Behind "windowed
// &&" that call is not even evaluated in a headless run.
bool Step(const char* name, bool ok)
{
    if (!ok) std::fprintf(stderr, "Start-up failed: %s\n", name);
    return ok;
}

// Ray casts and other physics helpers draw their debug lines with the graphics system's renderer.
void SendDebugLinesToGraphics()
{
    CollisionMgr::Instance()->SetDebugLineSink(
        [](const glm::vec3& from, const glm::vec3& to, const glm::vec4& color)
        {
            // The sink can outlive the graphics system, and Instance() would create a new one just
            // to drop a line into it.
            if (!Graphics::Exists()) return;
            if (LineRenderer* lines = Graphics::Instance()->GetDebugLineRenderer())
                lines->AddLine(from, to, Color(color));
        });
}
} // namespace

bool KivEngine::Initialize()
{
    GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(this, &KivEngine::OnQuitGame);
    const bool windowed = !sOptions.headless;
    if (windowed && !Step("window", WindowManager::Instance()->Initialize())) return false;
    if (!Step("resources", ResourceManager::Instance()->Initialize())) return false;
    // Headless runs have no GL context: no graphics start-up, but the renderables still update.
    if (windowed && !Step("graphics", Graphics::Instance()->Initialize())) return false;
    if (!Step("scene", Scene::Instance()->Initialize())) return false;
    if (windowed && !Step("default shader programs", LoadDefaultShaderPrograms())) return false;
    if (windowed && !Step("default graphics resources", Graphics::Instance()->CreateDefaultResources()))
        return false;
    if (!Step("game states", GameStateMgr::Instance()->Initialize())) return false;
    if (!Step("logic", Logic::Instance()->Initialize())) return false;
    if (!Step("sound", SoundSystem::Instance()->Initialize())) return false;
    if (!Step("factory", Factory::Instance()->Initialize())) return false;
    if (!Step("physics", PhysicsManager::Instance()->Initialize())) return false;
    if (!Step("collision", CollisionMgr::Instance()->Initialize())) return false;
    if (!Step("archetypes", Archetype::Instance()->Initialize())) return false;
    if (!Step("input", InputManager::Instance()->Initialize())) return false;
    // Exists() is asked first because Instance() would create a window manager in a headless run.
    if (WindowManager::Exists())
        InputManager::Instance()->SetWindow(WindowManager::Instance()->GetWindow()->sdlWindow);
    if (windowed && !Graphics::Instance()->GetVerticalSync()) Graphics::Instance()->SetVerticalSync(true);
    SendDebugLinesToGraphics();
    // Caps the step after a stall: a frame that took 200 ms is reported as 0.032 s.
    FrameRateController::Instance()->maxFrameTime = 0.032;
    ReadSessionSettings();
    ResetBeatenArenaRegistry();
    ResetLeverRegistry();
    ResetRespawnPoint();
    return true;
}

bool KivEngine::Run(IGameState* initial, const std::function<bool()>& onStarted)
{
    GameStateMgr* states = GameStateMgr::Instance();
    // A null initial state selects slot 0. If that slot is empty, Enter fails and the loop ends
    // without a frame.
    states->Begin(initial ? initial->id : 0);
    Scene::Instance()->Load(ProjectConfigurationSystem::Instance()->defaultScene);
    const bool started = !onStarted || onStarted();
    // Must follow Begin, which overwrites the next id. The state is still entered, but the inner
    // loop sees -1 differ from the current id and runs no frame; Leave then unloads the scene as
    // on a normal quit.
    if (!started) states->nextId = GameStateMgr::kQuit;
    // Records the starting focus, so FollowFocus acts on later changes and leaves the sound alone
    // until one happens.
    mbHadFocus = WindowManager::Exists() && WindowManager::Instance()->HasFocus();
    // The physics step's working lists live only within one space's step, so nothing of them
    // outlives a game state.
    states->Run([this] { FramePass(); }, [] { Scene::Instance()->UnloadAll(); });
    TempFiles::DeleteAll();
    SessionConfig::Instance();
    WriteSessionSettings();
    return started;
}

void KivEngine::FramePass()
{
    FrameRateController::Instance()->BeginFrame();
    RunPass();
}

void KivEngine::StepFrame(double frameTime)
{
    // Writes the frame time directly, bypassing both the wait and the maxFrameTime clamp.
    FrameRateController::Instance()->frameTime = frameTime;
    RunPass();
}

void KivEngine::FollowFocus()
{
    if (!WindowManager::Exists()) return;
    const bool focus = WindowManager::Instance()->HasFocus();
    if (focus == mbHadFocus) return;
    mbHadFocus = focus;
    // The sound system remembers the player's master mute while the focus-loss mute holds, so a
    // mute the player set stays set and the focus mute never reaches the saved settings.
    SoundSystem::Instance()->SetFocusMuted(!focus);
}

void KivEngine::RunPass()
{
    // Input and focus come before the hidden-window check, so a minimised game still hears events
    // and can notice that it is shown again or told to quit.
    InputManager::Instance()->Update();
    FollowFocus();
    if (WindowManager::Exists() && WindowManager::Instance()->IsHiddenOrMinimised())
    {
        // Limits a hidden game to about four passes a second. Returning here also skips the
        // deferred destruction and scene change below, which wait for a visible pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return;
    }
    // Logic moves first, physics resolves the result and graphics draws it, so the picture shows
    // this pass's state and not the previous one's.
    Logic::Instance()->Update();
    PhysicsManager::Instance()->Update();
    Graphics* graphics = Graphics::Instance();
    graphics->Update();
    // Either callback of an overlay may be left empty; calling an empty std::function would throw.
    for (std::size_t i = 0; i < mOverlays.size(); ++i)
        if (mOverlays[i].frame) mOverlays[i].frame();
    if (InputManager::Instance()->IsKeyTriggered(SDL_SCANCODE_F11)) graphics->SetFullscreen(true);
    graphics->SwapBuffers();
    SoundSystem::Instance()->Update();
    // Destruction and scene changes wait until logic, physics, drawing and sound are done, so
    // objects are not pulled away from a system in mid-pass.
    GameObject::DestroyPending();
    ChangeSceneMgr::Instance()->Update();
}

void KivEngine::OnQuitGame(Kiv_QuitGameEvent&)
{
    GameStateMgr::Instance()->nextId = GameStateMgr::kQuit;
}

// TSystem clears the engine pointer after this destructor returns, so an overlay's shutdown that
// calls KivEngine::Instance() still gets this object. After a failed start-up, systems that were
// not created have null pointers, and deleting those does nothing.
KivEngine::~KivEngine()
{
    // Last added, first shut down.
    for (auto overlay = mOverlays.rbegin(); overlay != mOverlays.rend(); ++overlay)
        if (overlay->shutdown) overlay->shutdown();
    mOverlays.clear();
    ProjectConfigurationSystem::DestroyInstance();
    SessionConfig::DestroyInstance();
    Scene::DestroyInstance();
    Logic::DestroyInstance();
    InputManager::DestroyInstance();
    // Deletes the registered states too, including the LevelDemo from RunProgram.
    GameStateMgr::DestroyInstance();
    SoundSystem::DestroyInstance();
    PhysicsManager::DestroyInstance();
    Factory::DestroyInstance();
    // GPU payloads go while the context still exists (the graphics system deletes it); the manager
    // itself is deleted after the window, in the engine's order, and then only stops its loader
    // threads.
    if (ResourceManager::Exists()) ResourceManager::Instance()->ReleaseGpuResources();
    Graphics::DestroyInstance();
    WindowManager::DestroyInstance();
    ResourceManager::DestroyInstance();
    UndoController::DestroyInstance();
    Archetype::DestroyInstance();
    ChangeSceneMgr::DestroyInstance();
    ClearListeners();
}

void DestroyEngine()
{
    KivEngine::DestroyInstance();
}

ProgramOptions ParseCommandLine(int argc, const char* const* argv)
{
    ProgramOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--editor") == 0)
            options.editor = true;
        else
            std::fprintf(stderr, "Unknown argument ignored: %s\n", argv[i]);
    }
    return options;
}

int RunProgram(const ProgramOptions& options)
{
    ProjectConfigurationSystem::Instance()->Initialize();
    if (options.editor) ProjectConfigurationSystem::Instance()->developerMode = true;
    Platform::FileLock lock;
    // Taken before any system starts, so a second instance leaves without opening a window. A lock
    // file that cannot be opened gives the same -1.
    if (!lock.Acquire(GetTempFolderPath() + ".lock")) return -1;
    if (!KivEngine::Instance()->Initialize())
    {
        DestroyEngine();
        return 1;
    }
    // Has to come after Initialize, which empties the state slots. The manager now owns the
    // object, whose id of 1 is the one looked up for Run.
    GameStateMgr::Instance()->AddState(new LevelDemo());
    std::function<bool()> onStarted;
    if (options.editor) onStarted = [] { return Step("editor", StartEditor()); };
    const bool ran = KivEngine::Instance()->Run(GameStateMgr::Instance()->GetState(1), onStarted);
    DestroyEngine();
    lock.Release();
    // Run answers false when the editor fails to start, which becomes exit code 1.
    return ran ? 0 : 1;
}

} // namespace Kiv
