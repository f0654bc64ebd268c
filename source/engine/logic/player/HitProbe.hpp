#pragma once
// The hits of the hero's attacks, struck when an attack animation reaches its "Hit/Hit" event
// (PlayerSM::OnSpineHit): a ray along the hero's facing, or both ways for the charged release,
// finds what is in reach, nearest first. Creatures tagged "Enemy" (and, for the one-sided hits,
// "Mavka") are pushed away and damaged through Health::TakeDamage; each one with health fills the
// special meter, freezes the clock for a moment (the hit-stop) and sends a HitLandedEvent to the
// hero. A "DropeableContainer" in reach drops its item, a "Door" in reach is struck.
#include <string>

namespace Kiv
{

class PlayerSM;

namespace HitProbe
{
// Reach of the final blow and of every other one-sided hit.
constexpr float kFinalBlowReach = 500.0f;
constexpr float kReach = 300.0f;
// The charged release strikes creatures this close; other things this far stop its walk.
constexpr float kChargedReach = 450.0f;
constexpr float kChargedStop = 300.0f;
// The push given to every creature struck.
constexpr float kKnockback = 10000.0f;

// The animations whose "Hit/Hit" is a one-sided hit.
bool IsOneSidedAttack(const std::string& animation);
// The hit along the facing; the final blow ("19_FInal_woof") reaches farther and deals three
// times the damage, without filling the meter or stopping the clock.
void OneSided(PlayerSM& player, const std::string& animation);
// The charged release's hit both ways: `charge` seconds of charge multiply the damage to the right.
void Charged(PlayerSM& player, float charge);
} // namespace HitProbe

} // namespace Kiv
