/*
 * Runs the engine inside temporary folders, feeds it scenes and input, and advances it frame by
 * frame. The constructor fills the working folder before it switches to it and starts the engine;
 * the destructor takes the engine down while both folders are still in place. Keys, clicks,
 * buttons and axes go into SDL's event queue and wait for the next Step, whereas the mouse
 * position is also held in a scripted backend. The engine is reached through its singletons, so
 * harnesses must not overlap.
 */
#include "support/EngineHarness.hpp"

#include "scenegen/SceneBuilder.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace KivTest
{

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> DemoSceneContent()
{
    return {"Resources/Scenes", "Resources/Sprites", "Resources/Shaders", "Resources/Data",
            "Resources/Audio",  "Resources/Fonts",   "Resources/Spine",   "DefaultEngineResources.json"};
}

EngineHarness::EngineHarness(HarnessOptions options)
{
    for (const char* folder : {"Resources/Scenes", "Resources/Archetypes", "Resources/Data"})
        fs::create_directories(mWork.Path() / folder);
    for (const std::string& content : options.gameContent)
    {
        // Copying does not create missing parent folders, and the content may be a single file. A
        // missing source throws, at a point where the engine has not been started yet.
        fs::create_directories((mWork.Path() / content).parent_path());
        fs::copy(fs::path(KIV_GAME_DIR) / content, mWork.Path() / content,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (options.writeArchetypes)
        WriteFile(mWork / "Resources/Archetypes/archetypes.archs",
                  json{{"archetypes", options.archetypes}}.dump(4));
    // The scopes come after the files are written and before the engine starts, so relative paths
    // used during start-up resolve in the temporary folder.
    mCwd = std::make_unique<ScopedWorkingFolder>(mWork.Path());
    mHomeScope = std::make_unique<ScopedHome>(mHome.Path());

    Kiv::KivEngine::SetOptions({.headless = !options.window});
    Kiv::ProjectConfigurationSystem::Instance()->Initialize();
    // Assigned after the configuration's own Initialize, so the option replaces whatever value
    // that left.
    Kiv::ProjectConfigurationSystem::Instance()->developerMode = options.developerMode;
    // A failed start does not throw; tests read it through Started().
    mStarted = Kiv::KivEngine::Instance()->Initialize();
}

EngineHarness::~EngineHarness()
{
    // This body runs before the members are destroyed, so unloading and shutdown still see the
    // temporary folders. Afterwards the scopes end before the folders, in reverse order of
    // declaration.
    if (Kiv::Scene::Exists()) Kiv::Scene::Instance()->UnloadAll();
    Kiv::DestroyEngine();
    Kiv::KivEngine::SetOptions({});
}

void EngineHarness::WriteScene(const std::string& name, const json& scene)
{
    WriteFile(mWork / ("Resources/Scenes/" + name + ".scene"), scene.dump(4));
}

bool EngineHarness::LoadScene(const std::string& name, const json& scene)
{
    // Load takes a name and not the document, so the file has to be written first.
    WriteScene(name, scene);
    return Kiv::Scene::Instance()->Load(name);
}

void EngineHarness::Step(int frames, double frameTime)
{
    for (int i = 0; i < frames; ++i)
        Kiv::KivEngine::Instance()->StepFrame(frameTime);
}

namespace
{
void PushKey(int scancode, bool down)
{
    // Zeroed fields leave the repeat flag at 0, so this is a fresh press. The key symbol stays 0
    // too: just the scancode tells the key.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&event);
}
} // namespace

namespace
{
// The pointer a test places: its position is the test's, the window size and cursor SDL's.
class ScriptedMouse : public Kiv::InputBackend
{
public:
    void GetMouseState(int& x, int& y) override
    {
        x = mX;
        y = mY;
    }
    // Without SDL video, as in a headless run, the call is answered with 0 and not passed on.
    int ShowCursor(int toggle) override { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_ShowCursor(toggle) : 0; }
    void GetWindowSize(int& width, int& height) override
    {
        // These stand when there is no window; otherwise SDL overwrites them with the real size.
        width = 1600;
        height = 900;
        const Kiv::Window* window =
            Kiv::WindowManager::Exists() ? Kiv::WindowManager::Instance()->GetWindow() : nullptr;
        if (window && window->sdlWindow) SDL_GetWindowSize(window->sdlWindow, &width, &height);
    }
    void MoveTo(int x, int y)
    {
        mX = x;
        mY = y;
    }

private:
    int mX = 0;
    int mY = 0;
};
} // namespace

void EngineHarness::MoveMouse(int x, int y)
{
    Kiv::InputManager* input = Kiv::InputManager::Instance();
    // The backend is looked up on each call and not remembered, so a new input manager gets its
    // own scripted mouse, while later moves reuse the one installed.
    auto* scripted = dynamic_cast<ScriptedMouse*>(&input->Backend());
    if (!scripted)
    {
        auto owned = std::make_unique<ScriptedMouse>();
        // The plain pointer is taken before the move, which leaves the owner empty.
        scripted = owned.get();
        input->SetBackend(std::move(owned));
    }
    // The polled position changes at once; the motion event waits in the queue until the next
    // step.
    scripted->MoveTo(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void EngineHarness::PressKey(int scancode)
{
    PushKey(scancode, true);
}

void EngineHarness::ReleaseKey(int scancode)
{
    PushKey(scancode, false);
}

void EngineHarness::ClickMouse(int button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

namespace
{
void PushButton(int button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void PushAxis(int axis, float value)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    // Beyond 1 the product would not fit 16 bits: 1.5 would give about 49150. The range is
    // symmetric, so -1 becomes -32767.
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    event.caxis.value = static_cast<Sint16>(std::lround(clamped * 32767.0f));
    SDL_PushEvent(&event);
}
} // namespace

void EngineHarness::PressButton(int button)
{
    PushButton(button, true);
}

void EngineHarness::ReleaseButton(int button)
{
    PushButton(button, false);
}

void EngineHarness::MoveStick(float x, float y, int stick)
{
    // Any number other than 0 means the right stick. Both axes are sent, so a call replaces the
    // stick's whole position, which holds until the next call.
    const bool left = stick == 0;
    PushAxis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, x);
    PushAxis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, y);
}

void EngineHarness::PullTrigger(bool left, bool down)
{
    PushAxis(left ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 1.0f : 0.0f);
}

void EngineHarness::TapKey(int scancode)
{
    PressKey(scancode);
    // The step between press and release keeps them in different frames; the release stays queued
    // until the caller steps again.
    Step();
    ReleaseKey(scancode);
}

void EngineHarness::TapButton(int button)
{
    PressButton(button);
    Step();
    ReleaseButton(button);
}

void EngineHarness::StepWith(int frames, const std::function<void(int frame)>& script, double frameTime)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        // Runs before the step, so events it pushes reach that same frame. An empty script is
        // allowed and just steps.
        if (script) script(frame);
        Step(1, frameTime);
    }
}

Kiv::GameObject* EngineHarness::Find(const std::string& objectName) const
{
    return Kiv::Scene::Instance()->FindObject(objectName);
}

namespace SceneJson
{
json Transform(float x, float y, float z, float sx, float sy)
{
    return SceneGen::Transform(x, y, z, sx, sy);
}

json Object(const std::string& name, json comps, json children)
{
    json object = SceneGen::Obj(name).Json();
    // Both keys are written even when the arguments are left at their null defaults, replacing
    // whatever the builder put there.
    object["comps"] = std::move(comps);
    object["children"] = std::move(children);
    return object;
}

json Space(const std::string& name, int layer, json children)
{
    json space = SceneGen::Space(name, layer);
    space["children"] = std::move(children);
    return space;
}

json Scene(const std::string& name, json spaces)
{
    return SceneGen::Scene(name, std::move(spaces));
}
} // namespace SceneJson

} // namespace KivTest
