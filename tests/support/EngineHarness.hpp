#pragma once
// The frame-stepping test fixture: starts the engine's systems (headless unless a test asks for a
// window) in a temporary working folder with a temporary Documents folder, loads scenes from JSON,
// and steps frames with a fixed frame time in the engine's own order.
#include "support/TestSupport.hpp"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{
class GameObject;
}

namespace KivTest
{

struct HarnessOptions
{
    bool window = false;
    // The archetypes file's "archetypes" object; the engine refuses to start without the file.
    nlohmann::json archetypes = nlohmann::json::object();
    bool writeArchetypes = true;
    // Copies these folders or files of the game's own content (e.g. "Resources/Shaders") into the
    // working folder.
    std::vector<std::string> gameContent;
    // The developer keys work in tests unless a test turns them off.
    bool developerMode = true;
};

// Everything of the game's own content that its demo scene uses, for suites that load "demo".
std::vector<std::string> DemoSceneContent();

class EngineHarness
{
public:
    explicit EngineHarness(HarnessOptions options = {});
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    bool Started() const { return mStarted; }

    // Writes Resources/Scenes/<name>.scene and loads it through the scene.
    bool LoadScene(const std::string& name, const nlohmann::json& scene);
    void WriteScene(const std::string& name, const nlohmann::json& scene);
    // Steps frames with a fixed frame time.
    void Step(int frames = 1, double frameTime = 1.0 / 60.0);

    // Input the way a player gives it: the events reach the input manager at the next step, where
    // a press reads as "went down this frame" and from the step after as held.
    void PressKey(int scancode);
    void ReleaseKey(int scancode);
    void ClickMouse(int button, bool down);
    // Puts the mouse at a window pixel (from the top-left corner) and sends the motion event: the
    // input manager reads this position from then on, also for a window that is not shown. Without
    // a window the pointer moves over a 1600 x 900 one.
    void MoveMouse(int x, int y);
    // Buttons of the first game controller (SDL_GameControllerButton numbers, 0 to 14).
    void PressButton(int button);
    void ReleaseButton(int button);
    // The left stick (stick 0) or the right one (stick 1), each axis from -1 to 1 as SDL scales it,
    // y pointing down; the input manager applies its dead zone. (0, 0) lets go.
    void MoveStick(float x, float y, int stick = 0);
    // The analog triggers, which the input manager reads as buttons 15 (left) and 16 (right).
    void PullTrigger(bool left, bool down);

    // A press of one frame: steps one frame in which it went down; the release reaches the input
    // manager at the following step.
    void TapKey(int scancode);
    void TapButton(int button);
    // Steps the frames one by one, calling the script before each with the frame's number from 0:
    // per-frame input (press, hold, release) the way a player gives it.
    void StepWith(int frames, const std::function<void(int frame)>& script, double frameTime = 1.0 / 60.0);

    Kiv::GameObject* Find(const std::string& objectName) const;
    std::string WorkPath(const std::string& relative) const { return mWork / relative; }
    std::string HomePath(const std::string& relative) const { return mHome / relative; }

private:
    TempFolder mWork{"kiv-work"};
    TempFolder mHome{"kiv-home"};
    std::unique_ptr<ScopedWorkingFolder> mCwd;
    std::unique_ptr<ScopedHome> mHomeScope;
    bool mStarted = false;
};

// Scene documents for tests, in the scene file's form.
namespace SceneJson
{
nlohmann::json Transform(float x, float y, float z = 0.0f, float sx = 100.0f, float sy = 100.0f);
nlohmann::json Object(const std::string& name, nlohmann::json comps = nullptr,
                      nlohmann::json children = nullptr);
nlohmann::json Space(const std::string& name, int layer, nlohmann::json children = nullptr);
nlohmann::json Scene(const std::string& name, nlohmann::json spaces);
} // namespace SceneJson

} // namespace KivTest
