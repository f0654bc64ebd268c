#pragma once
// The game states and which one runs. Ids are slot indexes 0..63; -1 means quit, -2 restart.
#include "engine/core/ISystem.hpp"

#include <array>
#include <cstdint>

namespace Kiv
{

class IGameState : public IBase
{
    KIV_TYPE(IGameState, IBase, "Kiv::IGameState")
public:
    explicit IGameState(int stateId) : id(stateId) {}
    virtual void Initialize() {}
    virtual void Unload() {}
    virtual void Enter() {}
    virtual void Free() {}
    virtual void Load() {}
    virtual void Exit() {}

    const int id;
};

// The game's one state; every behaviour lives in the systems and the scene.
class LevelDemo : public IGameState
{
public:
    LevelDemo() : IGameState(1) {}
};

class GameStateMgr : public TSystem<GameStateMgr>
{
    KIV_TYPE(GameStateMgr, ISystem, "Kiv::GameStateMgr")
public:
    static constexpr int kQuit = -1;
    static constexpr int kRestart = -2;
    static constexpr int kMaxStates = 64;

    ~GameStateMgr() override;
    bool Initialize() override;

    // Takes ownership unless refused: 64 states held, an id outside 0..63, or an id in use.
    bool AddState(IGameState* state);
    IGameState* GetState(int id) const;

    // Initial, current, previous and next ids become the initial state's id.
    void Begin(int initialStateId);
    // The state loop, until quit: enters the current state and runs frame passes while the next id
    // equals the current one; onExit runs before the leaving state's Exit (the scene unloads there).
    template <class FramePass, class OnExit> void Run(FramePass&& framePass, OnExit&& onExit);

    IGameState* current = nullptr;
    int initialId = 0;
    int currentId = 0;
    int previousId = 0;
    int nextId = 0;
    std::uint32_t count = 0;

private:
    friend class TSystem<GameStateMgr>;
    GameStateMgr() = default;

    // Entry hooks; false when there is no state to run.
    bool Enter();
    // Exit hooks and the transition; false when the loop ends.
    template <class OnExit> bool Leave(OnExit&& onExit);

    std::array<IGameState*, kMaxStates> mStates{};
};

template <class FramePass, class OnExit> void GameStateMgr::Run(FramePass&& framePass, OnExit&& onExit)
{
    while (Enter())
    {
        while (nextId == currentId)
            framePass();
        if (!Leave(onExit)) break;
    }
}

template <class OnExit> bool GameStateMgr::Leave(OnExit&& onExit)
{
    onExit();
    current->Exit();
    current->Free();
    if (nextId == kRestart)
    {
        previousId = currentId;
        currentId = kRestart;
        return true;
    }
    if (nextId == kQuit) return false;
    current->Unload();
    previousId = currentId;
    currentId = nextId;
    current = GetState(nextId);
    return true;
}

} // namespace Kiv
