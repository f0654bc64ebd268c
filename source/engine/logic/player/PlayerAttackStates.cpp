/*
 * Runs each attack as a state: Enter starts the animation and the push, Update turns input into
 * the next queued state, and Exit puts back what the attack changed. Most attacks queue a fallback
 * on Enter, such as PlayerIdle or Air, which input can replace with a follow-up. The light combo
 * runs from Combo1Attack1 through N2, N3 and N4 to Combo1Attack2 and Combo1Attack3. States also
 * write into each other before the switch: charge time passes from a combo hit to Combo2Attack2
 * and on to its release, and a turn receives the state to continue with.
 */
#include "engine/logic/player/PlayerAttackStates.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/player/PlayerInput.hpp"

namespace Kiv
{
namespace
{
// The end of every attack but the charge: the clock runs again and the hit effect hides.
void EndAttack()
{
    // An attack can be left while a hit-stop still holds the clock, and its Update no longer runs
    // to release it, so the normal rate is set here.
    FrameRateController::Instance()->timeScale = 1.0;
    SpineFxSlotVisible = false;
}

void PlayScaled(PlayerSM& player, std::size_t animation, bool loop, float timeScale)
{
    // The scale belongs to this one track entry, so it affects this animation alone; there may be
    // no entry to scale.
    if (KivSpine::TrackEntry* entry = player.PlayAnimation(animation, loop)) entry->setTimeScale(timeScale);
}

// A push along the facing, with an optional vertical part.
void PushAhead(PlayerSM& player, float impulse, float up = 0.0f)
{
    player.Push(glm::vec3(player.FacingLeft() ? -impulse : impulse, up, 0.0f));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The light combo

LightComboOpening::LightComboOpening(PlayerSM& player, std::string name, float minimumDuration,
                                     const char* nextState, std::size_t animation, bool keysPressedOnly)
    : PlayerState(player, std::move(name), minimumDuration), mNextState(nextState), mAnimation(animation),
      mbKeysPressedOnly(keysPressedOnly)
{
}

void LightComboOpening::Enter()
{
    // Old movement is cleared before the push, so each hit slides from rest by its own impulse.
    mPlayer.SetVelocity(glm::vec3(0.0f));
    mPlayer.Queue("PlayerIdle");
    PlayScaled(mPlayer, mAnimation, false, tuning.AnimTimer);
    PushAhead(mPlayer, tuning.XImpulse);
    // Starting from the current facing means Exit turns the hero only if a walk key asked for the
    // other side during the hit.
    wantsLeft = mPlayer.FacingLeft();
    heldTime = 0.0f;
    mPlayer.comboWindowTimer = 0.0f;
    PlayEnterSound();
}

void LightComboOpening::Update()
{
    // A light attack wins over a held charge in the same frame, and that frame adds nothing to the
    // held time.
    if (PlayerInput::LightAttackPressed())
        mPlayer.Queue(mNextState);
    else if (PlayerInput::ChargeHeld())
    {
        heldTime += FrameTime();
        mPlayer.Queue("Combo2Attack2");
    }
    mPlayer.DashCheck(*this);
    mPlayer.EndingCheck(mbKeysPressedOnly);
    mPlayer.ReleaseHitStop(0.1f);
    if (PlayerInput::WalkLeft())
        wantsLeft = true;
    else if (PlayerInput::WalkRight())
        wantsLeft = false;
}

void LightComboOpening::Exit()
{
    FrameRateController::Instance()->timeScale = 1.0;
    // A charge begun during the combo goes on in the charged attack.
    if (auto* charge = mPlayer.GetState<Combo2Attack2>()) charge->chargeTime = heldTime;
    // Zero is below the 0.8 a new combo needs, so breaking off after an opening hit brings a wait,
    // unlike the later hits, which set 2.0.
    mPlayer.combo1Cooldown = 0.0f;
    SpineFxSlotVisible = false;
    State* next = mPlayer.GetState(mNextState);
    mPlayer.queuedComboState = next;
    // Without a change of side, the switch already under way goes ahead untouched.
    if (wantsLeft != mPlayer.FacingLeft())
    {
        // Queued during the exit, the turn takes the place of the switch under way.
        if (auto* turn = mPlayer.GetState<ChangeDirection>())
        {
            turn->continuation = next;
            mPlayer.Queue(turn);
        }
    }
    mPlayer.SetVelocity(glm::vec3(0.0f));
}

void Combo1Attack1N2::PlayEnterSound()
{
    mPlayer.PlaySound(12, 0.2f);
}

void Combo1Attack1N4::PlayEnterSound()
{
    mPlayer.PlaySound(Random::Next() % 2 == 1 ? 14 : 13, 0.2f);
}

void Combo1Attack2::Enter()
{
    mPlayer.Queue("PlayerIdle");
    PlayScaled(mPlayer, 4, false, AnimTimer);
    PushAhead(mPlayer, XImpulse);
    mPlayer.comboWindowTimer = 0.0f;
}

void Combo1Attack2::Update()
{
    if (PlayerInput::LightAttackPressed()) mPlayer.Queue("Combo1Attack3");
    mPlayer.DashCheck(*this);
    mPlayer.EndingCheck(false);
    mPlayer.ReleaseHitStop(0.15f);
}

void Combo1Attack2::Exit()
{
    EndAttack();
    // Above the 0.8 a new combo needs: the next light attack starts one at once.
    mPlayer.combo1Cooldown = 2.0f;
    mPlayer.SetVelocity(glm::vec3(0.0f));
    mPlayer.queuedComboState = mPlayer.GetState("Combo1Attack3");
}

void Combo1Attack3::Enter()
{
    mPlayer.Queue("PlayerIdle");
    // This animation loops, unlike the earlier hits, so it repeats until the state is left.
    PlayScaled(mPlayer, 5, true, AnimTimer);
    // The negative vertical part drives the hero downwards as well as ahead.
    PushAhead(mPlayer, XImpulse, -10000.0f);
}

void Combo1Attack3::Update()
{
    mPlayer.ReleaseHitStop(0.15f);
    mPlayer.DashCheck(*this);
    mPlayer.EndingCheck(false);
}

void Combo1Attack3::Exit()
{
    EndAttack();
    mPlayer.combo1Cooldown = 2.0f;
    mPlayer.SetVelocity(glm::vec3(0.0f));
}

void ChangeDirection::Enter()
{
    mPlayer.PlayAnimation(2, false);
    // The continuation must be set before this state is entered; LightComboOpening::Exit does so
    // just before queueing the turn.
    mPlayer.Queue(continuation);
}

void ChangeDirection::Update()
{
    mPlayer.DashCheck(*this);
    mPlayer.ReleaseHitStop(0.15f);
}

void ChangeDirection::Exit()
{
    // The facing flips on the way out, so the following hit already pushes and aims towards the
    // new side when it enters.
    mPlayer.TurnAround();
    EndAttack();
}

// ---------------------------------------------------------------------------------------------
// The charged attack

void Combo2Attack2::Enter()
{
    mPlayer.PlayAnimation(6, false);
    mPlayer.SetVelocity(glm::vec3(0.0f));
}

void Combo2Attack2::Update()
{
    // Time held during a combo hit counts here: with 0.3 seconds brought along, 1.2 more reach the
    // full charge of 1.5. Letting go or reaching the limit queues the release.
    if (PlayerInput::ChargeHeld() && chargeTime < kFullCharge)
        chargeTime += FrameTime();
    else
        mPlayer.Queue("Combo2Attack2Release");
    mPlayer.DashCheck(*this);
}

void Combo2Attack2::Exit()
{
    // Handed over before the reset below, because the release uses the value in its Enter. The
    // reset keeps this charge out of the next one.
    if (auto* release = mPlayer.GetState<Combo2Attack2Release>()) release->chargeTime = chargeTime;
    mPlayer.SetVelocity(glm::vec3(0.0f));
    chargeTime = 0.0f;
    SpineFxSlotVisible = false;
}

void Combo2Attack2Release::Enter()
{
    mPlayer.PlayAnimation(9, false);
    mPlayer.invulnerable = true;
    mPlayer.invulnerabilityTimer = 0.0f;
    mPlayer.Queue("PlayerMovement");
    // The push grows with the charge: 1.5 seconds give 300000 ahead and 150000 up, while a brief
    // tap barely moves the hero.
    PushAhead(mPlayer, chargeTime * 200000.0f, chargeTime * 100000.0f);
}

void Combo2Attack2Release::Update()
{
    mPlayer.DashCheck(*this);
    mPlayer.EndingCheck(false);
    mPlayer.ReleaseHitStop(0.15f);
}

void Combo2Attack2Release::Exit()
{
    EndAttack();
    mPlayer.invulnerable = false;
    mPlayer.combo2Cooldown = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// In the air

void AttackOnAir::Enter()
{
    mPlayer.PlayAnimation(32, true);
    mPlayer.Queue("Air");
    mPlayer.Push(glm::vec3(0.0f, 60000.0f, 0.0f));
    // Exit does not give this back, so finishing the attack does not by itself allow another.
    mPlayer.airAttackAllowed = false;
}

void AttackOnAir::Update()
{
    mPlayer.DashCheck(*this);
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    if (PlayerInput::LightAttackPressed()) mPlayer.Queue("AttackOnAir2");
    mPlayer.ReleaseHitStop(0.15f);
}

void AttackOnAir::Exit()
{
    mPlayer.PlayAnimation(9, true);
    EndAttack();
}

void AttackOnAir2::Enter()
{
    mPlayer.PlayAnimation(18, true);
    mPlayer.Queue("Air");
}

void AttackOnAir2::Update()
{
    // The hero hangs in the air while it strikes.
    mPlayer.SetVelocity(glm::vec3(0.0f));
    mPlayer.DashCheck(*this);
    if (PlayerInput::SmashPressed()) mPlayer.Queue("SmashDown");
    mPlayer.ReleaseHitStop(0.15f);
}

void AttackOnAir2::Exit()
{
    mPlayer.PlayAnimation(9, true);
    EndAttack();
}

void SmashDown::Enter()
{
    landed = false;
    entry = mPlayer.PlayAnimation(9, false);
    // Starts 0.1 seconds into the animation, skipping its beginning.
    if (entry) entry->setTrackTime(0.1f);
    mPlayer.invulnerable = true;
    mPlayer.invulnerabilityTimer = 0.0f;
    mPlayer.SetVelocity(glm::vec3(0.0f));
}

void SmashDown::Update()
{
    mPlayer.DashCheck(*this);
    // The flag lets the landing part start once; without it the animation would jump back to 0.25
    // seconds on every grounded frame.
    if (!landed && mPlayer.IsGrounded())
    {
        landed = true;
        entry = mPlayer.PlayAnimation(9, false);
        if (entry)
        {
            entry->setTrackTime(0.25f);
            entry->setTimeScale(1.0f);
        }
    }
    // Repeated on every update, so the hero keeps gaining downward speed until the ground stops
    // it.
    mPlayer.Push(glm::vec3(0.0f, -20000.0f, 0.0f));
    mPlayer.EndingCheck(false);
    mPlayer.ReleaseHitStop(0.15f);
    // Fetched anew because the track may hold another entry by now, or none.
    if (KivSpine::TrackEntry* current = Parts().skeleton->GetCurrent(0)) current->setTimeScale(1.0f);
}

void SmashDown::Exit()
{
    EndAttack();
    mPlayer.invulnerable = false;
    // Track entries belong to the animation state, which may recycle them once another animation
    // plays, so the pointer is not kept past the exit.
    entry = nullptr;
}

void EndingAttack::Enter()
{
    mPlayer.invulnerable = true;
    mPlayer.PlayAnimation(24, false);
    mPlayer.Queue("PlayerIdle");
    // The meter is spent on entry, so the attack has to be earned again even if it strikes
    // nothing.
    mPlayer.specialMeter = 0;
}

void EndingAttack::Update()
{
    // Velocity is cleared on every update, and no dash or other input is checked, so the hero
    // stays rooted for the whole attack.
    mPlayer.SetVelocity(glm::vec3(0.0f));
    mPlayer.ReleaseHitStop(0.15f);
}

void EndingAttack::Exit()
{
    mPlayer.invulnerable = false;
    FrameRateController::Instance()->timeScale = 1.0;
}

} // namespace Kiv
