#pragma once
// A scene change asked for by a level component (a trigger, a door, a timed change), and how the
// component finds out that it failed: the request is carried out at the end of a frame, and a
// component still updating after that is in a scene that did not load. The screen fades that go
// with a change are here too, so a failed change can take its black overlay away again.
#include <string>

namespace Kiv
{

class SceneRequest
{
public:
    // Asks ChangeSceneMgr for the scene after the delay. A name that is not plain is refused (with
    // a printed line) and nothing is asked: false.
    bool Ask(const std::string& scene, float delaySeconds);
    // True once, in the first update after the change was carried out while the asking component
    // still stands: the scene could not be loaded. (A later request that replaced this one and
    // failed counts too: the screen is black from this component's fade all the same.) Prints a
    // line naming the scene.
    bool Failed();
    bool IsWaiting() const { return mbWaiting; }
    const std::string& GetScene() const { return mScene; }

private:
    bool mbWaiting = false;
    std::string mScene;
};

// The fade to black that goes with a scene change; the overlay stays until the scene changes.
void CoverScreen(float seconds);
// After a failed change: removes the black overlays left by CoverScreen and fades in over the
// given time.
void UncoverScreen(float seconds);

} // namespace Kiv
