/*
 * Lets the base State callbacks run only when RefreshParts succeeds, asking again on each enter,
 * update and exit.
 */
#include "engine/logic/player/PlayerState.hpp"

#include "engine/core/FrameRateController.hpp"

namespace Kiv
{

void PlayerState::InternalEnter()
{
    if (mPlayer.RefreshParts()) State::InternalEnter();
}

void PlayerState::InternalUpdate()
{
    if (mPlayer.RefreshParts()) State::InternalUpdate();
}

void PlayerState::InternalExit()
{
    if (mPlayer.RefreshParts()) State::InternalExit();
}

bool PlayerState::NothingElseQueued() const
{
    // Without a machine nothing can be queued; otherwise a next state equal to this one counts as
    // no change.
    return !mMachine || mMachine->GetNextState() == this;
}

float PlayerState::ScaledFrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->ScaledFrameTime());
}

float PlayerState::FrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->frameTime);
}

} // namespace Kiv
