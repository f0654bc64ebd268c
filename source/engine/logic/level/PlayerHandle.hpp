#pragma once
// What the level's transitions and cinematics do to the hero: take its control away and give it
// back. Each step touches only the parts the player object has (its PlayerSM, body, skeleton).
#include <glm/vec3.hpp>

namespace Kiv
{

class GameObject;

namespace PlayerHandle
{
// Switches the hero's own control (its PlayerSM) off or on.
void SetControlled(GameObject& player, bool controlled);
// For a cinematic: stops the body, queues the idle state, plays the idle pose the hero uses now,
// looping, and takes the control away.
void StopAndIdle(GameObject& player);
// For a door: takes the control away, lets the current animation play out and hold its last frame,
// and hangs the body in place (no gravity, no velocity).
void HangInPlace(GameObject& player);
// The scripted entry moves of an arrival: a walk to a point over a time, or a jump in (an arc of
// the height and length that ends at its top). Each is queued as the hero's next and initial
// state; false (nothing done) when the hero has no such state.
bool StartEntryWalk(GameObject& player, const glm::vec3& target, double seconds);
bool StartEntryJump(GameObject& player, double height, double distance, double seconds, bool toTheRight);
} // namespace PlayerHandle

} // namespace Kiv
