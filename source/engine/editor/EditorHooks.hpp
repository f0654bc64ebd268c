#pragma once
// What the inspector rows and the engine's component panels ask of the editor's windows, which
// exist only in a build that runs the editor: the colour picker a colour row opens, the
// collision-table window the collider panel opens, and the shortcut handler of the editor's text
// fields. The editor installs each one when it starts; until then a request does nothing, so the
// rows and panels draw (and are tested) without the editor system.
#include "engine/editor/ImGuiCompat.hpp"

#include <functional>

namespace Kiv
{

struct Color;

namespace EditorHooks
{

// Points the colour picker at a colour and asks it to open; the picker edits the colour in place
// on later frames, so the colour must outlive the picker's use of it (component properties do).
using ColorPickerOpener = std::function<void(Color& target)>;
void SetColorPickerOpener(ColorPickerOpener opener);
void OpenColorPicker(Color& target);

// Opens the collision-table window.
using CollisionTableOpener = std::function<void()>;
void SetCollisionTableOpener(CollisionTableOpener opener);
void OpenCollisionTable();

// Called by every text row's field on each frame it is active (and when the text needs more
// room); its return value is ignored. Null: nothing is called.
void SetTextFieldCallback(ImGuiInputTextCallback callback);
ImGuiInputTextCallback GetTextFieldCallback();

} // namespace EditorHooks
} // namespace Kiv
