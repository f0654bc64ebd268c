/*
 * Builds the main machine first and the red-flash machine second, because Main() and Flash() find
 * them by position; Current() gives an empty string while no machine or state exists.
 */
#include "FakeEnemy.hpp"

namespace KivTest
{

void FakeEnemySM::LogicInitialize()
{
    Kiv::StateMachine* main = AddStateMachine(new Kiv::StateMachine(mOwner));
    main->AddState(new LoggedState("Idle", 0.0f, log));
    main->AddState(new LoggedState("Hurt", 0.3f, log));
    main->AddState(new LoggedState("Death", 0.0f, log));
    main->AddState(new LoggedState("Dismounted", 0.0f, log));
    main->SetInitialState(initial.c_str());
    // An unset factory and one that returns null both end in the summoner's default flash.
    Kiv::ChangeColorState* flash = makeFlash ? makeFlash() : nullptr;
    if (!flash)
        flash = new Kiv::SummonerChangeColor(Kiv::ChangeColorState::kDefaultFlashTime,
                                             Kiv::ChangeColorState::kDefaultColourStep);
    Kiv::AddRedFlashMachine(*this, flash, new Kiv::Dummy());
}

std::string FakeEnemySM::Current() const
{
    Kiv::State* current = Main() ? Main()->GetCurrentState() : nullptr;
    return current ? current->GetName() : std::string();
}

} // namespace KivTest
