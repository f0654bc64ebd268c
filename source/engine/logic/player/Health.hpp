#pragma once
// The health of the hero and of every enemy, and the one way damage is dealt: an attacker finds
// the victim's Health and calls TakeDamage. That routine protects the hero while it is
// invulnerable, rumbles the controller, throws an enemy's hit particles towards the hero, lowers
// the health and chooses between the "Hurt" and "Death" states of the victim's first state
// machine. Enemy families with rules of their own (a red flash, attacks that cannot be
// interrupted, a boss without a hurt state) add them through the damage-family registry
// (DamageFamilies.hpp) without touching this routine.
//
// The hero's health also lives in PlayerProgress::health, so it survives scene changes.
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <cstdint>

namespace Kiv
{

class Health : public LogicComp
{
    KIV_TYPE(Health, LogicComp, "Kiv::Health")
public:
    static constexpr int kDefaultHealth = 100;

    Health();

    // The hero takes the cross-scene health (0 or less: full); an enemy remembers the hero.
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Deals damage. Amounts are whole points; a negative amount deals none and one beyond the
    // range of int deals as much as an int holds, and the health saturates at the range of int
    // instead of wrapping.
    void TakeDamage(std::int64_t amount);

    // The hero as this enemy knows it (null on the hero itself, or when the scene has none).
    GameObject* GetPlayer() const { return mPlayer.Get(); }

    Property<int> Health_creature{"Health_creature", mProps};

private:
    // Finds the hero again when it is not known (or gone).
    GameObject* ResolvePlayer();
    void ThrowHitParticles(const GameObject& player);

    ObjectRef mPlayer;
};

// Refills the cross-scene hero health when its scene initialises. The scene must list it before
// the hero for the hero to start at full health.
class ResetHealth : public LogicComp
{
    KIV_TYPE(ResetHealth, LogicComp, "Kiv::ResetHealth")
public:
    void LogicInitialize() override;
};

// Subtracts with saturation at the range of int.
int SaturatingSubtract(int value, std::int64_t amount);

} // namespace Kiv
