/*
 * Checks when a StateMachine enters, updates and leaves its states, using states that write each
 * call into a shared log. The Machines fixture builds an owner object, its SMComponent and one
 * machine, and fixes the frame time at 0.01 s so that durations become step counts. Most tests
 * drive the component directly through Step and then compare the log. The last one goes through
 * Logic, because there a state destroys the owner during the update.
 */
#include "engine/core/FrameRateController.hpp"
#include "engine/statemachine/StateMachine.hpp"
#include "support/Probes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

namespace
{
class LoggingState : public State
{
public:
    LoggingState(std::vector<std::string>* log, const char* name, float duration)
        : State(name, duration), mLog(log)
    {
    }
    void Enter() override { mLog->push_back(mName + ".enter"); }
    void Update() override
    {
        mLog->push_back(mName + ".update");
        // Called last and after logging, so a callback that destroys the owner leaves no member to
        // be touched afterwards.
        if (onUpdate) onUpdate();
    }
    void Exit() override { mLog->push_back(mName + ".exit"); }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* mLog;
};

class Machines : public ::testing::Test
{
protected:
    void SetUp() override { FrameRateController::Instance()->frameTime = 0.01; }
    void TearDown() override
    {
        GameObject::DestroyNow(owner);
        Logic::Instance()->Clear();
    }
    LoggingState* Add(const char* name, float duration)
    {
        auto* state = new LoggingState(&log, name, duration);
        machine->AddState(state);
        return state;
    }
    void Step(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            component->LogicUpdate();
    }

    // The order of these fields matters: component is made from owner and machine from component.
    // The states keep a pointer to log.
    std::vector<std::string> log;
    GameObject* owner = new GameObject("owner");
    SMComponent* component = owner->AddComponent(new SMComponent());
    StateMachine* machine = component->AddStateMachine(new StateMachine(nullptr));
};
} // namespace

TEST_F(Machines, QueuedStateWaitsForTheCurrentStatesDuration)
{
    Add("Idle", 0.05f);
    LoggingState* run = Add("Run", 0.0f);
    machine->SetInitialState("Idle");
    EXPECT_EQ(machine->GetOwner(), owner);

    Step(); // entry and first update
    EXPECT_EQ(log, (std::vector<std::string>{"Idle.enter", "Idle.update"}));
    machine->SetNextState(run);
    log.clear();
    // With the first step this makes four frames, 0.04 s, which is still short of Idle's 0.05 s.
    Step(3);
    EXPECT_EQ(machine->GetCurrentState()->GetName(), "Idle");
    Step(); // the summed frame times reach 0.05 s: the old update runs, then the switch
    // The switching step ends with Run.enter; Run gets no update in that step.
    EXPECT_EQ(log.back(), "Run.enter");
    EXPECT_EQ(log[log.size() - 2], "Idle.exit");
    EXPECT_EQ(machine->GetPreviousState()->GetName(), "Idle");
}

TEST_F(Machines, LaterRequestsReplaceAndForeignStatesAreIgnored)
{
    Add("Idle", 0.0f);
    LoggingState* a = Add("A", 0.0f);
    LoggingState* b = Add("B", 0.0f);
    machine->SetInitialState("Idle");
    Step();
    machine->SetNextState(a);
    machine->SetNextState(b);
    LoggingState foreign(&log, "Foreign", 0.0f);
    // A state that was never added is ignored and does not cancel the pending request for B.
    machine->SetNextState(&foreign);
    Step();
    EXPECT_EQ(machine->GetCurrentState(), b);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.enter"), 0);
}

TEST_F(Machines, DuplicateNamesAreRefused)
{
    LoggingState* first = Add("Hurt", 0.0f);
    // The name alone decides, even though the duration differs, and the first state stays in
    // place.
    EXPECT_FALSE(machine->AddState(new LoggingState(&log, "Hurt", 1.0f)));
    EXPECT_EQ(machine->GetStates().size(), 1u);
    EXPECT_EQ(machine->GetState("Hurt"), first);
    EXPECT_EQ(machine->GetState<LoggingState>(), first);
    EXPECT_EQ(machine->GetState(nullptr), nullptr);
}

TEST_F(Machines, WithoutInitialStateAQueuedStateEntersAtOnce)
{
    LoggingState* a = Add("A", 1.0f);
    Step();
    EXPECT_TRUE(log.empty());
    machine->SetNextState(a);
    Step();
    // A's duration of 1 s delays nothing, since no current state has to finish. Unlike an initial
    // state, it is entered without an update in the same step.
    EXPECT_EQ(log, std::vector<std::string>{"A.enter"});
}

TEST_F(Machines, RestartEntersTheInitialState)
{
    Add("Idle", 0.0f);
    machine->SetInitialState("Idle");
    // Enters at once, without a step, and makes the initial state both previous and current.
    machine->Restart();
    EXPECT_EQ(machine->GetPreviousState(), machine->GetInitialState());
    EXPECT_EQ(machine->GetCurrentState(), machine->GetInitialState());
    EXPECT_EQ(log, std::vector<std::string>{"Idle.enter"});
}

TEST_F(Machines, AStateThatDestroysItsOwnerStopsTheMachine)
{
    LoggingState* idle = Add("Idle", 0.0f);
    LoggingState* next = Add("Next", 0.0f);
    machine->SetInitialState("Idle");
    // A second machine on the same component shows that the destruction also stops the machines
    // after this one.
    auto* second = component->AddStateMachine(new StateMachine(nullptr));
    second->AddState(new LoggingState(&log, "Other", 0.0f));
    second->SetInitialState("Other");
    idle->onUpdate = [&]
    {
        // Queued before the destruction, so a machine that carried on would log Idle.exit and
        // Next.enter.
        machine->SetNextState(next);
        GameObject::DestroyNow(owner);
    };
    component->Initialize();
    Logic::Instance()->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"Idle.enter", "Idle.update"}));
    // Already destroyed by the callback; clearing the pointer keeps TearDown from destroying it
    // again.
    owner = nullptr;
}
