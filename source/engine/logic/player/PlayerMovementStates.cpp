/*
 * Moves the hero by having the active state turn input, contact checks and the current velocity
 * into a new speed and the name of the next state. Enter sets the animation, sound and starting
 * speed, Update steers and queues, and Exit, where present, undoes what the state altered. The
 * states share the jump count, air attack permission and cooldowns on PlayerSM, so what one does
 * limits the next. A jump usually runs through Air and Landing back to running, with walls and the
 * dash branching off. The dash writes the position directly instead of steering by velocity.
 */
#include "engine/logic/player/PlayerMovementStates.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/player/PlayerInput.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/RigidBody.hpp"

#include <glm/geometric.hpp>

namespace Kiv
{
namespace
{
// The air's jump: Space, or controller A while a jump is left; the count picks which jump.
void AirJump(PlayerSM& player)
{
    // The count limits only the controller button here; Space passes at any count, but with two
    // jumps used neither branch below queues anything.
    const bool wanted = PlayerInput::SpacePressed() || (PlayerInput::PadAPressed() && player.jumpCount < 2);
    if (!wanted) return;
    if (player.jumpCount == 0)
        player.Queue("PlayerJump");
    else if (player.jumpCount == 1)
        player.Queue("SecondJump");
}

// The end of a jump: falling pulls harder and turns into the fall; standing still on a floor lands.
void FallOrLand(PlayerSM& player, float verticalSpeed, float downSpeed)
{
    // The speed is the one the caller sampled. At the very top of a jump it can be exactly 0 in
    // mid-air, so the floor check is what separates that moment from a landing; while still rising
    // neither branch runs.
    if (verticalSpeed < 0.0f)
    {
        player.Push(glm::vec3(0.0f, -downSpeed, 0.0f));
        player.Queue("Air");
    }
    else if (verticalSpeed == 0.0f && player.IsGrounded())
        player.Queue("Landing");
}

bool DashAllowed(const PlayerSM& player, float cooldown)
{
    // The cooldown counts up from the 0 that PlayerDash::Exit writes, and the comparison is
    // strict: at exactly 0.75 a limit of 0.75 still refuses.
    return PlayerInput::DashPressed() && player.dashCooldown > cooldown;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Running and standing

void PlayerMovement::Enter()
{
    mPlayer.PlayAnimation(1, true);
    mPlayer.airAttackAllowed = true;
}

void PlayerMovement::Update()
{
    if (!NothingElseQueued()) return;
    // On top of PlayerSM's own count: these two cooldowns run at double speed while running.
    mPlayer.dashCooldown += ScaledFrameTime();
    mPlayer.combo1Cooldown += ScaledFrameTime();
    grounded = mPlayer.IsGrounded();
    // The speed is read twice: u feeds the air control, and v, taken after it, decides whether
    // drag applies. The drag itself is added to the velocity as it stands then, so a change made
    // by DashOrStopAhead in between is kept.
    const glm::vec3 u = mPlayer.Velocity();
    if (PlayerInput::JumpPressed() && grounded) mPlayer.Queue("PlayerJump");
    mPlayer.ApplyAirControl(u);
    const glm::vec3 v = mPlayer.Velocity();
    if (DashAllowed(mPlayer, 0.75f)) mPlayer.DashOrStopAhead();
    if (!grounded) mPlayer.Queue("Air");
    if (v.x < -PMMinSpeed)
        mPlayer.SetVelocity(mPlayer.Velocity() + glm::vec3(PMXDrag, 0.0f, 0.0f));
    else if (v.x > PMMinSpeed)
        mPlayer.SetVelocity(mPlayer.Velocity() - glm::vec3(PMXDrag, 0.0f, 0.0f));
    else
    {
        // Inside the band of PMMinSpeed the sideways speed drops straight to 0, since subtracting
        // a fixed drag could overshoot and swing the hero back and forth. With a limit of 10 and a
        // drag of 2, a speed of 15 becomes 13, while 8 becomes 0 and the hero goes idle.
        mPlayer.SetVelocity(glm::vec3(0.0f, v.y, 0.0f));
        mPlayer.Queue(grounded ? "PlayerIdle" : "Air");
    }
    if (PlayerInput::LightAttackPressed()) mPlayer.LightAttackFromGround();
    if (PlayerInput::ChargeHeld() && mPlayer.combo2Cooldown > 0.8f) mPlayer.Queue("Combo2Attack2");
    if (PlayerInput::EndingInput(false) && mPlayer.specialMeter >= PlayerSM::kEndingMeter)
        mPlayer.Queue("EndingAttack");
}

void PlayerIdle::Enter()
{
    mPlayer.PlayAnimation(mPlayer.idleAnimation, true);
    mPlayer.airAttackAllowed = true;
}

void PlayerIdle::Update()
{
    if (!NothingElseQueued()) return;
    // Standing speeds up the same two cooldowns as running does; combo2Cooldown gets no such help.
    mPlayer.dashCooldown += ScaledFrameTime();
    mPlayer.combo1Cooldown += ScaledFrameTime();
    // Walking comes first in this chain, so an attack or charge is looked at only when no free
    // direction is given. A direction blocked by a wall falls through to them. The checks after
    // the chain run regardless of its outcome.
    if (PlayerInput::WalkLeft() && !mPlayer.IsBlockedSideways(-1))
        mPlayer.Queue("PlayerMovement");
    else if (PlayerInput::WalkRight() && !mPlayer.IsBlockedSideways(+1))
        mPlayer.Queue("PlayerMovement");
    else if (PlayerInput::LightAttackPressed())
        mPlayer.LightAttackFromGround();
    else if (PlayerInput::IdleChargeInput() && mPlayer.combo2Cooldown > 0.8f)
        mPlayer.Queue("Combo2Attack2");
    if (PlayerInput::JumpPressed()) mPlayer.Queue("PlayerJump");
    // Standing needs a longer wait than running: a dashCooldown of 0.9 allows a dash from a run
    // but not from here.
    if (DashAllowed(mPlayer, 1.0f)) mPlayer.Queue("PlayerDash");
    if (PlayerInput::EndingInput(false) && mPlayer.specialMeter >= PlayerSM::kEndingMeter)
        mPlayer.Queue("EndingAttack");
    if (!mPlayer.IsGrounded()) mPlayer.Queue("Air");
    mPlayer.CheckIdleWallPin();
}

// ---------------------------------------------------------------------------------------------
// Jumps, falling and landing

void PlayerJump::Enter()
{
    // The velocity is replaced, not added to, so the jump starts straight up with the same force
    // whatever the run-up; sideways speed returns through the air control in Update.
    mPlayer.SetVelocity(glm::vec3(0.0f, PJYForce, 0.0f));
    // The running state refreshes this field only in its own Update, so it would otherwise go on
    // saying the hero stands on the floor.
    if (auto* running = mPlayer.GetState<PlayerMovement>()) running->grounded = false;
    // AirJump and the dash read this count: 1 means the next jump is SecondJump.
    mPlayer.jumpCount = 1;
    if (KivSpine::TrackEntry* entry = mPlayer.PlayAnimation(13, false)) entry->setTimeScale(1.5f);
    mPlayer.PlaySound(5, 0.4f);
}

void PlayerJump::Update()
{
    if (!NothingElseQueued()) return;
    mPlayer.ApplyAirControl(mPlayer.Velocity());
    const glm::vec3 v = mPlayer.Velocity();
    if (PlayerInput::LightAttackPressed() && mPlayer.airAttackAllowed) mPlayer.Queue("AttackOnAir");
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    if (DashAllowed(mPlayer, 0.75f))
    {
        mPlayer.Queue("PlayerDash");
        SetTimer(0.0f);
        // Leaving here keeps the drag, wall and landing checks from acting on a frame that already
        // chose the dash.
        return;
    }
    if (PlayerInput::JumpPressed())
    {
        mPlayer.Queue("SecondJump");
        return;
    }
    if (v.x < -PJMinSpeed)
        mPlayer.SetVelocity(mPlayer.Velocity() + glm::vec3(PJXDrag, 0.0f, 0.0f));
    else if (v.x > PJMinSpeed)
        mPlayer.SetVelocity(mPlayer.Velocity() - glm::vec3(PJXDrag, 0.0f, 0.0f));
    else
        mPlayer.SetVelocity(glm::vec3(0.0f, mPlayer.Velocity().y, 0.0f));
    if (mPlayer.IsTouchingWall()) mPlayer.Queue("WallJump");
    // v.y is still current at this point, because the drag above changes only x.
    FallOrLand(mPlayer, v.y, PJDownSpeed);
}

void SecondJump::Enter()
{
    // Any falling speed is overwritten, so a second jump late in a fall rises with the same
    // starting speed as one near the top.
    mPlayer.SetVelocity(glm::vec3(0.0f, SJYForce, 0.0f));
    if (auto* running = mPlayer.GetState<PlayerMovement>()) running->grounded = false;
    mPlayer.jumpCount = 2;
    mPlayer.PlayAnimation(13, false);
    mPlayer.PlaySound(5, 0.2f);
}

void SecondJump::Update()
{
    const glm::vec3 u = mPlayer.Velocity();
    if (PlayerInput::LightAttackPressed() && mPlayer.airAttackAllowed) mPlayer.Queue("AttackOnAir");
    if (DashAllowed(mPlayer, 0.75f))
    {
        mPlayer.Queue("PlayerDash");
        SetTimer(0.0f);
    }
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    mPlayer.ApplyAirControl(u);
    if (mPlayer.IsTouchingWall()) mPlayer.Queue("WallJump");
    // The vertical speed is the one read at the start of the update, before the air control.
    FallOrLand(mPlayer, u.y, SJDownSpeed);
}

void Air::Enter()
{
    mPlayer.PlayAnimation(14, false);
}

void Air::Update()
{
    if (!NothingElseQueued()) return;
    const glm::vec3 u = mPlayer.Velocity();
    if (mPlayer.IsTouchingWall()) mPlayer.Queue("WallJump");
    if (mPlayer.IsGrounded())
    {
        mPlayer.Queue("Landing");
        mPlayer.PlaySound(1);
    }
    AirJump(mPlayer);
    if (PlayerInput::LightAttackPressed() && mPlayer.airAttackAllowed) mPlayer.Queue("AttackOnAir");
    mPlayer.ApplyAirControl(u);
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    if (PlayerInput::NoDirection())
    {
        glm::vec3 v = mPlayer.Velocity();
        // Without a direction the sideways speed shrinks by a tenth each update: 100 becomes 90,
        // then 81. The vertical speed is left alone.
        v.x *= 0.9f;
        mPlayer.SetVelocity(v);
    }
    if (DashAllowed(mPlayer, 0.75f))
    {
        mPlayer.Queue("PlayerDash");
        SetTimer(0.0f);
    }
}

void Landing::Enter()
{
    mPlayer.PlayAnimation(15, true);
    // Landing has no Update of its own, so its successor is queued on entry; from running, a hero
    // who is slow enough then settles into idle.
    mPlayer.Queue("PlayerMovement");
}

// ---------------------------------------------------------------------------------------------
// Walls

void WallJump::Enter()
{
    const PlayerSM::Parts& parts = Parts();
    // The collider is narrower on the wall, 0.3 instead of 0.5. Exit puts 0.5 back, and both
    // numbers must be kept in step with the collider's normal size.
    parts.collider->Local().scale = glm::vec3(0.3f, 0.8f, 1.0f);
    stickCountdown = WJTimer;
    if (auto* running = mPlayer.GetState<PlayerMovement>()) running->grounded = false;
    mPlayer.PlayAnimation(19, false);
    if (Sound* slide = mPlayer.SelectSound(kSlideSound))
    {
        // The slide sound is readied but kept paused; Update releases it when the sticking time is
        // over. SelectSound has to come before PlayCurrentSound, which works on the selected
        // sound.
        slide->paused = true;
        slide->sound.setLoopCount(1);
        slide->loopCount = 1;
        mPlayer.PlayCurrentSound();
    }
}

void WallJump::SetSlideSoundPaused(bool paused)
{
    if (Sound* slide = mPlayer.SelectSound(kSlideSound)) slide->paused = paused;
}

bool WallJump::StaysOnWall()
{
    const PlayerSM::Parts& parts = Parts();
    const Transform3D collider = parts.collider->GetWorldTransform();
    const glm::vec3 origin(collider.position.x, collider.position.y, collider.position.z);
    const glm::vec3 ahead(mPlayer.FacingLeft() ? -1.0f : 1.0f, 0.0f, 0.0f);
    const RayHit hit =
        CollisionMgr::Instance()->RayCastFirstWithTag(origin, ahead, mPlayer.GetOwner()->GetRoot(), "Wall");
    // The gap is measured in x and y from the collider's centre, so half its width is added to the
    // allowance: a collider 100 wide stays on a wall up to 250 away.
    return hit.object &&
           glm::distance(glm::vec2(hit.point), glm::vec2(origin)) <= collider.scale.x / 2.0f + 200.0f;
}

void WallJump::Update()
{
    stickCountdown -= ScaledFrameTime();
    RigidBody& body = *Parts().body;
    // While the countdown runs, gravity and velocity are held at zero and the hero hangs still.
    // Afterwards gravity returns and each update multiplies the falling speed by WJDragEffect:
    // with 0.5, a speed of -100 is cut to -50 before the body moves on.
    if (stickCountdown <= 0.0f)
    {
        body.mGravity.value = glm::vec3(0.0f, PlayerSM::kGravityY, 0.0f);
        body.mVelocity.value = glm::vec3(0.0f, body.mVelocity.value.y * WJDragEffect, 0.0f);
        SetSlideSoundPaused(false);
    }
    else
    {
        body.mGravity.value = glm::vec3(0.0f);
        body.mVelocity.value = glm::vec3(0.0f);
    }
    if (!PlayerInput::JumpPressed())
    {
        if (!PlayerInput::LetGoOfWall())
        {
            // Touching the floor queues running even when the wall is still close and the next
            // line ends the update.
            if (mPlayer.IsGrounded()) mPlayer.Queue("PlayerMovement");
            if (StaysOnWall()) return;
            mPlayer.Queue("Air");
        }
        else
        {
            // The hero faces the wall, so away is opposite to the facing. It must be worked out
            // before TurnAround flips that facing.
            const float away = mPlayer.FacingLeft() ? WJOutOfWallImpulse : -WJOutOfWallImpulse;
            mPlayer.Push(glm::vec3(away, 0.0f, 0.0f));
            mPlayer.TurnAround();
            mPlayer.Queue("Air");
        }
    }
    if (PlayerInput::JumpPressed())
    {
        mPlayer.Queue("WallJumpAir");
        const float away = mPlayer.FacingLeft() ? WJXOutOfWall : -WJXOutOfWall;
        // Facing left with WJXOutOfWall at 1000, the hero leaves at 16 to the right. The velocity
        // is set outright, replacing the zero or sliding speed given above.
        mPlayer.SetVelocity(glm::vec3(away * 0.016f, WJYOutOfWall * 0.016f, 0.0f));
        mPlayer.TurnAround();
        mPlayer.PlaySound(5, 0.4f);
        mPlayer.PlaySound(12);
    }
}

void WallJump::Exit()
{
    Parts().collider->Local().scale = glm::vec3(0.5f, 0.8f, 1.0f);
    // Leaving while still sticking would otherwise carry the zero gravity into the next state and
    // leave the hero floating.
    Parts().body->mGravity.value = glm::vec3(0.0f, PlayerSM::kGravityY, 0.0f);
    SetSlideSoundPaused(true);
}

void WallJumpAir::Enter()
{
    mPlayer.PlayAnimation(16, false);
}

void WallJumpAir::Update()
{
    // This state calls no air control, so the speed given by the wall jump is not steered here
    // until another state takes over.
    if (!NothingElseQueued()) return;
    if (mPlayer.IsTouchingWall()) mPlayer.Queue("WallJump");
    if (mPlayer.IsGrounded()) mPlayer.Queue("Landing");
    AirJump(mPlayer);
    if (DashAllowed(mPlayer, 1.0f)) mPlayer.Queue("PlayerDash");
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    if (PlayerInput::LightAttackPressed() && mPlayer.airAttackAllowed) mPlayer.Queue("AttackOnAir");
}

// ---------------------------------------------------------------------------------------------
// The dash

void PlayerDash::Enter()
{
    elapsed = 0.0f;
    start = Parts().transform->Local().position;
    // The direction is fixed on entry; turning during the dash does not move the target. The
    // target keeps the starting height, which makes the dash level.
    target = start + glm::vec3(mPlayer.FacingLeft() ? -DashDistance : DashDistance, 0.0f, 0.0f);
    mPlayer.PlayAnimation(11, true);
    // Protection lasts exactly as long as the state, since Exit clears it.
    mPlayer.invulnerable = true;
    mPlayer.PlaySound(6, 0.3f);
}

// Casts one ray per tag and compares centres along x only, with both half widths and a margin of
// 50. A collider 40 wide facing a wall 100 wide reports an obstacle when the centres are less than
// 20 + 50 + 50 = 120 apart. A hit object without a collider is passed over.
bool PlayerDash::NearObstacleAhead() const
{
    const Transform3D collider = Parts().collider->GetWorldTransform();
    const glm::vec3 ahead(mPlayer.FacingLeft() ? -1.0f : 1.0f, 0.0f, 0.0f);
    GameObject* space = mPlayer.GetOwner()->GetRoot();
    for (const char* tag : {"Floor", "Wall"})
    {
        const RayHit hit =
            CollisionMgr::Instance()->RayCastFirstWithTag(collider.position, ahead, space, tag);
        if (!hit.object) continue;
        const CollisionComp* other = hit.object->GetMainCollider();
        if (!other)
            other = static_cast<const CollisionComp*>(hit.object->GetComponentDerivedFrom<CollisionComp>());
        if (!other) continue;
        const Transform3D world = other->GetWorldTransform();
        if (std::abs(world.position.x - collider.position.x) <
            collider.scale.x / 2.0f + world.scale.x / 2.0f + 50.0f)
            return true;
    }
    return false;
}

// Runs on every update once DashTimer is reached, not just once, because returning without a
// queued state keeps the dash moving. With a DashTimer of 0.3 and no floor below, it gives up at
// 0.8 seconds.
void PlayerDash::Finish()
{
    const PlayerSM::Parts& parts = Parts();
    const Transform3D collider = parts.collider->GetWorldTransform();
    const RayHit below = CollisionMgr::Instance()->RayCastFirstWithTag(
        collider.position, glm::vec3(0.0f, -1.0f, 0.0f), mPlayer.GetOwner()->GetRoot(), "Floor");
    if (!below.object)
    {
        // Over a pit the dash carries on looking for a floor, for a while.
        if (elapsed >= DashTimer + kOverrunLimit) mPlayer.Queue("Air");
        return;
    }
    // Measured from the collider's centre, the floor counts as underfoot within half the
    // transform's height plus 5: a height of 100 allows 55.
    const float reach = parts.transform->Local().scale.y / 2.0f + 5.0f;
    const bool onFloor = glm::distance(glm::vec2(below.point), glm::vec2(collider.position)) <= reach;
    mPlayer.Queue(onFloor ? "PlayerMovement" : "Air");
}

void PlayerDash::Update()
{
    // The obstacle is tested before the position is written, because the dash places the hero by
    // hand and could otherwise step into the wall.
    if (NearObstacleAhead())
    {
        mPlayer.Queue("PlayerMovement");
        mPlayer.SetVelocity(glm::vec3(0.0f));
        return;
    }
    // The distance is covered per second of dashing: the elapsed time is not divided by the
    // dash's duration.
    glm::vec3& position = Parts().transform->Local().position;
    // With a DashDistance of 1000 and a DashTimer of 0.3 the hero covers about 300, not 1000. The
    // first update leaves him at the start, as the time is added afterwards.
    position = glm::vec3(start.x + (target.x - start.x) * elapsed, target.y, target.z);
    elapsed += ScaledFrameTime();
    if (PlayerInput::JumpPressed() && mPlayer.jumpCount < 2)
        mPlayer.Queue(mPlayer.jumpCount == 1 ? "SecondJump" : "PlayerJump");
    if (elapsed >= DashTimer) Finish();
}

void PlayerDash::Exit()
{
    // The wait for the next dash starts when this one ends, however it ended.
    mPlayer.dashCooldown = 0.0f;
    mPlayer.invulnerable = false;
    glm::vec3 v = mPlayer.Velocity();
    // Vertical speed gathered while the position was set by hand is dropped, so a fall after the
    // dash starts from rest; the sideways speed is kept.
    v.y = 0.0f;
    mPlayer.SetVelocity(v);
}

} // namespace Kiv
