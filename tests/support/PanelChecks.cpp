/*
 * Operates one row of a component's panel through the harness and judges the result by comparing
 * the component's JSON before and after. A PanelAction says what to do, UseRow turns it into
 * clicks, typing or drags, and ChangesOutside filters the JSON differences by the allowed
 * pointers. ExpectRowWrites ties these together and needs a live PaintingColorPicker when the
 * action is to paint.
 */
#include "support/PanelChecks.hpp"

#include "engine/editor/EditorHooks.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/IComp.hpp"

#include <gtest/gtest.h>

namespace KivTest
{

using nlohmann::json;

namespace PanelRows
{
PanelAction Click()
{
    return {PanelAction::Click};
}
PanelAction Type(std::string text, int index)
{
    return {PanelAction::Type, std::move(text), index};
}
PanelAction TypeAndLeave(std::string text, int index)
{
    return {PanelAction::TypeAndLeave, std::move(text), index};
}
PanelAction Pick(std::string entry)
{
    return {PanelAction::Pick, std::move(entry)};
}
PanelAction Paint()
{
    return {PanelAction::Paint};
}
PanelAction Drop(const std::string& texturePath)
{
    // The action shares ownership of the texture, which keeps it alive while the drop passes a
    // pointer to it.
    auto texture = std::make_shared<Kiv::TResource<Kiv::Texture>>();
    texture->mFilePath.value = texturePath;
    return {PanelAction::Drop, texturePath, 0, std::move(texture)};
}
PanelAction SlideLeft()
{
    return {PanelAction::SlideLeft};
}
PanelAction SlideRight()
{
    return {PanelAction::SlideRight};
}
} // namespace PanelRows

PaintingColorPicker::PaintingColorPicker()
{
    Kiv::EditorHooks::SetColorPickerOpener([](Kiv::Color& colour) { colour = kPaint; });
}

PaintingColorPicker::~PaintingColorPicker()
{
    // Clears the opener instead of restoring an earlier one, so the lives of two pickers must not
    // overlap.
    Kiv::EditorHooks::SetColorPickerOpener(nullptr);
}

namespace
{
void Slide(ImGuiHarness& ui, const ImGuiHarness::Draw& panel, const std::string& label, bool left)
{
    const std::optional<UiRect> slider = ui.Find(label);
    ASSERT_TRUE(slider) << "no row " << label;
    const float y = slider->Center().y;
    // A slider from x 100 to 300 is grabbed at 150 and dragged to -200 or 600; overshooting the
    // end by 300 makes sure the value reaches its limit.
    const float from = slider->min.x + (slider->max.x - slider->min.x) * 0.25f;
    const float to = left ? slider->min.x - 300.0f : slider->max.x + 300.0f;
    ui.Drag(ImVec2(from, y), ImVec2(to, y), panel);
}

bool Covered(const std::string& path, const std::vector<std::string>& allowed)
{
    // The added slash keeps whole keys apart: /mSpeed covers /mSpeed/x but not /mSpeedMax. An
    // empty prefix covers every pointer.
    for (const std::string& prefix : allowed)
        if (path == prefix || path.rfind(prefix + "/", 0) == 0) return true;
    return false;
}
} // namespace

// A failed ASSERT leaves this function only, so the caller carries on with its own checks.
void UseRow(ImGuiHarness& ui, const ImGuiHarness::Draw& panel, const std::string& label,
            const PanelAction& action)
{
    switch (action.kind)
    {
    case PanelAction::Click:
    case PanelAction::Paint:
        ASSERT_TRUE(ui.Click(label, panel, action.index)) << "no row " << label;
        break;
    case PanelAction::Type:
        ASSERT_TRUE(ui.Type(label, action.text, panel, action.index)) << "no row " << label;
        break;
    case PanelAction::TypeAndLeave:
        ASSERT_TRUE(ui.Type(label, action.text, panel, action.index, Commit::ClickAway))
            << "no row " << label;
        break;
    case PanelAction::Pick:
        ASSERT_TRUE(ui.Click(label, panel)) << "no row " << label;
        ui.Frame(panel); // the popup shows
        ASSERT_TRUE(ui.Click(action.text, panel)) << "no entry " << action.text;
        break;
    case PanelAction::Drop:
    {
        // The payload is the address of the action's shared_ptr, not the texture itself: Drop
        // copies the bytes of this pointer, so the action must outlive the call.
        const std::shared_ptr<Kiv::TResource<Kiv::Texture>>* reference = &action.texture;
        ASSERT_TRUE(ui.Drop(label, Kiv::GetTypeName<Kiv::Texture>(), &reference, sizeof reference, panel))
            << "no row " << label;
        break;
    }
    case PanelAction::SlideLeft:
    case PanelAction::SlideRight:
        Slide(ui, panel, label, action.kind == PanelAction::SlideLeft);
        break;
    }
}

std::vector<json> ChangesOutside(const json& before, const json& after,
                                 const std::vector<std::string>& allowed)
{
    std::vector<json> outside;
    for (const json& op : json::diff(before, after))
        if (!Covered(op.at("path"), allowed)) outside.push_back(op);
    return outside;
}

void ExpectRowWrites(ImGuiHarness& ui, Kiv::IComp& component, const std::string& label,
                     const PanelAction& action, const std::vector<std::string>& allowed)
{
    const ImGuiHarness::Draw panel = [&component] { component.Edit(); };
    // Drawn once before the first snapshot, so a value the panel itself adjusts when drawn is not
    // blamed on the row, and Slide has records to search.
    ui.Frame(panel);
    const json before = component.GetJson();
    UseRow(ui, panel, label, action);
    const json after = component.GetJson();

    if (allowed.empty())
        EXPECT_EQ(before, after) << "changed: " << json::diff(before, after).dump();
    else
        EXPECT_NE(before, after) << "nothing changed";
    for (const json& op : ChangesOutside(before, after, allowed))
        ADD_FAILURE() << "changed elsewhere: " << op.dump();

    // The factory's raw pointer is owned here, and the null check returns before it is used.
    std::unique_ptr<Kiv::IComp> fresh(Kiv::Factory::Instance()->Create(component.GetTypeName()));
    ASSERT_NE(fresh, nullptr) << "the factory makes no " << component.GetTypeName();
    fresh->FromJson(after);
    EXPECT_EQ(fresh->GetJson(), after) << "reads back the same";
    EXPECT_TRUE(ui.DuplicateIds().empty()) << "two widgets of the panel share an id";
}

} // namespace KivTest
