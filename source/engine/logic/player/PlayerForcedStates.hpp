#pragma once
// The states that take the hero out of the player's hands: the short hurt, the flicker that shows
// the protection after it (the only state of the second machine), the death with its fade and
// respawn, the scripted walk ("Lerp") and jump ("Parabola") that level transitions start, and the
// prayer at a shrine that refills health.
#include "engine/logic/player/PlayerState.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

class PlayerHurt : public PlayerState
{
    KIV_TYPE(PlayerHurt, PlayerState, "Kiv::PlayerHurt")
public:
    explicit PlayerHurt(PlayerSM& player) : PlayerState(player, "Hurt", 0.35f) {}
    void Enter() override;
};

// Fades the skeleton out and in again, period by period, while the post-hurt protection lasts.
class PlayerFlickering : public PlayerState
{
    KIV_TYPE(PlayerFlickering, PlayerState, "Kiv::PlayerFlickering")
public:
    PlayerFlickering(PlayerSM& player, double periodSeconds)
        : PlayerState(player, "PlayerFlickering", 0.0f), period(periodSeconds)
    {
    }
    void Enter() override;
    void Update() override;

    double elapsed = 0.0;
    double period;
};

class PlayerDeath : public PlayerState
{
    KIV_TYPE(PlayerDeath, PlayerState, "Kiv::PlayerDeath")
public:
    static constexpr float kCountdown = 2.5f;
    static constexpr float kFadeSeconds = 5.5f;

    explicit PlayerDeath(PlayerSM& player) : PlayerState(player, "Death", 0.0f) {}
    void Enter() override;
    void Update() override;

    float countdown = 0.0f;

private:
    void RestartMusic();
    // Asks for the respawn scene; while the hero is still here a frame later that scene did not
    // load, so "tutorial" and then the current scene are asked for instead.
    void RequestRespawnScene();

    int mAttempt = 0;
};

// Walks the hero in a straight line to a target over a duration, collider off.
class PlayerForcedLerp : public PlayerState
{
    KIV_TYPE(PlayerForcedLerp, PlayerState, "Kiv::PlayerForcedLerp")
public:
    explicit PlayerForcedLerp(PlayerSM& player) : PlayerState(player, "Lerp", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    glm::vec3 target{0.0f};
    glm::vec3 start{0.0f};
    double duration = 0.0;
    // Not reset on entry: every scene builds the machine anew and uses the entry move once.
    double elapsed = 0.0;
    int frameCounter = 0;
};

// Jumps the hero along a parabola: up to the apex at half the duration, ending there or where it
// lands, then hands over to "Air".
class PlayerForcedParabola : public PlayerState
{
    KIV_TYPE(PlayerForcedParabola, PlayerState, "Kiv::PlayerForcedParabola")
public:
    explicit PlayerForcedParabola(PlayerSM& player) : PlayerState(player, "Parabola", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    glm::vec3 start{0.0f};
    double height = 0.0;
    double distance = 0.0;
    double elapsed = 0.0;
    double duration = 0.0;
    double apexX = 0.0;
    bool movesRight = true;
    bool endsAtTheTop = true;
};

class PlayerPray : public PlayerState
{
    KIV_TYPE(PlayerPray, PlayerState, "Kiv::PlayerPray")
public:
    static constexpr unsigned kPrayerMusic = 7;
    static constexpr unsigned kPrayerChime = 8;

    explicit PlayerPray(PlayerSM& player) : PlayerState(player, "Praying", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    // The state the hero goes on with once "21_Meditate_end" completes.
    std::string returnState;
    bool leaving = false;

private:
    void Heal();
};

} // namespace Kiv
