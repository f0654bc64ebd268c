#pragma once
// The hero's controls, read from the input manager: keys by SDL scancode, buttons of the first game
// controller, the mouse buttons and the left stick. "Pressed" means went down this frame, "held"
// down this frame or before.
namespace Kiv
{

namespace PlayerInput
{
// The left stick's x and y (y points down), 0 inside the dead zone.
float StickX();
float StickY();

// A held or stick x < 0; D held or stick x > 0.
bool WalkLeft();
bool WalkRight();
// Neither A nor D held and the stick's x exactly 0.
bool NoDirection();
bool KeyAHeld();
bool KeyDHeld();

// Space or controller A.
bool JumpPressed();
bool SpacePressed();
bool PadAPressed();
// J, the left mouse button or controller X.
bool LightAttackPressed();
// K, the right mouse button or controller Y, held.
bool ChargeHeld();
// Controller Y pressed, K held or the right mouse button held: the charge from standing.
bool IdleChargeInput();
// K, the right mouse button or controller Y, pressed.
bool SmashPressed();
// Left Shift or the right shoulder.
bool DashPressed();
// The left trigger held, or the L or R key held (or only pressed, when keysPressedOnly).
bool EndingInput(bool keysPressedOnly);
// S pressed or the stick pushed down past 0.4.
bool LetGoOfWall();
// B or controller B.
bool PrayPressed();
// A or D pressed, the stick's x not 0, Space or controller A, J, the left button or controller X.
bool LeavePrayerPressed();
} // namespace PlayerInput

} // namespace Kiv
