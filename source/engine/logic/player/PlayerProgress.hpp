#pragma once
// What the hero carries from scene to scene for the whole run (reset only by program start): its
// health, its special meter and the note that a death asked for the next scene to place it at the
// respawn point. The hit-effect flag that shows the hero's "MC_FX" slot is SpineFxSlotVisible.
namespace Kiv
{

namespace PlayerProgress
{
constexpr int kMaxHealth = 200;
constexpr int kStartMeter = 30;

// The hero's health between scenes: its Health takes it when it initialises (0 or less becomes
// kMaxHealth), every damage to the hero lowers it, prayer raises it.
inline int health = kMaxHealth;
// The special meter: copied into PlayerSM when it initialises and back every update.
inline int specialMeter = kStartMeter;
// Set by the death state; the next PlayerSM moves the hero to the respawn point and clears it.
inline bool respawnPending = false;
} // namespace PlayerProgress

} // namespace Kiv
