/*
 * Draws one labelled ImGui row per value and returns the value as it stands after this frame,
 * edited or not, so the caller stores the result back. Most rows work on a copy; the colour row
 * instead passes its reference on to the picker. The label doubles as the widget's id, so rows
 * within one ImGui id scope need different labels. Text rows forward their callback to the
 * editor's hook, and texture rows change only through a dropped resource.
 */
#include "engine/editor/FieldEditors.hpp"

#include "engine/core/WindowManager.hpp"
#include "engine/editor/EditorHooks.hpp"
#include "engine/gfx/resources/Texture.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Kiv
{

namespace
{
constexpr const char* kFloatFormat = "%.3f";
constexpr const char* kDoubleFormat = "%.6f";
// The enum popup lists this many names before it scrolls.
constexpr std::size_t kEnumRowsShown = 16;

// Every row begins the same way: its label as plain text (never a format string), then the widget.
void RowLabel(const std::string& label)
{
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine();
}

int ForwardToEditorShortcuts(ImGuiInputTextCallbackData* data)
{
    // The hook is looked up on every call, so one installed while a field is already active takes
    // effect at once.
    if (ImGuiInputTextCallback callback = EditorHooks::GetTextFieldCallback()) callback(data);
    return 0;
}

// An integer field for counts: shown as a 64-bit number so any unsigned value shows as it is, and
// brought back into [0, max] after the edit.
long long EditCount(long long value, long long max, const std::string& label)
{
    RowLabel(label);
    const long long step = 1;
    const long long fastStep = 100;
    ImGui::InputScalar(MakeHiddenLabel(label).c_str(), ImGuiDataType_S64, &value, &step, &fastStep, "%lld");
    // With a maximum of 4294967295, typing -5 gives 0 and typing 5000000000 gives the maximum, so
    // the callers' narrowing casts cannot overflow.
    return std::clamp(value, 0LL, max);
}

template <int N> glm::vec<N, float> EditFloats(glm::vec<N, float> value, const std::string& label)
{
    RowLabel(label);
    // The N components lie one after another in memory, so the address of x serves as the array
    // ImGui edits. The null steps leave out the plus and minus buttons.
    ImGui::InputScalarN(MakeHiddenLabel(label).c_str(), ImGuiDataType_Float, &value.x, N, nullptr, nullptr,
                        kFloatFormat, ImGuiInputTextFlags_CharsScientific);
    return value;
}

std::string TextureCaption(const std::shared_ptr<TResource<Texture>>& texture)
{
    if (!texture) return "Empty";
    return texture->GetResourceName().empty() ? texture->GetFilePath() : texture->GetResourceName();
}
} // namespace

std::string MakeHiddenLabel(const std::string& label)
{
    // ImGui shows nothing from "###" on and takes the id from that part alone, so text put in
    // front can change without the widget losing its state.
    return "###" + label;
}

std::string MakePointerId(const void* pointer)
{
    // How "%p" prints null depends on the platform, so null gets a fixed result; all null pointers
    // therefore share one id.
    if (!pointer) return "###";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%p", pointer);
    return std::string("###") + printed;
}

bool EditBool(bool value, const std::string& label)
{
    RowLabel(label);
    ImGui::Checkbox(MakeHiddenLabel(label).c_str(), &value);
    return value;
}

int EditInt(int value, const std::string& label)
{
    RowLabel(label);
    // The buttons beside the field change the value by 1, or by 100 while Ctrl is held.
    const int step = 1;
    const int fastStep = 100;
    ImGui::InputScalar(MakeHiddenLabel(label).c_str(), ImGuiDataType_S32, &value, &step, &fastStep, "%d");
    return value;
}

unsigned EditUnsigned(unsigned value, const std::string& label)
{
    return static_cast<unsigned>(EditCount(value, UINT_MAX, label));
}

int EditUnsigned(int value, const std::string& label)
{
    // A negative value comes back as 0 even if the user touches nothing, since the clamp runs on
    // every frame.
    return static_cast<int>(EditCount(value, INT_MAX, label));
}

float EditFloat(float value, const std::string& label)
{
    RowLabel(label);
    ImGui::InputScalar(MakeHiddenLabel(label).c_str(), ImGuiDataType_Float, &value, nullptr, nullptr,
                       kFloatFormat, ImGuiInputTextFlags_CharsScientific);
    return value;
}

double EditDouble(double value, const std::string& label)
{
    RowLabel(label);
    ImGui::InputScalar(MakeHiddenLabel(label).c_str(), ImGuiDataType_Double, &value, nullptr, nullptr,
                       kDoubleFormat, ImGuiInputTextFlags_CharsScientific);
    return value;
}

std::string EditString(std::string value, const std::string& label)
{
    RowLabel(label);
    // The field's own label is empty, so its id comes from the pushed one; without it, two text
    // rows in the same window would share an id and their editing state.
    ImGui::PushID(label.c_str());
    ImGui::InputText("", &value, ImGuiInputTextFlags_CallbackAlways, ForwardToEditorShortcuts);
    ImGui::PopID();
    return value;
}

std::string EditMultilineString(std::string value, const std::string& label)
{
    RowLabel(label);
    ImGui::PushID(label.c_str());
    ImGui::InputTextMultiline("", &value, ImVec2(0.0f, 0.0f), ImGuiInputTextFlags_CallbackAlways,
                              ForwardToEditorShortcuts);
    ImGui::PopID();
    return value;
}

Color& EditColor(Color& color, const std::string& label)
{
    RowLabel(label);
    ImGui::PushID(label.c_str());
    // The click only requests the picker and passes the caller's own colour, not a copy, so later
    // edits reach the stored value.
    if (ImGui::ColorButton("", ImVec4(color.r, color.g, color.b, color.a),
                           ImGuiColorEditFlags_AlphaPreviewHalf))
        EditorHooks::OpenColorPicker(color);
    ImGui::PopID();
    return color;
}

glm::vec2 EditVec2Slider(glm::vec2 value, const std::string& label, float min, float max)
{
    RowLabel(label);
    ImGuiCompat::SliderFloat2(MakeHiddenLabel(label).c_str(), &value.x, min, max, kFloatFormat);
    return value;
}

glm::vec2 EditVec2(glm::vec2 value, const std::string& label)
{
    return EditFloats<2>(value, label);
}

glm::vec3 EditVec3(glm::vec3 value, const std::string& label)
{
    return EditFloats<3>(value, label);
}

glm::vec4 EditVec4(glm::vec4 value, const std::string& label)
{
    return EditFloats<4>(value, label);
}

std::shared_ptr<TResource<Texture>> EditTextureResource(std::shared_ptr<TResource<Texture>> current,
                                                        const std::string& label)
{
    RowLabel(label);
    ImGui::PushID(label.c_str());
    // A throwaway copy made each frame; the field is read-only, so the text never flows back into
    // the texture.
    std::string caption = TextureCaption(current);
    ImGui::InputText("", &caption, ImGuiInputTextFlags_ReadOnly);
    // A drop target belongs to the item drawn just before it, so this must directly follow the
    // text field.
    std::shared_ptr<TResource<Texture>> dropped = AcceptResourceDrop<Texture>();
    ImGui::PopID();
    return dropped ? dropped : current;
}

void HelpMarker(const std::string& text)
{
    ImGui::TextDisabled("(?)");
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    // Wraps long help at 35 font heights, which is 455 pixels for a 13-pixel font.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void CenterNextWindow()
{
    ImVec2 size = ImGui::GetIO().DisplaySize;
    if (WindowManager::Exists())
        if (const Window* window = WindowManager::Instance()->GetWindow())
            size = ImVec2(static_cast<float>(window->width), static_cast<float>(window->height));
    // Must be called before the window's Begin. The half pivot puts the window's middle, not its
    // corner, on the point: (640, 360) on a 1280 by 720 display. The position is set only as the
    // window appears, so the user can still drag it.
    ImGui::SetNextWindowPos(ImVec2(size.x * 0.5f, size.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

namespace FieldDetail
{

std::size_t EditEnumComboIndex(std::size_t count, std::size_t shown,
                               const std::function<const std::string&(std::size_t)>& nameOf,
                               const std::string& label, bool* picked)
{
    // Cleared first, so every early return reports that nothing was chosen.
    if (picked) *picked = false;
    RowLabel(label);
    if (count == 0)
    {
        ImGui::TextDisabled("-");
        return count;
    }
    // An index past the end shows the last entry: with 3 names, 7 becomes 2. That index is also
    // returned, and picked staying false tells it from a real choice.
    std::size_t current = std::min(shown, count - 1);
    // The caption changes with the choice; the id stays the label's.
    ImGui::Button((nameOf(current) + MakeHiddenLabel(label)).c_str());
    // Reacts to the button just drawn, so nothing may come between them. EndPopup is due only when
    // this returns true.
    if (!ImGuiCompat::BeginPopupOnLeftClick(label.c_str())) return current;
    // Three names give a list three rows tall and forty give sixteen rows with scrolling; the
    // padding covers the top and bottom edges.
    const float rows = static_cast<float>(std::min(count, kEnumRowsShown));
    const ImVec2 listSize(0.0f, rows * ImGui::GetTextLineHeightWithSpacing() +
                                    ImGui::GetStyle().FramePadding.y * 2);
    if (ImGuiCompat::BeginListBox("##names", listSize))
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // Two entries may share a name; each still has its own id.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(nameOf(i).c_str(), i == current))
            {
                // Choosing the entry already shown counts as a pick too. The loop runs on, so the
                // remaining rows are still drawn in this frame.
                current = i;
                if (picked) *picked = true;
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
        ImGuiCompat::EndListBox();
    }
    ImGui::EndPopup();
    return current;
}

const void* AcceptResourcePayload(const std::string& typeName)
{
    if (!ImGui::BeginDragDropTarget()) return nullptr;
    const void* reference = nullptr;
    // Yields a payload only when the mouse is released over the target with a matching type name;
    // while hovering, the result stays null.
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(typeName.c_str()))
        if (payload->DataSize == static_cast<int>(sizeof reference))
            std::memcpy(&reference, payload->Data, sizeof reference);
    ImGui::EndDragDropTarget();
    return reference;
}

} // namespace FieldDetail

} // namespace Kiv
