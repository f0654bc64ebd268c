/*
 * Builds small menu scenes as JSON, runs them in an engine harness and records the menu events
 * they raise. Element, MenuSpaceOf and SceneOf nest into one another to make the scene that
 * MenuRig::Load hands to the engine. After a successful load the rig looks up the object called
 * "Ear" and hooks the recorder to it, so events are heard from then on. WindowRig makes the same
 * rig with a real window and may return null.
 */
#include "MenuRig.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/manager/GameObject.hpp"

#include <SDL.h>
#include <chrono>
#include <thread>

namespace MenuTest
{

// The dispatcher is given the recorder's own address. MenuRig declares heard before mEngine, so
// the engine is destroyed first and the recorder outlives it.
void Recorder::Listen(Kiv::GameObject* object)
{
    auto* dispatcher = static_cast<Kiv::LocalEventDispatcher*>(object);
    dispatcher->AddListener(this, &Recorder::OnHover);
    dispatcher->AddListener(this, &Recorder::OnPress);
    dispatcher->AddListener(this, &Recorder::OnState);
    dispatcher->AddListener(this, &Recorder::OnTraverse);
    dispatcher->AddListener(this, &Recorder::OnRefresh);
}

void Recorder::Clear()
{
    hover.clear();
    press.clear();
    state.clear();
    traverse.clear();
    refreshes = 0;
}

Recorder::Heard Recorder::Of(const Kiv::UI::UI_Event& event)
{
    // An event without a source is recorded under an empty name instead of reading through null.
    return {event.source ? event.source->GetName() : "", event.value};
}

Obj Element(const std::string& name, float x, float y, float w, float h)
{
    Obj element(name);
    element.Add(SceneGen::Transform(x, y, 0.0f, w, h))
        .Add(SceneGen::Comp("Kiv::AABBCollision", {{"mGhost", true}}))
        .Add(SceneGen::Comp("Kiv::UI::MenuElement"));
    return element;
}

json MenuSpaceOf(const std::string& name, int layer, std::vector<json> children, bool visible)
{
    json all = json::array({SceneGen::MenuCamera(), Obj("Ear").Add(SceneGen::Transform(0, 0)).Json()});
    for (json& child : children)
        all.push_back(std::move(child));
    return SceneGen::Space(name, layer, std::move(all), visible);
}

json SceneOf(std::vector<json> spaces, const std::vector<std::string>& textures, const std::string& name)
{
    json list = json::array();
    for (json& space : spaces)
        list.push_back(std::move(space));
    return SceneGen::Scene(name, std::move(list), SceneGen::ResourceList(textures));
}

MenuRig::MenuRig(bool window, std::vector<std::string> content)
{
    KivTest::HarnessOptions options;
    options.window = window;
    options.gameContent = std::move(content);
    mEngine = std::make_unique<KivTest::EngineHarness>(options);
    // The pointer starts in the window's corner, away from every test button.
    MouseAt(-790.0f, 440.0f);
}

MenuRig::~MenuRig() = default;

bool MenuRig::Load(const json& scene)
{
    // The recorder can be hooked up only after the load, because "Ear" does not exist before it. A
    // scene without one still loads, but nothing is recorded.
    if (!mEngine->Started() || !mEngine->LoadScene("menus", scene)) return false;
    if (Kiv::GameObject* ear = Find("Ear")) heard.Listen(ear);
    return true;
}

void MenuRig::MouseAt(float x, float y)
{
    // World y points up and window y points down, hence the flip: (-790, 440) becomes pixel (10,
    // 10).
    mEngine->MoveMouse(static_cast<int>(x + 800.0f), static_cast<int>(450.0f - y));
}

void MenuRig::Key(int scancode, bool down)
{
    if (down)
        mEngine->PressKey(scancode);
    else
        mEngine->ReleaseKey(scancode);
}

std::unique_ptr<MenuRig> WindowRig()
{
    // Under a full parallel load the window's GL context is now and then refused: tried again.
    std::unique_ptr<MenuRig> rig;
    for (int attempt = 0; attempt < 3 && !(rig && rig->Engine().Started()); ++attempt)
    {
        // The failed engine is destroyed before the next one is made, so two never exist at once.
        rig.reset();
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rig = std::make_unique<MenuRig>(true, KivTest::DemoSceneContent());
    }
    if (!rig->Engine().Started()) return nullptr;
    Kiv::Graphics::Instance()->SetFullscreen(false);
    Kiv::Graphics::Instance()->SetWindowSize(1600, 900);
    return rig;
}

} // namespace MenuTest
