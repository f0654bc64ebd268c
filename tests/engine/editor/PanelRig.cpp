/*
 * Builds the setting in which a single component's panel is drawn and tested. The constructor
 * starts the engine with the demo content, points the collision-table hook at a counter and adds a
 * second skeleton; the destructor takes the hook back. Load then sets up a new scene for each case
 * and hands out the component, which PanelOf wraps in a draw callback for the ImGui harness. That
 * pointer belongs to the loaded scene, so use it only until the next Load.
 */
#include "PanelRig.hpp"

#include "engine/editor/EditorHooks.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/IComp.hpp"
#include "engine/manager/TransformComp.hpp"

#include <filesystem>

namespace PanelTest
{

namespace fs = std::filesystem;
using namespace KivTest::SceneJson;

namespace
{
KivTest::HarnessOptions WithGameContent()
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    return options;
}
} // namespace

// A tall display: the longest panel (the particle emitter's) is drawn whole, nothing clipped away.
PanelRig::PanelRig() : mEngine(WithGameContent()), mUi(ImVec2(1600.0f, 3200.0f))
{
    Kiv::EditorHooks::SetCollisionTableOpener([this] { ++mTableOpenings; });
    for (const char* extension : {".atlas", ".json"})
        fs::copy_file(mEngine.WorkPath(std::string("Resources/Spine/demo_hero") + extension),
                      mEngine.WorkPath(std::string("Resources/Spine/") + kOtherSkeleton + extension));
}

PanelRig::~PanelRig()
{
    // The hook captured this rig, so it must be cleared before the counter goes away.
    Kiv::EditorHooks::SetCollisionTableOpener(nullptr);
}

Kiv::IComp* PanelRig::Load(const json& component)
{
    const std::string type = component.at("__type");
    json subjectComps = json::array();
    if (type == "Kiv::TransformComp")
    {
        // Merging avoids a second transform on the object: update overwrites the keys the case
        // gives and keeps the other defaults.
        json transform = Transform(0, 0);
        transform.update(component);
        subjectComps.push_back(std::move(transform));
    }
    else
    {
        subjectComps = {Transform(0, 0), component};
    }
    const json camera{{"__type", "Kiv::Camera"}};
    const json objects = {Object("main_cam", {Transform(0, 0, 10), camera, {{"__type", "Kiv::Listener"}}}),
                          Object("cam2", {Transform(300, 0, 10), camera}),
                          Object("Lamp", {Transform(0, 900)}), Object("Subject", std::move(subjectComps))};
    // Switches of the whole graphics system that a panel may have turned on stay with their test.
    if (Kiv::Graphics::Exists()) Kiv::Graphics::Instance()->SetRenderablesDebugDraw(false);
    // The counter gives each load its own name: panel1, then panel2.
    const std::string name = "panel" + std::to_string(++mScenes);
    if (!mEngine.LoadScene(name, Scene(name, {Space("Main", 0, objects)}))) return nullptr;
    Kiv::GameObject* subject = mEngine.Find("Subject");
    if (!subject) return nullptr;
    if (type == "Kiv::TransformComp") return subject->GetComponent<Kiv::TransformComp>();
    return subject->GetComponentByTypeName(type.c_str());
}

KivTest::ImGuiHarness::Draw PanelRig::PanelOf(Kiv::IComp* component) const
{
    return [component] { component->Edit(); };
}

RowCase Row(std::string type, std::string label, PanelAction action, std::vector<std::string> changes)
{
    return {std::move(type), std::move(label), std::move(action), std::move(changes)};
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in RowCase's namespace.
std::ostream& operator<<(std::ostream& out, const RowCase& row)
{
    return out << row.type << " / \"" << row.label << "\"";
}

} // namespace PanelTest
