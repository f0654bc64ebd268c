#pragma once
// The component that makes the object named "Player" a playable hero. Its first state machine
// holds every movement, attack, hurt, death, forced-move and prayer state; the second runs the
// flicker after a hurt. It owns the states' tuning values (copied into them when the machines are
// built), the timers and flags the states share, the probes they look at the world with, and the
// handlers of the hero's Spine, collision and death events; it also puts the hero at the respawn
// point after a death and shows the special-meter stage on the HUD.
//
// The states need the object's TransformComp, RigidBody, main collider and SpineSkeletonComp; a
// hero missing one of them is reported once and stands still. An Emitter is optional: the states
// play its sounds by number when it has them.
#include "engine/events/EngineEvents.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KivSpine
{
class TrackEntry;
}

namespace Kiv
{

class CollisionComp;
class Emitter;
class RigidBody;
class Sound;
class SpineSkeletonComp;
class TransformComp;

// The states the inspector offers to tune, by name and number.
extern const std::vector<std::pair<std::string, unsigned>> PlayerStateNames;

class PlayerSM : public SMComponent
{
    KIV_TYPE(PlayerSM, SMComponent, "Kiv::PlayerSM")
public:
    // The textures of the meter's five stages on the "ComboCounter" object.
    static constexpr const char* kStageTextures[5] = {
        "Resources/Sprites/HUD/Stage0.png", "Resources/Sprites/HUD/Stage1.png",
        "Resources/Sprites/HUD/Stage2.png", "Resources/Sprites/HUD/Stage3.png",
        "Resources/Sprites/HUD/Stage4.png"};
    static constexpr int kEndingMeter = 30;
    // A hit-stop that no attack state gives back is released after this long.
    static constexpr float kHitStopLimit = 0.15f;
    static constexpr float kGravityY = -5500.0f;
    // 30000 x 0.016 in single precision: the push of one frame of walking.
    static constexpr float kWalkPush = 480.00003f;

    // The parts of the object the states work through, looked up afresh for each use.
    struct Parts
    {
        TransformComp* transform = nullptr;
        RigidBody* body = nullptr;
        CollisionComp* collider = nullptr;
        SpineSkeletonComp* skeleton = nullptr;
        Emitter* emitter = nullptr; // optional

        bool Complete() const { return transform && body && collider && skeleton; }
    };

    PlayerSM();

    // Time scale back to 1, runtime fields reset, both machines built anew, handlers subscribed.
    void LogicInitialize() override;
    // Respawn placement, both machines, the shared timers, the invulnerability limit, the meter and
    // the HUD stage.
    void LogicUpdate() override;
    // The inspector: the protection and flicker times, then the tuning rows of one state, written
    // into the running state as they are edited.
    void Edit() override;

    // ---- event handlers (subscribed on the owner) ----
    // Animation completions that end states, and the hits of attack animations.
    void OnSpineHit(Kiv_SpineEvent& event);
    void OnDeathEvent(Kiv_DeathEvent& event);
    void OnSpineIgnored(Kiv_SpineEvent& event);
    // The prayer place: B pressed while grounded in contact with an object tagged "PrayPlace".
    void OnCollision(Kiv_CollisionEvent& event);
    // The footstep of the run animation.
    void OnSpineRunSound(Kiv_SpineEvent& event);
    // Swing and impact sounds of the attack animations.
    void OnSpineAttackSound(Kiv_SpineEvent& event);

    // ---- machines and states ----
    StateMachine* MainMachine() const { return mMachines.empty() ? nullptr : mMachines[0]; }
    StateMachine* FlickerMachine() const { return mMachines.size() < 2 ? nullptr : mMachines[1]; }
    State* GetState(const char* name) const;
    template <class T> T* GetState() const
    {
        StateMachine* machine = MainMachine();
        return machine ? machine->GetState<T>() : nullptr;
    }
    // Queues a state of the first machine by name (an unknown name queues nothing).
    void Queue(const char* name);
    void Queue(State* state);
    // The name of the first machine's current state (empty before the first update).
    std::string CurrentStateName() const;
    bool IsQueued(const char* name) const;

    // ---- the parts, the probes and the body ----
    // Refreshes the parts; false (after one printed line per component) when one is missing.
    bool RefreshParts();
    const Parts& GetParts() const { return mParts; }
    bool FacingLeft() const;
    void Face(bool left);
    void TurnAround();
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    void Push(const glm::vec3& acceleration);

    // Both feet over objects tagged "Floor" close below: resets the jump count and picks the idle
    // animation (0 on "Ground", 21 at an edge).
    bool IsGrounded();
    // An object tagged "Wall" right ahead along the facing.
    bool IsTouchingWall();
    // An object tagged "Floor" right beside the hero on side d (-1 left, +1 right).
    bool IsBlockedSideways(int d);
    // Pins the hero idle when a wall is right ahead (unless a jump or a fall is queued).
    void CheckIdleWallPin();
    // Dash, walking pushes, facing and the jump while walking, as in the air. u is the velocity
    // read before the call.
    void ApplyAirControl(const glm::vec3& u);
    // The dash ahead: stops and idles before a near wall or floor, else queues the dash.
    void DashOrStopAhead();

    // ---- animation and sound ----
    // Plays animation number n on a track of the skeleton; null without one.
    KivSpine::TrackEntry* PlayAnimation(std::size_t n, bool loop, std::size_t track = 0);
    // Makes sound n of the emitter current (not music) and returns it; null without one.
    Sound* SelectSound(unsigned n, bool music = false);
    // Plays sound n, at volume when given (paused when the sound says so); nothing without an
    // emitter holding sound n.
    void PlaySound(unsigned n, std::optional<float> volume = std::nullopt);
    // Plays the emitter's current sound.
    void PlayCurrentSound();

    // ---- attacks ----
    // A landed hit: freezes the game clock while the hit-stop is enabled; the timer restarts
    // either way.
    void StartHitStop();
    // Gives the time scale back once the hit-stop timer has passed the limit.
    void ReleaseHitStop(float after);
    // Queues the dash at once when it is pressed and the cooldown allows it.
    void DashCheck(State& caller);
    // Queues the ending attack when its input is given and the meter is full.
    void EndingCheck(bool keysPressedOnly);
    // A light attack from the ground: the queued combo state inside the combo window, else a new
    // combo once the cooldown allows it.
    void LightAttackFromGround();

    // ---- tuning values (serialised, in their saved order) ----
    Property<float> DashTimer{"DashTimer", mProps};
    Property<float> DashDistToWall{"DashDistToWall", mProps};
    Property<float> DashDistance{"DashDistance", mProps};
    Property<float> C1A1ET{"C1A1ET", mProps};
    Property<float> C1A1PET{"C1A1PET", mProps};
    Property<float> C1A1XImpulse{"C1A1XImpulse", mProps};
    Property<float> C1A1DistEnemy{"C1A1DistEnemy", mProps};
    Property<float> C1A1DistDropeable{"C1A1DistDropeable", mProps};
    Property<float> C1A1AnimTimer{"C1A1AnimTimer", mProps};
    Property<float> C1A2ET{"C1A2ET", mProps};
    Property<float> C1A2PET{"C1A2PET", mProps};
    Property<float> C1A2XImpulse{"C1A2XImpulse", mProps};
    Property<float> C1A2AnimTimer{"C1A2AnimTimer", mProps};
    Property<float> C1A3ET{"C1A3ET", mProps};
    Property<float> C1A3PET{"C1A3PET", mProps};
    Property<float> C1A3XImpulse{"C1A3XImpulse", mProps};
    Property<float> C1A3AnimTimer{"C1A3AnimTimer", mProps};
    Property<float> PJYForce{"PJYForce", mProps};
    Property<float> PJMinSpeed{"PJMinSpeed", mProps};
    Property<float> PJXDrag{"PJXDrag", mProps};
    Property<float> PJDownSpeed{"PJDownSpeed", mProps};
    Property<float> SJYForce{"SJYForce", mProps};
    Property<float> SJMaxSpeed{"SJMaxSpeed", mProps};
    Property<float> SJSpeedOnAir{"SJSpeedOnAir", mProps};
    Property<float> SJMinSpeed{"SJMinSpeed", mProps};
    Property<float> SJXDrag{"SJXDrag", mProps};
    Property<float> SJDownSpeed{"SJDownSpeed", mProps};
    Property<float> WJDragEffect{"WJDragEffect", mProps};
    Property<float> WJXOutOfWall{"WJXOutOfWall", mProps};
    Property<float> WJYOutOfWall{"WJYOutOfWall", mProps};
    Property<float> WJOutOfWallImpulse{"WJOutOfWallImpulse", mProps};
    Property<float> WJTimer{"WJTimer", mProps};
    Property<float> PMXMinVel{"PMXMinVel", mProps};
    Property<float> PMXVel{"PMXVel", mProps};
    Property<float> PMMinSpeed{"PMMinSpeed", mProps};
    Property<float> PMXDrag{"PMXDrag", mProps};
    // Overwritten with 10 when the component initialises: a stored value never takes effect.
    Property<int> Damage_dealt{"Damage_dealt", mProps};
    Property<float> Invincibility_goes_until_this_time{"Invincibility_goes_until_this_time", mProps};
    Property<double> transparency_period{"transparency_period", mProps};

    // ---- shared runtime fields (read and written by the states and by Health) ----
    bool hitStopEnabled = true;
    int jumpCount = 0;
    float combo1Cooldown = 0.0f;
    float combo2Cooldown = 0.0f;
    float dashCooldown = 0.0f;
    // Health::TakeDamage leaves the hero alone while either is set.
    bool invulnerable = false;
    bool postHurt = false;
    bool airAttackAllowed = true;
    float invulnerabilityTimer = 0.0f;
    float hitStopTimer = 0.0f;
    float comboWindowTimer = 1.0f;
    State* queuedComboState = nullptr;
    int specialMeter = 0;
    std::size_t idleAnimation = 0;
    int editorStateSelection = 0;

private:
    void BuildMainMachine();
    void BuildFlickerMachine();
    void SubscribeHandlers();
    void PlaceAtRespawnPoint();
    void AdvanceTimers();
    void ClearInvulnerabilityAtLimit();
    void ShowMeterStage();
    void ReportMissingParts();
    void EditSelectedState();
    void EditLaterComboHit(bool second);

    Parts mParts;
    bool mbReportedMissingParts = false;
    // Set while a hit-stop holds the clock at 0, so only a hit-stop is released.
    bool mbHitStopHolding = false;
};

} // namespace Kiv
