/*
 * Keeps one slot for each request, so installing a callback replaces the earlier one and
 * installing an empty one turns the request off again.
 */
#include "engine/editor/EditorHooks.hpp"

#include <utility>

namespace Kiv::EditorHooks
{

namespace
{
ColorPickerOpener sColorPickerOpener;
CollisionTableOpener sCollisionTableOpener;
ImGuiInputTextCallback sTextFieldCallback = nullptr;
} // namespace

void SetColorPickerOpener(ColorPickerOpener opener)
{
    sColorPickerOpener = std::move(opener);
}

void OpenColorPicker(Color& target)
{
    if (sColorPickerOpener) sColorPickerOpener(target);
}

void SetCollisionTableOpener(CollisionTableOpener opener)
{
    sCollisionTableOpener = std::move(opener);
}

void OpenCollisionTable()
{
    if (sCollisionTableOpener) sCollisionTableOpener();
}

void SetTextFieldCallback(ImGuiInputTextCallback callback)
{
    sTextFieldCallback = callback;
}

// May return null, so the caller has to test the result, whereas the two openers test their own
// slot.
ImGuiInputTextCallback GetTextFieldCallback()
{
    return sTextFieldCallback;
}

} // namespace Kiv::EditorHooks
