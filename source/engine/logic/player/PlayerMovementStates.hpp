#pragma once
// The states that move the hero: running and standing, the jump and the double jump, falling and
// landing, sticking to and sliding down walls and jumping off them, and the dash. They push the
// RigidBody, play the skeleton's animations by number, face the hero with the skeleton's flip
// (set = left) and play the emitter's sounds by number.
#include "engine/logic/player/PlayerState.hpp"

#include <glm/vec3.hpp>

namespace Kiv
{

class PlayerMovement : public PlayerState
{
    KIV_TYPE(PlayerMovement, PlayerState, "Kiv::PlayerMovement")
public:
    explicit PlayerMovement(PlayerSM& player) : PlayerState(player, "PlayerMovement", 0.0f) {}
    void Enter() override;
    void Update() override;

    float PMXMinVel = 0.0f;
    float PMXVel = 0.0f;
    float PMMinSpeed = 0.0f;
    float PMXDrag = 0.0f;
    bool grounded = false;
};

class PlayerIdle : public PlayerState
{
    KIV_TYPE(PlayerIdle, PlayerState, "Kiv::PlayerIdle")
public:
    explicit PlayerIdle(PlayerSM& player) : PlayerState(player, "PlayerIdle", 0.0f) {}
    void Enter() override;
    void Update() override;
};

class PlayerJump : public PlayerState
{
    KIV_TYPE(PlayerJump, PlayerState, "Kiv::PlayerJump")
public:
    explicit PlayerJump(PlayerSM& player) : PlayerState(player, "PlayerJump", 0.0f) {}
    void Enter() override;
    void Update() override;

    float PJYForce = 0.0f;
    float PJMinSpeed = 0.0f;
    float PJXDrag = 0.0f;
    float PJDownSpeed = 0.0f;
};

class SecondJump : public PlayerState
{
    KIV_TYPE(SecondJump, PlayerState, "Kiv::SecondJump")
public:
    explicit SecondJump(PlayerSM& player) : PlayerState(player, "SecondJump", 0.0f) {}
    void Enter() override;
    void Update() override;

    float SJYForce = 0.0f;
    // Kept for the inspector; the double jump applies no drag.
    float SJMaxSpeed = 0.0f;
    float SJSpeedOnAir = 0.0f;
    float SJMinSpeed = 0.0f;
    float SJXDrag = 0.0f;
    float SJDownSpeed = 0.0f;
};

class Air : public PlayerState
{
    KIV_TYPE(Air, PlayerState, "Kiv::Air")
public:
    explicit Air(PlayerSM& player) : PlayerState(player, "Air", 0.0f) {}
    void Enter() override;
    void Update() override;
};

class Landing : public PlayerState
{
    KIV_TYPE(Landing, PlayerState, "Kiv::Landing")
public:
    explicit Landing(PlayerSM& player) : PlayerState(player, "Landing", 0.1f) {}
    void Enter() override;
};

class WallJump : public PlayerState
{
    KIV_TYPE(WallJump, PlayerState, "Kiv::WallJump")
public:
    static constexpr unsigned kSlideSound = 11;

    explicit WallJump(PlayerSM& player) : PlayerState(player, "WallJump", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    float WJDragEffect = 0.0f;
    float WJXOutOfWall = 0.0f;
    float WJYOutOfWall = 0.0f;
    float WJOutOfWallImpulse = 0.0f;
    float WJTimer = 0.0f;
    // Seconds left sticking before the slide starts.
    float stickCountdown = 0.0f;

private:
    void SetSlideSoundPaused(bool paused);
    // Stays while a wall is close ahead; true when the update should end there.
    bool StaysOnWall();
};

class WallJumpAir : public PlayerState
{
    KIV_TYPE(WallJumpAir, PlayerState, "Kiv::WallJumpAir")
public:
    explicit WallJumpAir(PlayerSM& player) : PlayerState(player, "WallJumpAir", 0.0f) {}
    void Enter() override;
    void Update() override;
};

class PlayerDash : public PlayerState
{
    KIV_TYPE(PlayerDash, PlayerState, "Kiv::PlayerDash")
public:
    // A dash over a pit goes on after its time until a floor shows below, but no longer than this.
    static constexpr float kOverrunLimit = 0.5f;

    explicit PlayerDash(PlayerSM& player) : PlayerState(player, "PlayerDash", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    float elapsed = 0.0f;
    glm::vec3 start{0.0f};
    glm::vec3 target{0.0f};
    float DashTimer = 0.0f;
    // Kept for the inspector; the dash does not read it.
    float DashDistToWall = 0.0f;
    float DashDistance = 0.0f;

private:
    bool NearObstacleAhead() const;
    void Finish();
};

} // namespace Kiv
