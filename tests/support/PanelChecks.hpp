#pragma once
// Checks of a component's inspector panel, for any component family: a row is used as a person
// would (on the ImGui harness), and the component's JSON must change under the row's key alone and
// read back the same into a fresh component made by the factory.
//
//   KivTest::ImGuiHarness ui;
//   KivTest::PaintingColorPicker picker; // colour rows get kPaint
//   KivTest::ExpectRowWrites(ui, *component, "Speed: ", PanelRows::Type("3"), {"/mSpeed"});
#include "support/ImGuiHarness.hpp"

#include "engine/gfx/Color.hpp"
#include "engine/resources/IResource.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kiv
{
class IComp;
class Texture;
} // namespace Kiv

namespace KivTest
{

// What is done to a row.
struct PanelAction
{
    enum Kind
    {
        Click,        // a check box or a button
        Type,         // text typed into a field (the index-th field of the row), then Enter
        TypeAndLeave, // the same, ended by clicking elsewhere (multi-line fields)
        Pick,         // a combo opened and the entry named text picked
        Paint,        // the colour swatch clicked (a PaintingColorPicker paints it)
        Drop,         // a texture dropped on the row, as from the resource viewer
        SlideLeft,    // a slider's first half dragged to its minimum
        SlideRight,   // ... to its maximum
    };
    Kind kind;
    std::string text = {};
    int index = 0;
    std::shared_ptr<Kiv::TResource<Kiv::Texture>> texture = nullptr; // what Drop drops
};

namespace PanelRows
{
PanelAction Click();
PanelAction Type(std::string text, int index = 0);
PanelAction TypeAndLeave(std::string text, int index = 0);
PanelAction Pick(std::string entry);
PanelAction Paint();
// A texture resource of that path (not registered with the resource manager).
PanelAction Drop(const std::string& texturePath);
PanelAction SlideLeft();
PanelAction SlideRight();
} // namespace PanelRows

// The colour the painting picker gives every colour row it is opened on.
inline constexpr Kiv::Color kPaint{0.25f, 0.5f, 0.75f, 1.0f};

// Stands in for the editor's colour picker while it lives: a click on a colour row paints kPaint.
class PaintingColorPicker
{
public:
    PaintingColorPicker();
    ~PaintingColorPicker();
    PaintingColorPicker(const PaintingColorPicker&) = delete;
    PaintingColorPicker& operator=(const PaintingColorPicker&) = delete;
};

// Uses the row of the panel; fails the test when the row (or a picked entry) is not drawn.
void UseRow(ImGuiHarness& ui, const ImGuiHarness::Draw& panel, const std::string& label,
            const PanelAction& action);

// The changes from before to after (JSON patch operations) outside the JSON pointers allowed; a
// pointer covers what lies below it.
std::vector<nlohmann::json> ChangesOutside(const nlohmann::json& before, const nlohmann::json& after,
                                           const std::vector<std::string>& allowed);

// Draws the component's panel, uses the row and expects: something changed under the allowed
// pointers and nothing elsewhere (nothing at all when allowed is empty); the JSON reads back the
// same into a fresh component of the same type; no two widgets of the panel share an id.
void ExpectRowWrites(ImGuiHarness& ui, Kiv::IComp& component, const std::string& label,
                     const PanelAction& action, const std::vector<std::string>& allowed);

} // namespace KivTest
