#pragma once
// The rows every component's inspector panel (its Edit) is drawn with, and the editor's other
// small ImGui helpers. Each row draws its label as plain text, then on the same line the widget for
// one value; it takes the current value and returns the possibly edited one, which the panel
// assigns back. A row keeps no state and detects nothing: the inspector window tells a change by
// comparing the component's JSON before and after the panel.
//
// Widget ids come from the labels ("###" + label, or an id scope named by the label), so the labels
// of one panel must be unique. The rows draw into whatever ImGui window is current and need only an
// ImGui context, not the editor system.
#include "engine/editor/ImGuiCompat.hpp"
#include "engine/gfx/Color.hpp"
#include "engine/manager/TypeRegistry.hpp"
#include "engine/resources/IResource.hpp"

#include <cstddef>
#include <cstring>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv
{

class Texture;

// "###" + label: ImGui shows nothing for it but takes the widget's id from the label.
std::string MakeHiddenLabel(const std::string& label);
// "###" + the pointer printed with "%p"; "###" alone for a null pointer. For rows without a stable
// name.
std::string MakePointerId(const void* pointer);

// A check box.
bool EditBool(bool value, const std::string& label);
// A 32-bit integer field, step 1, fast step 100.
int EditInt(int value, const std::string& label);
// A count, index or size: an integer field whose negative entries come back as 0.
unsigned EditUnsigned(unsigned value, const std::string& label);
int EditUnsigned(int value, const std::string& label);
// Number fields without step buttons, "%.3f" and "%.6f"; scientific notation is accepted.
float EditFloat(float value, const std::string& label);
double EditDouble(double value, const std::string& label);
// Text fields of any length; the editor's shortcut handler runs on them (EditorHooks).
std::string EditString(std::string value, const std::string& label);
std::string EditMultilineString(std::string value, const std::string& label);
// A swatch of the colour; a click points the editor's colour picker at this very colour, which it
// then edits in place on later frames. Returns the same colour.
Color& EditColor(Color& color, const std::string& label);
// A two-float slider between min and max, "%.3f".
glm::vec2 EditVec2Slider(glm::vec2 value, const std::string& label, float min, float max);
// Two, three and four float fields on one line, "%.3f".
glm::vec2 EditVec2(glm::vec2 value, const std::string& label);
glm::vec3 EditVec3(glm::vec3 value, const std::string& label);
glm::vec4 EditVec4(glm::vec4 value, const std::string& label);
// A read-only field naming the texture (its resource name, else its file path, else "Empty") that
// takes a texture dropped on it (AcceptResourceDrop). Returns the dropped texture, else current.
std::shared_ptr<TResource<Texture>> EditTextureResource(std::shared_ptr<TResource<Texture>> current,
                                                        const std::string& label);

// A button captioned with the name of the entry whose value is current (the first entry when no
// entry has it); a left click opens a popup, named by the label, listing every name, and picking
// one closes it. Returns the value of the entry shown or picked; with an empty table, current.
template <class V>
V EditEnumCombo(const std::vector<std::pair<std::string, V>>& table, V current, const std::string& label);
// The same combo, but the value changes only when an entry is picked: a value the table does not
// hold shows as the first entry and stays as it is. Returns whether an entry was picked.
template <class V>
bool EditEnumComboOnPick(const std::vector<std::pair<std::string, V>>& table, V& value,
                         const std::string& label);

// A disabled "(?)" whose tooltip shows the text, wrapped at 35 font sizes.
void HelpMarker(const std::string& text);
// The next window opens at the centre of the game window (the ImGui display without one).
void CenterNextWindow();

// Drag and drop of resources: the payload type is the resource type's registered name ("Kiv::Texture")
// and its data is exactly one pointer to a shared reference, which must live until the drop is
// delivered (the resource viewer keeps its references).
// Makes the item drawn last a drop target; the dropped resource, or an empty reference when nothing
// was dropped this frame.
template <class T> std::shared_ptr<TResource<T>> AcceptResourceDrop();
// Inside a BeginDragDropSource: offers the reference as the payload.
template <class T> void OfferResourceDrag(const std::shared_ptr<TResource<T>>* reference);

namespace FieldDetail
{
// The enum combo over names: the index picked, else shown; picked tells which.
std::size_t EditEnumComboIndex(std::size_t count, std::size_t shown,
                               const std::function<const std::string&(std::size_t)>& nameOf,
                               const std::string& label, bool* picked = nullptr);
// The first entry holding the value, else 0.
template <class V> std::size_t ShownEntry(const std::vector<std::pair<std::string, V>>& table, V value)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].second == value) return i;
    return 0;
}
// The reference a resource payload of that type points to; empty for any other payload.
const void* AcceptResourcePayload(const std::string& typeName);
} // namespace FieldDetail

template <class V>
V EditEnumCombo(const std::vector<std::pair<std::string, V>>& table, V current, const std::string& label)
{
    const std::size_t chosen = FieldDetail::EditEnumComboIndex(
        table.size(), FieldDetail::ShownEntry(table, current),
        [&table](std::size_t i) -> const std::string& { return table[i].first; }, label);
    return chosen < table.size() ? table[chosen].second : current;
}

template <class V>
bool EditEnumComboOnPick(const std::vector<std::pair<std::string, V>>& table, V& value,
                         const std::string& label)
{
    bool picked = false;
    const std::size_t chosen = FieldDetail::EditEnumComboIndex(
        table.size(), FieldDetail::ShownEntry(table, value),
        [&table](std::size_t i) -> const std::string& { return table[i].first; }, label, &picked);
    if (picked) value = table[chosen].second;
    return picked;
}

template <class T> std::shared_ptr<TResource<T>> AcceptResourceDrop()
{
    const void* reference = FieldDetail::AcceptResourcePayload(GetTypeName<T>());
    if (!reference) return {};
    return *static_cast<const std::shared_ptr<TResource<T>>*>(reference);
}

template <class T> void OfferResourceDrag(const std::shared_ptr<TResource<T>>* reference)
{
    ImGui::SetDragDropPayload(GetTypeName<T>().c_str(), &reference, sizeof reference);
}

} // namespace Kiv
