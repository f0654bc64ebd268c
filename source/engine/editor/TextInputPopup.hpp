#pragma once
// The one modal popup of the editor that asks for a line of text (a new name, say). Only one is in
// use at a time, whichever window opened it. The caller's pattern: open it (from a menu item, when
// DrawTextInputPopup gave kTextInputClosed); call DrawTextInputPopup every frame from the same
// window; on kTextInputConfirmed call TakeTextInputResult and use the text.
#include <string>

namespace Kiv
{

enum TextInputState : int
{
    kTextInputClosed = 0,
    kTextInputOpen = 1,
    kTextInputCancelled = 2,
    kTextInputConfirmed = 3
};

// Opens the popup with the text to start from, the label before the field and the text of its help
// marker; does nothing while a popup is in use (not closed).
void OpenTextInputPopup(const std::string& popupId, const std::string& initialText, const std::string& label,
                        const std::string& helpText);
// Draws the popup and returns its state. Escape cancels (state 2); Enter in the field confirms
// (state 3); the field takes no blanks. A cancel or a confirmation is reported by one call only:
// the next call closes the popup and returns 0.
int DrawTextInputPopup();
// When the popup is in use: closes it and returns the text (the confirmed one after state 3).
std::string TakeTextInputResult();
int GetTextInputState();
// Forgets everything, for a fresh ImGui context (the popup of an old context is gone).
void ResetTextInputPopup();

} // namespace Kiv
