/*
 * Runs state machines whose states hold for a minimum time. The component steps its machines each
 * frame; a machine enters its initial state on its first step, updates the current state, then
 * switches to the queued one once the timer has run out. The queue is the single slot mNext, so a
 * later request replaces an earlier one. Machines delete their states, and the component deletes
 * its machines.
 */
#include "engine/statemachine/StateMachine.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"

#include <algorithm>
#include <cstring>

namespace Kiv
{
namespace
{
float FrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->frameTime);
}
} // namespace

void State::InternalEnter()
{
    // Filled before Enter, so Enter can still set a different time for this one stay.
    mTimer = mDuration;
    Enter();
}

void State::InternalUpdate()
{
    // Time comes off before Update, so a state that resets its timer there holds off the switch
    // tested later in the same step.
    mTimer -= FrameTime();
    Update();
}

void State::InternalExit()
{
    mTimer = mDuration;
    Exit();
}

StateMachine::~StateMachine()
{
    for (auto it = mStates.rbegin(); it != mStates.rend(); ++it)
        delete *it;
}

bool StateMachine::AddState(State* state)
{
    if (!state) return false;
    if (GetState(state->mName.c_str()))
    {
        delete state;
        return false;
    }
    state->mOwner = mOwner;
    state->mMachine = this;
    mStates.push_back(state);
    return true;
}

State* StateMachine::GetState(const char* name) const
{
    if (!name) return nullptr;
    for (State* state : mStates)
        if (state->mName == name) return state;
    return nullptr;
}

void StateMachine::SetInitialState(const char* name)
{
    if (State* state = GetState(name)) mInitial = state;
}

bool StateMachine::Owns(const State* state) const
{
    return std::find(mStates.begin(), mStates.end(), state) != mStates.end();
}

void StateMachine::SetNextState(State* state)
{
    if (state && Owns(state)) mNext = state;
}

void StateMachine::Restart()
{
    if (!mInitial) return;
    if (mCurrent)
    {
        mCurrent->InternalExit();
        mPrevious = mCurrent;
    }
    else
    {
        mPrevious = mInitial;
    }
    mCurrent = mInitial;
    mCurrent->InternalEnter();
    // Next equal to current means that no switch is waiting.
    mNext = mCurrent;
}

void StateMachine::SetOwner(GameObject* owner)
{
    mOwner = owner;
    for (State* state : mStates)
        state->mOwner = owner;
}

void StateMachine::Step()
{
    if (!mCurrent && mInitial)
    {
        mPrevious = mInitial;
        mCurrent = mInitial;
        mCurrent->InternalEnter();
        mNext = mCurrent;
    }
    if (mCurrent) mCurrent->InternalUpdate();
    if (HostGone()) return;
    // With a duration of 0.5 and frames of 0.2 the timer reads 0.3, 0.1, -0.1, so the switch comes
    // on the third step.
    if (mNext && mNext != mCurrent && (!mCurrent || mCurrent->GetTimer() <= 0.0f))
    {
        if (mCurrent) mCurrent->InternalExit();
        mPrevious = mCurrent;
        mCurrent = mNext;
        mCurrent->InternalEnter();
    }
}

SMComponent::~SMComponent()
{
    for (StateMachine* machine : mMachines)
        delete machine;
}

void SMComponent::LogicUpdate()
{
    // Machines added during the pass are stepped in it too. A state that destroys the owner only
    // frees it when this scope ends, so the machines stay valid until the loop stops.
    DeletionScope scope;
    // An index and a freshly read size stay valid when a step makes the vector grow.
    for (std::size_t i = 0; i < mMachines.size() && !IsBeingDestroyed(); ++i)
        mMachines[i]->Step();
}

StateMachine* SMComponent::AddStateMachine(StateMachine* machine)
{
    if (!machine) return nullptr;
    mMachines.push_back(machine);
    machine->SetOwner(mOwner);
    machine->SetHost(this);
    return machine;
}

} // namespace Kiv
