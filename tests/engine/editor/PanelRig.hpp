#pragma once
// The engine's component panels under test: the headless engine with the game's content, a scene
// with the object under test ("Subject") and the neighbours panels look up (the cameras
// "main_cam" and "cam2", a listener, the object "Lamp"), the ImGui harness the panel is drawn in,
// and the editor hooks answered as the editor's windows would (the colour picker paints kPaint on
// the colour it is given, the collision-table window counts its openings).
//
// The panels are tested row by row from tables (one file of rows per component family): each row
// is used as a person would, and the component's JSON must change under that row's key alone, read
// back into a fresh component the same, and the running state the row stands for must follow.
#include "support/EngineHarness.hpp"
#include "support/ImGuiHarness.hpp"
#include "support/PanelChecks.hpp"

#include "engine/gfx/Color.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Kiv
{
class IComp;
class Texture;
} // namespace Kiv

namespace PanelTest
{

using nlohmann::json;

using KivTest::kPaint;
using KivTest::PanelAction;
using namespace KivTest::PanelRows;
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

private:
    KivTest::EngineHarness mEngine;
    KivTest::ImGuiHarness mUi;
    KivTest::PaintingColorPicker mPicker;
    int mTableOpenings = 0;
    int mScenes = 0;
};

using Check = std::function<void(Kiv::IComp&, PanelRig&)>;

struct RowCase
{
    std::string type;
    std::string label;
    PanelAction action;
    // The JSON pointers the row may change (a pointer covers what lies below it); at least one thing
    // changes. Empty: the JSON stays as it is.
    std::vector<std::string> changes;
    // Properties of the component beyond its defaults.
    json setup = json::object();
    // What the running state must show afterwards.
    Check check = nullptr;
    // Rows used first (a section opened, a value typed), before the JSON is taken.
    std::vector<std::pair<std::string, PanelAction>> before = {};

    RowCase&& With(json properties) &&
    {
        setup = std::move(properties);
        return std::move(*this);
    }
    RowCase&& Expect(Check state) &&
    {
        check = std::move(state);
        return std::move(*this);
    }
    RowCase&& After(std::string firstLabel, PanelAction first) &&
    {
        before.emplace_back(std::move(firstLabel), std::move(first));
        return std::move(*this);
    }
};
RowCase Row(std::string type, std::string label, PanelAction action, std::vector<std::string> changes = {});
std::ostream& operator<<(std::ostream& out, const RowCase& row);

template <class T> T& As(Kiv::IComp& component)
{
    return static_cast<T&>(component);
}

// The row tables share one test, run once per family; each family has a rig of its own.
class Panels : public ::testing::TestWithParam<RowCase>
{
protected:
    static void SetUpTestSuite() { sRig = new PanelRig(); }
    static void TearDownTestSuite()
    {
        delete sRig;
        sRig = nullptr;
    }
    static inline PanelRig* sRig = nullptr;
};

} // namespace PanelTest
