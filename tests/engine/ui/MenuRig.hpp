#pragma once
// The menu suites' rig: the engine through the frame-stepping fixture with a scripted mouse, pad
// input pushed as SDL events, a recorder of the menu events of a space, and small menu scenes
// built with the game's own menu builders.
#include "support/EngineHarness.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuEvents.hpp"
#include "engine/ui/TextScroller.hpp"
#include "scenegen/Menus.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace MenuTest
{

using nlohmann::json;
using SceneGen::Comp;
using SceneGen::Obj;

// Every menu event heard on one object, as {source name, value}.
struct Recorder
{
    struct Heard
    {
        std::string source;
        int value;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> hover, press, state, traverse;
    int refreshes = 0;

    void Listen(Kiv::GameObject* object);
    void Clear();

    void OnHover(Kiv::UI::ElementHoverState& event) { hover.push_back(Of(event)); }
    void OnPress(Kiv::UI::ElementPressState& event) { press.push_back(Of(event)); }
    void OnState(Kiv::UI::SetStateEvent& event) { state.push_back(Of(event)); }
    void OnTraverse(Kiv::UI::Menu::TraverseDirectionEvent& event) { traverse.push_back(Of(event)); }
    void OnRefresh(Kiv::UI::TextScroller::RequestUpdateTextEvent&) { ++refreshes; }

    static Heard Of(const Kiv::UI::UI_Event& event);
};

// A plain box element: transform, hover collider, menu element, extra components.
Obj Element(const std::string& name, float x, float y, float w = 200.0f, float h = 100.0f);
// A menu space: its camera, an "Ear" object for the recorder, and the given children.
json MenuSpaceOf(const std::string& name, int layer, std::vector<json> children, bool visible = true);
json SceneOf(std::vector<json> spaces, const std::vector<std::string>& textures = {},
             const std::string& name = "menus");

class MenuRig
{
public:
    explicit MenuRig(bool window = false, std::vector<std::string> content = {});
    ~MenuRig();

    bool Load(const json& scene);
    void Step(int frames = 1, double frameTime = 1.0 / 60.0) { mEngine->Step(frames, frameTime); }
    Kiv::GameObject* Find(const std::string& name) const { return mEngine->Find(name); }
    template <class T> T* Comp(const std::string& object) const;
    KivTest::EngineHarness& Engine() { return *mEngine; }

    // The mouse at a world point of a 1600 x 900 view centred on the origin.
    void MouseAt(float x, float y);
    void Key(int scancode, bool down);
    void Mouse(int button, bool down) { mEngine->ClickMouse(button, down); }
    void PadButton(int button, bool down)
    {
        if (down)
            mEngine->PressButton(button);
        else
            mEngine->ReleaseButton(button);
    }
    // The first stick, each axis from -1 to 1, y pointing down.
    void Stick(float x, float y) { mEngine->MoveStick(x, y); }
    // One frame with the key going down; it is released before the next.
    void TapKey(int scancode) { mEngine->TapKey(scancode); }

    Recorder heard;

private:
    std::unique_ptr<KivTest::EngineHarness> mEngine;
};

// A new engine with a real window and the demo's content, windowed at 1600 x 900 (the session
// settings start the game in fullscreen). Null when no window could be made.
std::unique_ptr<MenuRig> WindowRig();

template <class T> T* MenuRig::Comp(const std::string& object) const
{
    Kiv::GameObject* found = Find(object);
    return found ? found->GetComponent<T>() : nullptr;
}

} // namespace MenuTest
