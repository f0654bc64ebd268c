#pragma once
// The engine's component panels under test: the headless engine with the game's content, a scene
// with the object under test ("Subject") and the neighbours panels look up (the cameras
// "main_cam" and "cam2", a listener, the object "Lamp"), the ImGui harness the panel is drawn in,
// and the editor hooks answered as the editor's windows would (the colour picker paints the colour
// it is given, the collision-table window counts its openings).
#include "support/EngineHarness.hpp"
#include "support/ImGuiHarness.hpp"

#include "engine/gfx/Color.hpp"
#include "engine/resources/IResource.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{
class IComp;
class Texture;
} // namespace Kiv

namespace PanelTest
{

using nlohmann::json;

// The colour the stand-in colour picker gives every colour it is pointed at.
inline constexpr Kiv::Color kPaint{0.25f, 0.5f, 0.75f, 1.0f};
// The texture dropped on picture rows.
inline constexpr const char* kDroppedTexture = "Resources/Sprites/Demo/gem.png";
// A second set of skeleton files (a copy of the demo hero's).
inline constexpr const char* kOtherSkeleton = "demo_copy";

class PanelRig
{
public:
    PanelRig();
    ~PanelRig();
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;

    // Loads a fresh scene whose "Subject" carries a transform and the component (its JSON, with
    // "__type"); for a TransformComp the component is the subject's transform. Returns the component
    // (null when the scene did not load).
    Kiv::IComp* Load(const json& component);

    KivTest::EngineHarness& Engine() { return mEngine; }
    KivTest::ImGuiHarness& Ui() { return mUi; }
    // Draws the component's panel.
    KivTest::ImGuiHarness::Draw PanelOf(Kiv::IComp* component) const;

    int CollisionTableOpenings() const { return mTableOpenings; }
    const std::shared_ptr<Kiv::TResource<Kiv::Texture>>& DropTexture() const { return mDropTexture; }
    // Drops the texture on the row.
    bool DropTextureOn(const std::string& label, Kiv::IComp* component);

private:
    KivTest::EngineHarness mEngine;
    KivTest::ImGuiHarness mUi;
    std::shared_ptr<Kiv::TResource<Kiv::Texture>> mDropTexture;
    int mTableOpenings = 0;
    int mScenes = 0;
};

} // namespace PanelTest
