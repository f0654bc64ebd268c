#pragma once
// States with a minimum duration, machines that switch to a queued state once the current one has
// run its time, and the logic component that steps its machines every frame.
#include "engine/manager/Logic.hpp"

#include <string>
#include <vector>

namespace Kiv
{

class GameObject;
class StateMachine;

class State
{
    KIV_ROOT_TYPE_INFO(State, "Kiv::State")
public:
    State(std::string name, float duration) : mTimer(duration), mDuration(duration), mName(std::move(name)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    virtual TypeNode* GetType() const { return ::Kiv::GetType<State>(); }
    virtual void InternalEnter();
    virtual void InternalUpdate();
    virtual void InternalExit();
    virtual void Enter() {}
    virtual void Update() {}
    virtual void Exit() {}

    const std::string& GetName() const { return mName; }
    float GetTimer() const { return mTimer; }
    void SetTimer(float seconds) { mTimer = seconds; }
    float GetDuration() const { return mDuration; }
    // A new minimum duration, taken from the next reset of the timer on (an inspector's edit).
    void SetDuration(float seconds) { mDuration = seconds; }
    void ResetTimer() { mTimer = mDuration; }
    GameObject* GetOwner() const { return mOwner; }
    StateMachine* GetMachine() const { return mMachine; }

protected:
    float mTimer;
    float mDuration;
    GameObject* mOwner = nullptr;
    StateMachine* mMachine = nullptr;
    std::string mName;

private:
    friend class StateMachine;
};

class StateMachine
{
    KIV_ROOT_TYPE_INFO(StateMachine, "Kiv::StateMachine")
public:
    explicit StateMachine(GameObject* owner) : mOwner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine();
    virtual TypeNode* GetType() const { return ::Kiv::GetType<StateMachine>(); }

    // Takes ownership. A state whose name is already used is refused and deleted: callers keep the
    // state they get back from GetState, never the pointer they passed in. Returns whether it was
    // added.
    bool AddState(State* state);
    State* GetState(const char* name) const;
    template <class T> T* GetState() const
    {
        for (State* state : mStates)
            if (auto* typed = dynamic_cast<T*>(state)) return typed;
        return nullptr;
    }
    void SetInitialState(const char* name);
    // Queues a state of this machine; null or a foreign state is ignored.
    void SetNextState(State* state);
    void Restart();
    // One step: entry on the first step, the current state's update, then a due switch.
    void Step();

    State* GetCurrentState() const { return mCurrent; }
    State* GetNextState() const { return mNext; }
    State* GetInitialState() const { return mInitial; }
    State* GetPreviousState() const { return mPrevious; }
    GameObject* GetOwner() const { return mOwner; }
    void SetOwner(GameObject* owner);
    // The component stepping this machine; once it is being destroyed the machine stops mid-step.
    void SetHost(const IComp* host) { mHost = host; }
    const std::vector<State*>& GetStates() const { return mStates; }

private:
    bool HostGone() const { return mHost && mHost->IsBeingDestroyed(); }

    bool Owns(const State* state) const;

    std::vector<State*> mStates;
    State* mCurrent = nullptr;
    State* mNext = nullptr;
    State* mInitial = nullptr;
    State* mPrevious = nullptr;
    GameObject* mOwner;
    const IComp* mHost = nullptr;
};

class SMComponent : public LogicComp
{
    KIV_TYPE(SMComponent, LogicComp, "Kiv::SMComponent")
public:
    ~SMComponent() override;
    bool IsEditable() const override { return true; }
    void LogicUpdate() override;

    StateMachine* AddStateMachine(StateMachine* machine);
    const std::vector<StateMachine*>& GetStateMachines() const { return mMachines; }

protected:
    std::vector<StateMachine*> mMachines;
};

} // namespace Kiv
