/*
 * Drives the hero by frame and by event. Initialising resets the shared fields, rebuilds two state
 * machines from the tuning properties and subscribes the handlers. An update then looks up the
 * object's parts, lets the states run, advances the timers they compare against and copies the
 * special meter to PlayerProgress. States and handlers meet through the queued state, the
 * cooldowns and the cached parts, so RefreshParts has to succeed before the probes or body helpers
 * give a meaningful answer. The inspector half writes edits into both the property and the running
 * state, because the states work on copies.
 */
#include "engine/logic/player/PlayerSM.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/PlayerAttackStates.hpp"
#include "engine/logic/player/PlayerForcedStates.hpp"
#include "engine/logic/player/PlayerInput.hpp"
#include "engine/logic/player/PlayerMovementStates.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/RigidBody.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <iostream>

namespace Kiv
{

// The numbers are the case labels in EditSelectedState, so an entry added or renumbered here needs
// the matching case there. The texts are inspector labels, not the names that Queue and GetState
// look up.
const std::vector<std::pair<std::string, unsigned>> PlayerStateNames = {
    {"Player Movement", 0},         {"Player Jump", 1},
    {"Player Second Jump", 2},      {"Player Wall Jump", 3},
    {"Player Combo 1 Attack 1", 4}, {"Player Combo 1 Attack 2", 5},
    {"Player Combo 1 Attack 3", 6}, {"Player Dash", 7}};

namespace
{
// The dash ray starts inside the hero's own collider and skips objects of this name, so that the
// hero does not count as its own obstacle.
constexpr const char* kPlayerName = "Player";

// Returns a reference, so the fallback has to be static: a local string would be gone before the
// caller compares it. An event without a track entry or animation gets that fallback instead of a
// null dereference.
const std::string& AnimationName(const Kiv_SpineEvent& event)
{
    static const std::string none;
    if (!event.entry || !event.entry->getAnimation()) return none;
    return event.entry->getAnimation()->getName();
}

// Both the event type and the animation name have to match, since the handlers also receive
// starts, ends and user events of the same animation.
bool IsComplete(const Kiv_SpineEvent& event, const char* animation)
{
    return event.eventType == static_cast<int>(KivSpine::EventType::Complete) &&
           AnimationName(event) == animation;
}

// The null test on spineEvent belongs to the check: UserEventName dereferences that pointer
// without testing it again.
bool IsUserEvent(const Kiv_SpineEvent& event)
{
    return event.eventType == static_cast<int>(KivSpine::EventType::Event) && event.spineEvent;
}

// Precondition: IsUserEvent has returned true for this event. The reference points into Spine's
// event data, so it is for use while the event is being handled.
const std::string& UserEventName(const Kiv_SpineEvent& event)
{
    return event.spineEvent->getData().getName();
}

// The collider a ray found on an object: its main one, else its first.
const CollisionComp* ColliderOf(const GameObject& object)
{
    // The result may still be null when neither lookup finds a collider; DashOrStopAhead tests for
    // that before it measures any distance.
    if (const CollisionComp* main = object.GetMainCollider()) return main;
    return static_cast<const CollisionComp*>(object.GetComponentDerivedFrom<CollisionComp>());
}

bool IsWallOrFloor(const GameObject& object)
{
    return object.HasTag("Wall") || object.HasTag("Floor");
}
} // namespace

// These values stand until something else writes the properties. The remaining tuning values get
// no default here.
PlayerSM::PlayerSM()
{
    Damage_dealt.value = 0;
    Invincibility_goes_until_this_time.value = 2.0f;
    transparency_period.value = 0.5;
}

// ---------------------------------------------------------------------------------------------
// Building the machines

void PlayerSM::LogicInitialize()
{
    // The clock is shared through a singleton, so a scale of 0 left by a hit-stop would otherwise
    // outlive the scene and leave the new hero frozen.
    FrameRateController::Instance()->timeScale = 1.0;
    jumpCount = 0;
    // Cooldowns count up from 0 and are compared with a minimum, so starting at 0 means not ready
    // yet: a dash is refused for the first 0.75 s by DashCheck and for the first 1 s by
    // ApplyAirControl.
    combo1Cooldown = combo2Cooldown = dashCooldown = 0.0f;
    invulnerabilityTimer = hitStopTimer = 0.0f;
    invulnerable = postHurt = false;
    specialMeter = PlayerProgress::specialMeter;
    // Starts beyond the 0.34 s combo window. From 0, an early light attack would queue
    // queuedComboState, which is null at this point, instead of opening a new combo.
    comboWindowTimer = 1.0f;
    queuedComboState = nullptr;
    airAttackAllowed = hitStopEnabled = true;
    idleAnimation = 0;
    mbHitStopHolding = false;
    mbReportedMissingParts = false;
    Damage_dealt.value = 10;
    // The list holds raw pointers that this component owns, so the machines of an earlier
    // initialisation are deleted before the list is emptied. State pointers taken from them are
    // dead afterwards, which is why queuedComboState is cleared as well.
    for (StateMachine* machine : mMachines)
        delete machine;
    mMachines.clear();
    // The order is fixed: MainMachine returns entry 0 and FlickerMachine entry 1, so building the
    // flicker first would send every Queue call to the wrong machine.
    BuildMainMachine();
    BuildFlickerMachine();
    SubscribeHandlers();
    editorStateSelection = 0;
}

// Creates the states, copies the tuning values into them and hands them to the first machine. The
// copies are taken once, so a later change to a property reaches a running state through Edit or
// through a new initialisation.
void PlayerSM::BuildMainMachine()
{
    StateMachine* machine = AddStateMachine(new StateMachine(mOwner));
    if (!machine) return;
    auto* running = new PlayerMovement(*this);
    running->PMXMinVel = PMXMinVel.value;
    running->PMXVel = PMXVel.value;
    running->PMMinSpeed = PMMinSpeed.value;
    running->PMXDrag = PMXDrag.value;
    machine->AddState(running);

    auto* jump = new PlayerJump(*this);
    jump->PJYForce = PJYForce.value;
    jump->PJMinSpeed = PJMinSpeed.value;
    jump->PJXDrag = PJXDrag.value;
    jump->PJDownSpeed = PJDownSpeed.value;
    machine->AddState(jump);

    auto* second = new SecondJump(*this);
    second->SJYForce = SJYForce.value;
    second->SJMaxSpeed = SJMaxSpeed.value;
    second->SJSpeedOnAir = SJSpeedOnAir.value;
    second->SJMinSpeed = SJMinSpeed.value;
    second->SJXDrag = SJXDrag.value;
    second->SJDownSpeed = SJDownSpeed.value;
    machine->AddState(second);

    auto* wall = new WallJump(*this);
    wall->WJDragEffect = WJDragEffect.value;
    wall->WJXOutOfWall = WJXOutOfWall.value;
    wall->WJYOutOfWall = WJYOutOfWall.value;
    wall->WJOutOfWallImpulse = WJOutOfWallImpulse.value;
    wall->WJTimer = WJTimer.value;
    machine->AddState(wall);

    auto* dash = new PlayerDash(*this);
    dash->DashTimer = DashTimer.value;
    dash->DashDistToWall = DashDistToWall.value;
    dash->DashDistance = DashDistance.value;
    machine->AddState(dash);

    // The four opening hits share this tuning at build time, but each stores its own copy; an edit
    // made later to the first one does not spread to the other three.
    const ComboTuning opening{C1A1XImpulse.value, C1A1DistEnemy.value, C1A1DistDropeable.value,
                              C1A1AnimTimer.value};
    LightComboOpening* openings[] = {
        new Combo1Attack1(*this, C1A1PET.value), new Combo1Attack1N2(*this, C1A1PET.value),
        new Combo1Attack1N3(*this, C1A1PET.value), new Combo1Attack1N4(*this, C1A1PET.value)};
    for (LightComboOpening* each : openings)
    {
        // The exit time has already gone in through the constructor; the impulse, distances and
        // animation multiplier follow here, before the machine receives the state.
        each->tuning = opening;
        machine->AddState(each);
    }
    auto* second_hit = new Combo1Attack2(*this, C1A2PET.value);
    second_hit->XImpulse = C1A2XImpulse.value;
    second_hit->AnimTimer = C1A2AnimTimer.value;
    machine->AddState(second_hit);
    auto* third_hit = new Combo1Attack3(*this, C1A3PET.value);
    third_hit->XImpulse = C1A3XImpulse.value;
    third_hit->AnimTimer = C1A3AnimTimer.value;
    machine->AddState(third_hit);

    machine->AddState(new Combo2Attack2(*this));
    machine->AddState(new Combo2Attack2Release(*this));
    machine->AddState(new AttackOnAir(*this));
    machine->AddState(new PlayerIdle(*this));
    machine->AddState(new PlayerHurt(*this));
    machine->AddState(new Air(*this));
    machine->AddState(new WallJumpAir(*this));
    machine->AddState(new Landing(*this));
    machine->AddState(new PlayerForcedLerp(*this));
    machine->AddState(new PlayerDeath(*this));
    machine->AddState(new PlayerPray(*this));
    machine->AddState(new ChangeDirection(*this));
    machine->AddState(new EndingAttack(*this));
    machine->AddState(new PlayerForcedParabola(*this));
    machine->AddState(new SmashDown(*this));
    machine->AddState(new AttackOnAir2(*this));
    machine->SetInitialState("PlayerMovement");
}

// The flicker has a machine of its own so that it can run alongside whatever state the main
// machine is in. Its period is a copy, which Edit refreshes separately.
void PlayerSM::BuildFlickerMachine()
{
    StateMachine* machine = AddStateMachine(new StateMachine(mOwner));
    if (!machine) return;
    machine->AddState(new PlayerFlickering(*this, transparency_period.value));
    machine->SetInitialState("PlayerFlickering");
}

// Four of these handlers take Kiv_SpineEvent, so one Spine event reaches all four and each has to
// filter by event type and animation name itself.
void PlayerSM::SubscribeHandlers()
{
    if (!mOwner) return;
    mOwner->AddListener(this, &PlayerSM::OnSpineHit);
    mOwner->AddListener(this, &PlayerSM::OnDeathEvent);
    mOwner->AddListener(this, &PlayerSM::OnSpineIgnored);
    mOwner->AddListener(this, &PlayerSM::OnCollision);
    mOwner->AddListener(this, &PlayerSM::OnSpineRunSound);
    mOwner->AddListener(this, &PlayerSM::OnSpineAttackSound);
}

// ---------------------------------------------------------------------------------------------
// The frame

void PlayerSM::LogicUpdate()
{
    // A hero lacking a required part skips the whole frame: no state runs, no timer advances and
    // the meter is not saved.
    if (!RefreshParts()) return;
    // Done before the states run, so that their probes and movement in this frame already start
    // from the respawn point.
    if (PlayerProgress::respawnPending) PlaceAtRespawnPoint();
    SMComponent::LogicUpdate();
    // A state may have led to the hero's destruction during the update. The frame ends here in
    // that case, so the timers, meter and HUD are left as they were.
    if (IsBeingDestroyed()) return;
    AdvanceTimers();
    // Needs the timers advanced first. StartHitStop sets its timer to 0.05 and the limit is 0.15,
    // so this fallback restores the clock after a little more than 0.1 s of real time.
    if (mbHitStopHolding) ReleaseHitStop(kHitStopLimit);
    ClearInvulnerabilityAtLimit();
    // Comes after the states, so that meter gained or spent in this frame is what the next scene's
    // hero starts with.
    PlayerProgress::specialMeter = specialMeter;
    ShowMeterStage();
}

// The current position is the starting value handed to the read, so the hero stays where it is if
// the read leaves it unchanged. Clearing the flag keeps the hero from being pulled back in the
// next frame. The transform is dereferenced unchecked, which relies on RefreshParts having
// succeeded.
void PlayerSM::PlaceAtRespawnPoint()
{
    std::string scene;
    glm::vec3 position = mParts.transform->Local().position;
    ReadRespawnPoint(scene, position);
    mParts.transform->Local().position = position;
    PlayerProgress::respawnPending = false;
}

// The timers only add up; whoever uses one resets it. Five follow the scaled clock and so stand
// still during a hit-stop, which keeps a freeze from eating into cooldowns or protection.
void PlayerSM::AdvanceTimers()
{
    const FrameRateController* clock = FrameRateController::Instance();
    const float scaled = static_cast<float>(clock->ScaledFrameTime());
    dashCooldown += scaled;
    combo1Cooldown += scaled;
    combo2Cooldown += scaled;
    invulnerabilityTimer += scaled;
    comboWindowTimer += scaled;
    // Takes the unscaled frame time: with the scale at 0, a scaled timer would not move and the
    // hit-stop could not end.
    hitStopTimer += static_cast<float>(clock->frameTime);
}

// Drops both protection flags once the timer reaches the limit, and again in every later frame. A
// state that sets invulnerable without restarting invulnerabilityTimer therefore loses it in the
// same update if the limit has already passed.
void PlayerSM::ClearInvulnerabilityAtLimit()
{
    if (invulnerabilityTimer < Invincibility_goes_until_this_time.value) return;
    const std::string state = CurrentStateName();
    // These three states keep their protection past the limit. With a limit of 2 s and a dash
    // running at 2.1 s the flags stay, and they fall in the first update that ends in another
    // state.
    if (state == "PlayerDash" || state == "Combo2Attack2Release" || state == "EndingAttack") return;
    invulnerable = false;
    postHurt = false;
}

// Looks the HUD object up by name in each frame, so a scene without a "ComboCounter" or without a
// Sprite on it simply shows no meter; the meter value itself is unaffected.
void PlayerSM::ShowMeterStage()
{
    GameObject* counter = Scene::Instance()->FindObject("ComboCounter");
    auto* sprite = counter ? counter->GetComponent<Sprite>() : nullptr;
    if (!sprite) return;
    const int m = specialMeter;
    // The steps are below 1, 1 to 9, 10 to 19, 20 to 29, and 30 or more. A meter of 9 gives stage
    // 1 and 10 gives stage 2. The last step equals kEndingMeter, so stage 4 appears exactly when
    // EndingCheck would accept the meter.
    const int stage = m < 1 ? 0 : m < 10 ? 1 : m < 20 ? 2 : m < 30 ? 3 : 4;
    // The same picture is kept, not looked up again.
    if (sprite->mFilename.value != kStageTextures[stage]) sprite->SetTextureName(kStageTextures[stage]);
}

// ---------------------------------------------------------------------------------------------
// Parts

bool PlayerSM::RefreshParts()
{
    // Cleared first so that no pointer to a component removed since the last lookup survives an
    // early return.
    mParts = Parts{};
    if (!mOwner) return false;
    mParts.transform = mOwner->GetComponent<TransformComp>();
    mParts.body = mOwner->GetComponent<RigidBody>();
    mParts.collider = mOwner->GetMainCollider();
    mParts.skeleton = mOwner->GetComponent<SpineSkeletonComp>();
    mParts.emitter = mOwner->GetComponent<Emitter>();
    if (mParts.Complete()) return true;
    ReportMissingParts();
    return false;
}

// RefreshParts runs several times per frame through updates and events, so the flag keeps the
// console from filling up. LogicInitialize clears it, which allows a fresh report. The owner is
// used unchecked because RefreshParts has already tested it.
void PlayerSM::ReportMissingParts()
{
    if (mbReportedMissingParts) return;
    mbReportedMissingParts = true;
    std::cout << "PlayerSM: \"" << mOwner->GetName() << "\" lacks";
    if (!mParts.transform) std::cout << " a TransformComp";
    if (!mParts.body) std::cout << " a RigidBody";
    if (!mParts.collider) std::cout << " a main collider";
    if (!mParts.skeleton) std::cout << " a SpineSkeletonComp";
    std::cout << "; the hero stands still" << std::endl;
}

// ---------------------------------------------------------------------------------------------
// States

State* PlayerSM::GetState(const char* name) const
{
    StateMachine* machine = MainMachine();
    return machine ? machine->GetState(name) : nullptr;
}

void PlayerSM::Queue(const char* name)
{
    Queue(GetState(name));
}

void PlayerSM::Queue(State* state)
{
    if (StateMachine* machine = MainMachine()) machine->SetNextState(state);
}

std::string PlayerSM::CurrentStateName() const
{
    StateMachine* machine = MainMachine();
    State* current = machine ? machine->GetCurrentState() : nullptr;
    return current ? current->GetName() : std::string();
}

// With no machine or nothing queued the answer is false. It looks at the pending state, not the
// current one, so a request made earlier in the same frame is seen.
bool PlayerSM::IsQueued(const char* name) const
{
    StateMachine* machine = MainMachine();
    State* next = machine ? machine->GetNextState() : nullptr;
    return next && next->GetName() == name;
}

// ---------------------------------------------------------------------------------------------
// Body and facing

bool PlayerSM::FacingLeft() const
{
    // The skeleton's horizontal flip is the facing itself, with no second copy to keep in step;
    // the forward probes read it through here. Without a skeleton the hero counts as facing right.
    return mParts.skeleton && mParts.skeleton->mbSpriteFlipX.value;
}

void PlayerSM::Face(bool left)
{
    if (mParts.skeleton) mParts.skeleton->mbSpriteFlipX.value = left;
}

void PlayerSM::TurnAround()
{
    Face(!FacingLeft());
}

glm::vec3 PlayerSM::Velocity() const
{
    return mParts.body ? mParts.body->mVelocity.value : glm::vec3(0.0f);
}

void PlayerSM::SetVelocity(const glm::vec3& velocity)
{
    if (mParts.body) mParts.body->mVelocity.value = velocity;
}

// Adds to the acceleration already gathered, whereas SetVelocity replaces the velocity, so several
// pushes in one frame combine.
void PlayerSM::Push(const glm::vec3& acceleration)
{
    if (mParts.body) mParts.body->mAcceleration.value += acceleration;
}

// ---------------------------------------------------------------------------------------------
// Probes

bool PlayerSM::IsGrounded()
{
    // Casts a ray down from each side of the collider, at the height of its centre. One close hit
    // is enough to count as grounded. The query has side effects: success restores the jumps and
    // picks the idle animation, so calling it merely to ask also changes what the hero may do
    // next.
    if (!mParts.collider) return false;
    const Transform3D c = mParts.collider->GetWorldTransform();
    GameObject* space = mOwner->GetRoot();
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    // The rays start 2 units inside the edges, so a wall flush with the hero's side is less likely
    // to be hit. A collider 100 wide gives offsets of 48 to either side.
    const float inset = c.scale.x / 2.0f - 2.0f;
    CollisionMgr* collisions = CollisionMgr::Instance();
    const RayHit left =
        collisions->RayCastFirstWithTag(c.position - glm::vec3(inset, 0, 0), down, space, "Floor");
    const RayHit right =
        collisions->RayCastFirstWithTag(c.position + glm::vec3(inset, 0, 0), down, space, "Floor");
    // Measured from the centre, hence half the height plus a tolerance of 50: a collider 200 high
    // accepts floor less than 150 below its centre.
    const float reach = c.scale.y / 2.0f + 50.0f;
    auto close = [&](const RayHit& hit)
    { return hit.object && std::abs(hit.point.y - c.position.y) < reach; };
    if (!close(left) && !close(right)) return false;
    jumpCount = 0;
    // Tests tags and not distance, so ground far below one foot still counts as ground here. A
    // foot with no floor under it gives the edge animation.
    const bool bothOnGround =
        left.object && right.object && left.object->HasTag("Ground") && right.object->HasTag("Ground");
    idleAnimation = bothOnGround ? 0 : 21;
    return true;
}

// A single ray from the centre, so a wall that covers just the head or feet goes unnoticed. A
// collider 100 wide touches when the hit lies less than 60 from its centre.
bool PlayerSM::IsTouchingWall()
{
    if (!mParts.collider) return false;
    const Transform3D c = mParts.collider->GetWorldTransform();
    const glm::vec3 ahead(FacingLeft() ? -1.0f : 1.0f, 0.0f, 0.0f);
    const RayHit hit =
        CollisionMgr::Instance()->RayCastFirstWithTag(c.position, ahead, mOwner->GetRoot(), "Wall");
    return hit.object && std::abs(hit.point.x - c.position.x) < c.scale.x / 2.0f + 10.0f;
}

// d is used directly as the ray direction, so 0 would leave the ray without one.
bool PlayerSM::IsBlockedSideways(int d)
{
    if (!mParts.collider) return false;
    const Transform3D c = mParts.collider->GetWorldTransform();
    // Spreads three rays around the centre while staying clear of the top and bottom edges. A
    // collider 210 high gives 50, so the rays run at -50, 0 and 50, and the first near hit settles
    // the answer.
    const float g = (c.scale.y - 10.0f) / 4.0f;
    const glm::vec3 side(static_cast<float>(d), 0.0f, 0.0f);
    for (const float dy : {-g, 0.0f, g})
    {
        const glm::vec3 origin = c.position + glm::vec3(0.0f, dy, 0.0f);
        const RayHit hit =
            CollisionMgr::Instance()->RayCastFirstWithTag(origin, side, mOwner->GetRoot(), "Floor");
        if (hit.object && glm::distance(hit.point, origin) <= c.scale.x / 2.0f + 10.0f) return true;
    }
    return false;
}

void PlayerSM::CheckIdleWallPin()
{
    // These requests take precedence: queueing the idle state over them would cancel a jump or
    // fall that has just been asked for beside a wall.
    if (IsQueued("PlayerJump") || IsQueued("SecondJump") || IsQueued("Air")) return;
    if (!mParts.collider) return;
    const Transform3D c = mParts.collider->GetWorldTransform();
    const float f = c.scale.y - 10.0f;
    const glm::vec3 ahead(FacingLeft() ? -1.0f : 1.0f, 0.0f, 0.0f);
    for (const float dy : {-f / 4.0f, -f, f / 4.0f})
    {
        const glm::vec3 origin = c.position + glm::vec3(0.0f, dy, 0.0f);
        const RayHit hit =
            CollisionMgr::Instance()->RayCastFirstWithTag(origin, ahead, mOwner->GetRoot(), "Wall");
        if (!hit.object || glm::distance(hit.point, origin) > c.scale.x / 2.0f + 10.0f) continue;
        // The order matters. Idle is queued and the velocity zeroed first, then ApplyAirControl
        // reads the input and may replace the idle request with a dash or jump, or add a walking
        // push. Run the other way round, the pin would wipe out that input.
        Queue("PlayerIdle");
        SetVelocity(glm::vec3(0.0f));
        ApplyAirControl(glm::vec3(0.0f));
        return;
    }
}

// Looks along the facing for the first object that is not the hero. With nothing hit it returns
// without queueing anything; a hit that is neither wall nor floor does not hold the dash back.
void PlayerSM::DashOrStopAhead()
{
    if (!mParts.collider) return;
    const Transform3D c = mParts.collider->GetWorldTransform();
    const glm::vec3 ahead(FacingLeft() ? -1.0f : 1.0f, 0.0f, 0.0f);
    const RayHit hit =
        CollisionMgr::Instance()->RayCastIgnoringName(c.position, ahead, mOwner->GetRoot(), kPlayerName);
    if (!hit.object) return;
    const CollisionComp* other = ColliderOf(*hit.object);
    if (other && IsWallOrFloor(*hit.object))
    {
        const Transform3D world = other->GetWorldTransform();
        // Compares centre to centre, so both half widths go into the limit along with a margin of
        // 50. A hero 100 wide before a wall 200 wide stops when the centres are less than 50 + 100
        // + 50 = 200 apart.
        if (std::abs(world.position.x - c.position.x) < c.scale.x / 2.0f + world.scale.x / 2.0f + 50.0f)
        {
            SetVelocity(glm::vec3(0.0f));
            Queue("PlayerIdle");
            return;
        }
    }
    Queue("PlayerDash");
}

void PlayerSM::ApplyAirControl(const glm::vec3& u)
{
    // Asks for a longer cooldown than DashCheck, 1 s against 0.75 s. The rest of the method still
    // runs, so a jump accepted further down takes the place of the dash request.
    if (PlayerInput::DashPressed() && dashCooldown > 1.0f) DashOrStopAhead();
    const float stickX = PlayerInput::StickX();
    // Left is tested first and wins when both directions are given.
    if (PlayerInput::WalkLeft())
    {
        // The cap looks at the speed before the call and does not clamp the result: at -690 a full
        // push still applies and gives -1170, and the next call adds nothing. Facing changes even
        // when the push is withheld.
        if (!(u.x < -700.0f))
        {
            // A held key gives the full push, while the stick scales it: half left, -0.5, gives
            // -240. The fixed 0.016 makes the push the same per call whatever the frame time.
            const float push = PlayerInput::KeyAHeld() ? -kWalkPush : stickX * 30000.0f * 0.016f;
            SetVelocity(Velocity() + glm::vec3(push, 0.0f, 0.0f));
        }
        Face(true);
    }
    else if (PlayerInput::WalkRight())
    {
        if (!(u.x > 700.0f))
        {
            const float push = PlayerInput::KeyDHeld() ? kWalkPush : stickX * 30000.0f * 0.016f;
            SetVelocity(Velocity() + glm::vec3(push, 0.0f, 0.0f));
        }
        Face(false);
    }
    else
        return; // a jump is taken only while a direction is held
    if (!PlayerInput::JumpPressed()) return;
    // A count of 2 or more queues nothing until IsGrounded sets it back to 0. The count is read
    // here but not raised.
    if (jumpCount == 1)
        Queue("SecondJump");
    else if (jumpCount == 0)
        Queue("PlayerJump");
}

// ---------------------------------------------------------------------------------------------
// Animation and sound

KivSpine::TrackEntry* PlayerSM::PlayAnimation(std::size_t n, bool loop, std::size_t track)
{
    // The skeleton takes the track first and the animation number second, the reverse of this
    // method's own order.
    return mParts.skeleton ? mParts.skeleton->SetAnimation(track, n, loop) : nullptr;
}

Sound* PlayerSM::SelectSound(unsigned n, bool music)
{
    Emitter* emitter = mParts.emitter;
    // The number is checked before the selection, so a bad one leaves the current sound as it was.
    // An emitter with 15 sounds accepts 0 to 14.
    if (!emitter || n >= emitter->Sounds().Size()) return nullptr;
    emitter->SelectSound(n, music);
    return emitter->GetCurrentSound();
}

void PlayerSM::PlayCurrentSound()
{
    if (mParts.emitter && SoundSystem::Exists()) SoundSystem::Instance()->PlayEmitter(mParts.emitter);
}

void PlayerSM::PlaySound(unsigned n, std::optional<float> volume)
{
    Sound* sound = SelectSound(n);
    if (!sound) return;
    // Written into the emitter's own sound, so a later play without a volume keeps this one.
    if (volume) sound->volume = *volume;
    PlayCurrentSound();
}

// ---------------------------------------------------------------------------------------------
// Attacks

void PlayerSM::StartHitStop()
{
    // Starts at 0.05 rather than 0, so a caller releasing after t waits t - 0.05 of real time.
    hitStopTimer = 0.05f;
    if (!hitStopEnabled) return;
    FrameRateController::Instance()->timeScale = 0.0;
    mbHitStopHolding = true;
}

// Does not ask whether a hit-stop is holding the clock; LogicUpdate tests that flag before
// calling. Any other caller sets the time scale to 1 as soon as the timer is past its limit.
void PlayerSM::ReleaseHitStop(float after)
{
    if (hitStopTimer <= after) return;
    FrameRateController::Instance()->timeScale = 1.0;
    mbHitStopHolding = false;
}

void PlayerSM::DashCheck(State& caller)
{
    if (!PlayerInput::DashPressed() || dashCooldown <= 0.75f) return;
    Queue("PlayerDash");
    // Ends the caller's minimum duration, so that the queued dash does not have to wait for the
    // attack to run out.
    caller.SetTimer(0.0f);
}

void PlayerSM::EndingCheck(bool keysPressedOnly)
{
    // The comparison is inclusive: 29 is refused and 30 accepted. The meter is not spent here.
    if (PlayerInput::EndingInput(keysPressedOnly) && specialMeter >= kEndingMeter) Queue("EndingAttack");
}

void PlayerSM::LightAttackFromGround()
{
    // Inside the window the combo cooldown is not consulted, so follow-up hits can come quickly.
    // At 0.2 s the stored state is queued; at 0.5 s a new combo starts if combo1Cooldown is above
    // 0.8. Whoever restarts the window must have stored the follow-up state too.
    if (comboWindowTimer < 0.34f)
        Queue(queuedComboState);
    else if (combo1Cooldown > 0.8f)
        Queue("Combo1Attack1");
}

// ---------------------------------------------------------------------------------------------
// Events

void PlayerSM::OnSpineHit(Kiv_SpineEvent& event)
{
    if (!RefreshParts()) return;
    if (IsComplete(event, "MC_Puppet_Air_Attack")) Queue("Air");
    // The prayer state remembers which state to go back to, so the hero does not always resume in
    // the same one.
    if (IsComplete(event, "21_Meditate_end"))
        if (auto* prayer = GetState<PlayerPray>()) Queue(prayer->returnState.c_str());
    if (IsComplete(event, "5_AB_Combo_no_root_no_charge")) Queue("PlayerMovement");
}

// Fills in a reload request for the scene manager; with elapsed and delay both 0 there is no
// waiting time. PlayerProgress lives outside the scene, so health, meter and the respawn note
// survive the reload.
void PlayerSM::OnDeathEvent(Kiv_DeathEvent&)
{
    ChangeSceneMgr* change = ChangeSceneMgr::Instance();
    change->pendingScene = "a"; // any name marks the request; a reload keeps the current scene
    change->elapsed = 0.0f;
    change->delay = 0.0f;
    change->reload = true;
}

void PlayerSM::OnSpineIgnored(Kiv_SpineEvent&) {}

void PlayerSM::OnCollision(Kiv_CollisionEvent& event)
{
    if (!event.other || !event.other->HasTag("PrayPlace")) return;
    // RefreshParts comes before IsGrounded, which reads the cached collider. IsGrounded is last
    // because it resets the jump count, which mere contact without the button should not do.
    if (!PlayerInput::PrayPressed() || !RefreshParts() || !IsGrounded()) return;
    Queue("Praying");
}

void PlayerSM::OnSpineRunSound(Kiv_SpineEvent& event)
{
    // The event's name is not examined, so every user event placed in the run animation makes a
    // step.
    if (!IsUserEvent(event) || AnimationName(event) != "1_MC_Run") return;
    if (!RefreshParts()) return;
    if (Sound* step = SelectSound(1))
    {
        // The flag sits on the sound itself, so a step paused earlier has to be released before it
        // can be heard.
        step->paused = false;
        PlayCurrentSound();
    }
}

// The tests are independent and one event may pass several. In "3_MC_Combo_AA", the event
// "Sounds/hit_2_soundeffectMC" plays a swing and then sound 9, which is left as the emitter's
// current sound.
void PlayerSM::OnSpineAttackSound(Kiv_SpineEvent& event)
{
    if (!IsUserEvent(event) || !RefreshParts()) return;
    const std::string& animation = AnimationName(event);
    const std::string& name = UserEventName(event);
    const bool swing = animation == "2_MC_Combo_A" || animation == "3_MC_Combo_AA" ||
                       animation == "13_MC_Air_Attack" || (animation == "26_Up_Air" && name == "Hit/Hit") ||
                       animation == "2.5_MC_Turn_attack";
    // An odd random number picks sound 4 and an even one sound 3, so repeated swings vary.
    if (swing) PlaySound(Random::Next() % 2 == 1 ? 4 : 3);
    if (name == "Sounds/AB_hit_soundefectMC") PlaySound(15, 2.0f);
    if (animation == "3_MC_Combo_AA" && name == "Sounds/hit_2_soundeffectMC") PlaySound(9);
    if (animation == "4_MC_Combo_AAA" && name == "Sounds/hit_3_strong__soundeffectMC") PlaySound(10);
}

// ---------------------------------------------------------------------------------------------
// Inspector

namespace
{
// One tuning row: the property takes the edited value and the live state its copy. Only an edit
// writes, so a panel drawn while the hero plays leaves the running states alone.
template <class Apply> void TuningRow(Property<float>& property, const char* label, Apply apply)
{
    const float edited = EditFloat(property.value, label);
    if (edited == property.value) return;
    property.value = edited;
    apply(edited);
}

// Copies an edited value into a field of the live state (none before the machine is built).
template <class S, class Owner> auto Into(S* state, float Owner::*field)
{
    // Holds plain pointers to a state, so the result is for immediate use by TuningRow; kept
    // beyond the Edit call, it would dangle once LogicInitialize deletes the machines.
    return [state, field](float v)
    {
        if (state) state->*field = v;
    };
}

// For callers that have already found the field's address, as EditLaterComboHit does when the
// owning class differs between its two cases.
auto Into(float* field)
{
    return [field](float v)
    {
        if (field) *field = v;
    };
}

// An exit timer is the state's minimum duration and its running timer.
auto ExitTimer(State* state)
{
    return [state](float v)
    {
        if (!state) return;
        state->SetDuration(v);
        state->SetTimer(v);
    };
}
} // namespace

// The protection limit needs no copying, since ClearInvulnerabilityAtLimit reads the property in
// each update. The flicker state holds its own period and has to be given the new one.
void PlayerSM::Edit()
{
    Invincibility_goes_until_this_time.value =
        EditFloat(Invincibility_goes_until_this_time.value, "Duration of Invincibility");
    const double period = EditDouble(transparency_period.value, "(Time) Period of Transparency");
    if (period != transparency_period.value)
    {
        transparency_period.value = period;
        if (StateMachine* flicker = FlickerMachine())
            if (auto* state = flicker->GetState<PlayerFlickering>()) state->period = period;
    }
    const unsigned selection =
        EditEnumCombo(PlayerStateNames, static_cast<unsigned>(editorStateSelection), "Selected State");
    editorStateSelection = static_cast<int>(selection);
    EditSelectedState();
}

// The looked-up state may be null before the machines exist. The rows still work then: the
// property takes the edit, and the next build copies it into the new state.
void PlayerSM::EditSelectedState()
{
    switch (editorStateSelection)
    {
    case 0:
    {
        auto* state = GetState<PlayerMovement>();
        TuningRow(PMXMinVel, "Maximum velocity ", Into(state, &PlayerMovement::PMXMinVel));
        TuningRow(PMXVel, "Velocity to move ", Into(state, &PlayerMovement::PMXVel));
        TuningRow(PMMinSpeed, "Minimum speed for drag ", Into(state, &PlayerMovement::PMMinSpeed));
        TuningRow(PMXDrag, "Drag ", Into(state, &PlayerMovement::PMXDrag));
        break;
    }
    case 1:
    {
        auto* state = GetState<PlayerJump>();
        TuningRow(PJYForce, "Force to jump on Y", Into(state, &PlayerJump::PJYForce));
        TuningRow(PJMinSpeed, "Minimum Speed for drag", Into(state, &PlayerJump::PJMinSpeed));
        TuningRow(PJXDrag, "Drag", Into(state, &PlayerJump::PJXDrag));
        TuningRow(PJDownSpeed, "Force to go down when falling", Into(state, &PlayerJump::PJDownSpeed));
        break;
    }
    case 2:
    {
        auto* state = GetState<SecondJump>();
        TuningRow(SJYForce, "Force to jump on Y", Into(state, &SecondJump::SJYForce));
        TuningRow(SJMaxSpeed, "Max speed sideways", Into(state, &SecondJump::SJMaxSpeed));
        TuningRow(SJSpeedOnAir, "Speed moving sideways", Into(state, &SecondJump::SJSpeedOnAir));
        TuningRow(SJMinSpeed, "Minimum Speed for drag", Into(state, &SecondJump::SJMinSpeed));
        TuningRow(SJXDrag, "Drag", Into(state, &SecondJump::SJXDrag));
        TuningRow(SJDownSpeed, "Force to go down when falling", Into(state, &SecondJump::SJDownSpeed));
        break;
    }
    case 3:
    {
        auto* state = GetState<WallJump>();
        TuningRow(WJDragEffect, "Drag effect in wall jump", Into(state, &WallJump::WJDragEffect));
        TuningRow(WJXOutOfWall, "X Velocity when going out of the wall",
                  Into(state, &WallJump::WJXOutOfWall));
        TuningRow(WJYOutOfWall, "Y Velocity when going out of the wall",
                  Into(state, &WallJump::WJYOutOfWall));
        TuningRow(WJOutOfWallImpulse, "Force for the impulse out of wall",
                  Into(state, &WallJump::WJOutOfWallImpulse));
        TuningRow(WJTimer, "Timer before you start falling", Into(state, &WallJump::WJTimer));
        break;
    }
    case 4:
    {
        // Only the first opening hit takes the new exit timer; its three variants keep theirs.
        auto* state = GetState<Combo1Attack1>();
        // Guarded because taking the address of a member through a null state is not allowed; a
        // null here makes Into skip the live copy.
        ComboTuning* tuning = state ? &state->tuning : nullptr;
        TuningRow(C1A1PET, "Exit timer", ExitTimer(state));
        TuningRow(C1A1XImpulse, "Impulse when attacking", Into(tuning, &ComboTuning::XImpulse));
        TuningRow(C1A1DistEnemy, "Distance to the enemy", Into(tuning, &ComboTuning::DistEnemy));
        TuningRow(C1A1DistDropeable, "Distance to the droppable", Into(tuning, &ComboTuning::DistDropeable));
        TuningRow(C1A1AnimTimer, "Animation time multiplier", Into(tuning, &ComboTuning::AnimTimer));
        break;
    }
    case 5:
    case 6:
        EditLaterComboHit(editorStateSelection == 5);
        break;
    case 7:
    {
        auto* state = GetState<PlayerDash>();
        TuningRow(DashTimer, "Timer for the Dash", Into(state, &PlayerDash::DashTimer));
        TuningRow(DashDistToWall, "Distance to the wall", Into(state, &PlayerDash::DashDistToWall));
        TuningRow(DashDistance, "Distance the dash covers", Into(state, &PlayerDash::DashDistance));
        break;
    }
    default:
        break;
    }
}

void PlayerSM::EditLaterComboHit(bool second)
{
    // The second and third hits have the same three rows over their own properties.
    State* state = second ? static_cast<State*>(GetState<Combo1Attack2>()) : GetState<Combo1Attack3>();
    // Stay null when the state is missing, in which case the rows below change the properties
    // alone.
    float* impulse = nullptr;
    float* timeScale = nullptr;
    // The two hit classes are handled through State, so the cast recovers the type whose fields
    // are wanted. On a null state both casts give null.
    if (auto* hit = dynamic_cast<Combo1Attack2*>(state))
    {
        impulse = &hit->XImpulse;
        timeScale = &hit->AnimTimer;
    }
    else if (auto* last = dynamic_cast<Combo1Attack3*>(state))
    {
        impulse = &last->XImpulse;
        timeScale = &last->AnimTimer;
    }
    // Both branches are properties of the same type, so the conditional yields the member itself
    // and not a copy; the edit lands in the chosen property.
    TuningRow(second ? C1A2PET : C1A3PET, "Exit timer", ExitTimer(state));
    TuningRow(second ? C1A2XImpulse : C1A3XImpulse, "Impulse when attacking", Into(impulse));
    TuningRow(second ? C1A2AnimTimer : C1A3AnimTimer, "Animation time multiplier", Into(timeScale));
}

} // namespace Kiv
