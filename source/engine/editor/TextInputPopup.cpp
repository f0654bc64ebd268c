/*
 * Keeps one popup's state and text in a function-local static and moves it between closed, open,
 * cancelled and confirmed. OpenTextInputPopup fills it, and DrawTextInputPopup, called each frame,
 * draws the modal and reports how it ended. A finished state lasts until the next draw call or
 * TakeTextInputResult, either of which closes the ImGui popup through Finish. ImGui looks popups
 * up by an id that depends on the current window, so these calls must come from the same window.
 */
#include "engine/editor/TextInputPopup.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/editor/ImGuiCompat.hpp"

namespace Kiv
{

namespace
{
constexpr int kEscapeScancode = 41;
constexpr ImGuiWindowFlags kPopupFlags =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove;

struct TextInputPopup
{
    int state = kTextInputClosed;
    std::string popupId;
    std::string text;
    std::string label;
    std::string helpText;
};

TextInputPopup& Popup()
{
    static TextInputPopup popup;
    return popup;
}

// Closes this popup only: a popup the caller happens to be drawing inside stays open.
void ClosePopup(const std::string& popupId)
{
    if (!ImGui::BeginPopupModal(popupId.c_str(), nullptr, kPopupFlags)) return;
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Leaves the text in place, because TakeTextInputResult reads it after this has run.
void Finish(TextInputPopup& popup)
{
    popup.state = kTextInputClosed;
    popup.label.clear();
    popup.helpText.clear();
    ClosePopup(popup.popupId);
}

// The label, the field and the help marker; true when Enter confirmed the field.
bool DrawContents(TextInputPopup& popup)
{
    ImGui::TextUnformatted(popup.label.c_str());
    ImGui::SameLine();
    // Focuses the field only on the popup's first frame; asking on every frame would keep pulling
    // the focus back to it.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered =
        ImGui::InputText("###TextInputPopupField", &popup.text,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CharsNoBlank);
    ImGui::SameLine();
    HelpMarker(popup.helpText);
    return entered;
}
} // namespace

void OpenTextInputPopup(const std::string& popupId, const std::string& initialText, const std::string& label,
                        const std::string& helpText)
{
    TextInputPopup& popup = Popup();
    if (popup.state != kTextInputClosed) return;
    popup = {kTextInputOpen, popupId, initialText, label, helpText};
    ImGui::OpenPopup(popup.popupId.c_str());
}

int DrawTextInputPopup()
{
    TextInputPopup& popup = Popup();
    // The result was already reported by an earlier call, so this one ends it.
    if (popup.state == kTextInputCancelled || popup.state == kTextInputConfirmed)
    {
        Finish(popup);
        return kTextInputClosed;
    }
    if (ImGuiCompat::IsScancodeTriggered(kEscapeScancode))
    {
        popup.state = kTextInputCancelled;
        return popup.state;
    }
    if (popup.state != kTextInputOpen) return popup.state;

    // Repeated on each frame while open, so the popup comes back if ImGui has closed it in the
    // meantime.
    ImGui::OpenPopup(popup.popupId.c_str());
    if (!ImGui::BeginPopupModal(popup.popupId.c_str(), nullptr, kPopupFlags)) return popup.state;
    const bool confirmed = DrawContents(popup);
    ImGui::EndPopup();
    if (confirmed) popup.state = kTextInputConfirmed;
    return popup.state;
}

std::string TakeTextInputResult()
{
    TextInputPopup& popup = Popup();
    if (popup.state != kTextInputClosed) Finish(popup);
    return popup.text;
}

int GetTextInputState()
{
    return Popup().state;
}

void ResetTextInputPopup()
{
    Popup() = {};
}

} // namespace Kiv
