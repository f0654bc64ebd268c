/*
 * Turns the raw state of keyboard, mouse, first stick and controller into the yes-or-no questions
 * the hero's states ask. Each query reaches the shared InputManager through Input() and keeps
 * nothing itself, so asking twice gives the same answer until the manager's state changes. The
 * small helpers narrow SDL's codes to the byte the manager takes, and the named actions are built
 * from them.
 */
#include "engine/logic/player/PlayerInput.hpp"

#include "engine/input/InputManager.hpp"

#include <SDL.h>

namespace Kiv
{
namespace PlayerInput
{
namespace
{
InputManager& Input()
{
    return *InputManager::Instance();
}
bool Pressed(SDL_Scancode key)
{
    return Input().IsKeyTriggered(static_cast<std::uint8_t>(key));
}
bool Held(SDL_Scancode key)
{
    return Input().IsKeyPressed(static_cast<std::uint8_t>(key));
}
bool PadPressed(int button)
{
    return Input().IsButtonTriggered(static_cast<std::uint8_t>(button));
}
bool PadHeld(int button)
{
    return Input().IsButtonPressed(static_cast<std::uint8_t>(button));
}
// State 2 alone is what the attack checks take as a fresh press; 3 counts as down too, so a held
// button passes here but not there.
bool MouseDown(KeyState state)
{
    return state == 2 || state == 3;
}
} // namespace

float StickX()
{
    // With no stick listed the answer is 0, which lets NoDirection work on the keyboard alone.
    const auto& sticks = Input().sticks;
    return sticks.empty() ? 0.0f : sticks[0].x;
}

float StickY()
{
    const auto& sticks = Input().sticks;
    return sticks.empty() ? 0.0f : sticks[0].y;
}

bool KeyAHeld()
{
    return Held(SDL_SCANCODE_A);
}

bool KeyDHeld()
{
    return Held(SDL_SCANCODE_D);
}

bool WalkLeft()
{
    return KeyAHeld() || StickX() < 0.0f;
}

bool WalkRight()
{
    return KeyDHeld() || StickX() > 0.0f;
}

bool NoDirection()
{
    return !KeyAHeld() && !KeyDHeld() && StickX() == 0.0f;
}

bool SpacePressed()
{
    return Pressed(SDL_SCANCODE_SPACE);
}

bool PadAPressed()
{
    return PadPressed(SDL_CONTROLLER_BUTTON_A);
}

bool JumpPressed()
{
    return SpacePressed() || PadAPressed();
}

bool LightAttackPressed()
{
    return Pressed(SDL_SCANCODE_J) || Input().leftMouse == 2 || PadPressed(SDL_CONTROLLER_BUTTON_X);
}

bool ChargeHeld()
{
    return Held(SDL_SCANCODE_K) || MouseDown(Input().rightMouse) || PadHeld(SDL_CONTROLLER_BUTTON_Y);
}

bool IdleChargeInput()
{
    // Unlike ChargeHeld, a controller Y already held does not count here; it has to go down this
    // frame.
    return PadPressed(SDL_CONTROLLER_BUTTON_Y) || Held(SDL_SCANCODE_K) || MouseDown(Input().rightMouse);
}

bool SmashPressed()
{
    return Pressed(SDL_SCANCODE_K) || Input().rightMouse == 2 || PadPressed(SDL_CONTROLLER_BUTTON_Y);
}

bool DashPressed()
{
    return Pressed(SDL_SCANCODE_LSHIFT) || PadPressed(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
}

bool EndingInput(bool keysPressedOnly)
{
    // The trigger counts while held even when keysPressedOnly is set; the flag narrows only the
    // keys.
    if (PadHeld(InputManager::kLeftTrigger)) return true;
    if (keysPressedOnly) return Pressed(SDL_SCANCODE_L) || Pressed(SDL_SCANCODE_R);
    return Held(SDL_SCANCODE_L) || Held(SDL_SCANCODE_R);
}

bool LetGoOfWall()
{
    return Pressed(SDL_SCANCODE_S) || StickY() > 0.4f;
}

bool PrayPressed()
{
    return Pressed(SDL_SCANCODE_B) || PadPressed(SDL_CONTROLLER_BUTTON_B);
}

bool LeavePrayerPressed()
{
    return Pressed(SDL_SCANCODE_A) || Pressed(SDL_SCANCODE_D) || StickX() != 0.0f || JumpPressed() ||
           LightAttackPressed();
}

} // namespace PlayerInput
} // namespace Kiv
