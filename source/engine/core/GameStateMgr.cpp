/*
 * Owns the game states by id and supplies the entry half of the loop in Run, which alternates
 * Enter and Leave.
 */
#include "engine/core/GameStateMgr.hpp"

namespace Kiv
{

GameStateMgr::~GameStateMgr()
{
    for (IGameState*& state : mStates)
    {
        delete state;
        state = nullptr;
    }
}

bool GameStateMgr::Initialize()
{
    for (IGameState*& state : mStates)
    {
        delete state;
        state = nullptr;
    }
    count = 0;
    return true;
}

bool GameStateMgr::AddState(IGameState* state)
{
    // An occupied slot is refused, since overwriting it would leak the state held there.
    if (!state || count >= kMaxStates || state->id < 0 || state->id >= kMaxStates || mStates[state->id])
        return false;
    mStates[state->id] = state;
    ++count;
    return true;
}

IGameState* GameStateMgr::GetState(int id) const
{
    return (id >= 0 && id < kMaxStates) ? mStates[id] : nullptr;
}

void GameStateMgr::Begin(int initialStateId)
{
    initialId = currentId = previousId = nextId = initialStateId;
    current = GetState(initialStateId);
}

bool GameStateMgr::Enter()
{
    // Leave skipped Unload for a restart, so Load is skipped here. Restarting state 1 arrives with
    // previous 1 and current -2; current and next both become 1, which lets Run's inner loop spin
    // again.
    if (currentId == kRestart)
    {
        currentId = nextId = previousId;
        current = GetState(currentId);
        if (!current) return false;
        current->Initialize();
        current->Enter();
        return true;
    }
    if (!current) return false;
    current->Load();
    current->Initialize();
    current->Enter();
    return true;
}

} // namespace Kiv
