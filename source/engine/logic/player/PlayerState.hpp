#pragma once
// The base of the hero's states: a State that knows its PlayerSM, and runs its enter, update and
// exit only while the hero has the parts the states work through (a hero without them stands
// still; see PlayerSM).
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/statemachine/StateMachine.hpp"

namespace Kiv
{

class PlayerState : public State
{
    KIV_TYPE(PlayerState, State, "Kiv::PlayerState")
public:
    PlayerState(PlayerSM& player, std::string name, float minimumDuration)
        : State(std::move(name), minimumDuration), mPlayer(player)
    {
    }

    void InternalEnter() override;
    void InternalUpdate() override;
    void InternalExit() override;

    PlayerSM& Player() const { return mPlayer; }

protected:
    const PlayerSM::Parts& Parts() const { return mPlayer.GetParts(); }
    // No other state is queued: the guarded states update only then.
    bool NothingElseQueued() const;
    static float ScaledFrameTime();
    static float FrameTime();

    PlayerSM& mPlayer;
};

} // namespace Kiv
