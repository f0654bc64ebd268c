#pragma once
// A stand-in enemy family for the damage and red-flash tests: a main machine with "Idle",
// "Hurt", "Death" and "Dismounted" states that log their enters and exits, and a red-flash machine
// with a given "ChangeColor" state.
#include "engine/logic/enemies/RedFlash.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace KivTest
{

class LoggedState : public Kiv::State
{
public:
    LoggedState(std::string name, float duration, std::vector<std::string>& log)
        : State(std::move(name), duration), mLog(log)
    {
    }
    void Enter() override { mLog.push_back("enter " + GetName()); }
    void Exit() override { mLog.push_back("exit " + GetName()); }

private:
    std::vector<std::string>& mLog;
};

class FakeEnemySM : public Kiv::SMComponent
{
    KIV_TYPE(FakeEnemySM, Kiv::SMComponent, "KivTest::FakeEnemySM")
public:
    // Makes the flash state; the summoner's (the skeleton's colour) unless a test gives another.
    std::function<Kiv::ChangeColorState*()> makeFlash;
    std::string initial = "Idle";
    std::vector<std::string> log;

    void LogicInitialize() override;
    Kiv::StateMachine* Main() const { return mMachines.empty() ? nullptr : mMachines[0]; }
    Kiv::StateMachine* Flash() const { return mMachines.size() < 2 ? nullptr : mMachines[1]; }
    std::string Current() const;
};

} // namespace KivTest
