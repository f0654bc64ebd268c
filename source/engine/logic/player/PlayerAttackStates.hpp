#pragma once
// The hero's attack states: the light combo (four opening hits, then two more) with its turn
// between hits, the charged attack and its release, the two air attacks, the smash down and the
// ending attack on a full meter. They play their animations, push the body and chain into each
// other; the hits land from the animations' "Hit" events (PlayerSM::OnSpineHit).
#include "engine/logic/player/PlayerState.hpp"

#include <cstddef>

namespace Kiv
{

// Values the light-combo states take from the combo's tuning properties.
struct ComboTuning
{
    float XImpulse = 0.0f;
    float DistEnemy = 0.0f;     // kept for the inspector
    float DistDropeable = 0.0f; // kept for the inspector
    float AnimTimer = 0.0f;     // time scale of the attack animation
};

// The four opening hits of the light combo share their behaviour; each knows the hit that follows
// it, its animation and its sound.
class LightComboOpening : public PlayerState
{
    KIV_TYPE(LightComboOpening, PlayerState, "Kiv::LightComboOpening")
public:
    LightComboOpening(PlayerSM& player, std::string name, float minimumDuration, const char* nextState,
                      std::size_t animation, bool keysPressedOnly);
    void Enter() override;
    void Update() override;
    void Exit() override;

    ComboTuning tuning;
    bool wantsLeft = false;
    float heldTime = 0.0f;

protected:
    virtual void PlayEnterSound() {}

private:
    const char* mNextState;
    std::size_t mAnimation;
    bool mbKeysPressedOnly;
};

class Combo1Attack1 : public LightComboOpening
{
    KIV_TYPE(Combo1Attack1, LightComboOpening, "Kiv::Combo1Attack1")
public:
    Combo1Attack1(PlayerSM& player, float minimumDuration)
        : LightComboOpening(player, "Combo1Attack1", minimumDuration, "Combo1Attack1N2", 3, true)
    {
    }
};

class Combo1Attack1N2 : public LightComboOpening
{
    KIV_TYPE(Combo1Attack1N2, LightComboOpening, "Kiv::Combo1Attack1N2")
public:
    Combo1Attack1N2(PlayerSM& player, float minimumDuration)
        : LightComboOpening(player, "Combo1Attack1N2", minimumDuration, "Combo1Attack1N3", 28, true)
    {
    }

protected:
    void PlayEnterSound() override;
};

class Combo1Attack1N3 : public LightComboOpening
{
    KIV_TYPE(Combo1Attack1N3, LightComboOpening, "Kiv::Combo1Attack1N3")
public:
    Combo1Attack1N3(PlayerSM& player, float minimumDuration)
        : LightComboOpening(player, "Combo1Attack1N3", minimumDuration, "Combo1Attack1N4", 3, false)
    {
    }
};

class Combo1Attack1N4 : public LightComboOpening
{
    KIV_TYPE(Combo1Attack1N4, LightComboOpening, "Kiv::Combo1Attack1N4")
public:
    Combo1Attack1N4(PlayerSM& player, float minimumDuration)
        : LightComboOpening(player, "Combo1Attack1N4", minimumDuration, "Combo1Attack2", 28, false)
    {
    }

protected:
    void PlayEnterSound() override;
};

class Combo1Attack2 : public PlayerState
{
    KIV_TYPE(Combo1Attack2, PlayerState, "Kiv::Combo1Attack2")
public:
    Combo1Attack2(PlayerSM& player, float minimumDuration)
        : PlayerState(player, "Combo1Attack2", minimumDuration)
    {
    }
    void Enter() override;
    void Update() override;
    void Exit() override;

    float XImpulse = 0.0f;
    float AnimTimer = 0.0f;
};

class Combo1Attack3 : public PlayerState
{
    KIV_TYPE(Combo1Attack3, PlayerState, "Kiv::Combo1Attack3")
public:
    Combo1Attack3(PlayerSM& player, float minimumDuration)
        : PlayerState(player, "Combo1Attack3", minimumDuration)
    {
    }
    void Enter() override;
    void Update() override;
    void Exit() override;

    float XImpulse = 0.0f;
    float AnimTimer = 0.0f;
};

// The turn between two light hits; the hero goes on with the continuation once turned.
class ChangeDirection : public PlayerState
{
    KIV_TYPE(ChangeDirection, PlayerState, "Kiv::ChangeDirection")
public:
    explicit ChangeDirection(PlayerSM& player) : PlayerState(player, "ChangeDirection", 0.25f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    State* continuation = nullptr;
};

class Combo2Attack2 : public PlayerState
{
    KIV_TYPE(Combo2Attack2, PlayerState, "Kiv::Combo2Attack2")
public:
    static constexpr float kFullCharge = 1.5f;

    explicit Combo2Attack2(PlayerSM& player) : PlayerState(player, "Combo2Attack2", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    float chargeTime = 0.0f;
};

class Combo2Attack2Release : public PlayerState
{
    KIV_TYPE(Combo2Attack2Release, PlayerState, "Kiv::Combo2Attack2Release")
public:
    explicit Combo2Attack2Release(PlayerSM& player) : PlayerState(player, "Combo2Attack2Release", 0.85f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    float chargeTime = 0.0f;
};

class AttackOnAir : public PlayerState
{
    KIV_TYPE(AttackOnAir, PlayerState, "Kiv::AttackOnAir")
public:
    explicit AttackOnAir(PlayerSM& player) : PlayerState(player, "AttackOnAir", 0.3f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;
};

class AttackOnAir2 : public PlayerState
{
    KIV_TYPE(AttackOnAir2, PlayerState, "Kiv::AttackOnAir2")
public:
    explicit AttackOnAir2(PlayerSM& player) : PlayerState(player, "AttackOnAir2", 0.35f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;
};

class SmashDown : public PlayerState
{
    KIV_TYPE(SmashDown, PlayerState, "Kiv::SmashDown")
public:
    explicit SmashDown(PlayerSM& player) : PlayerState(player, "SmashDown", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    bool landed = false;
    KivSpine::TrackEntry* entry = nullptr;
};

class EndingAttack : public PlayerState
{
    KIV_TYPE(EndingAttack, PlayerState, "Kiv::EndingAttack")
public:
    explicit EndingAttack(PlayerSM& player) : PlayerState(player, "EndingAttack", 3.5f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;
};

} // namespace Kiv
