#pragma once
// The states of the foot soldiers' machine (EnemySM). The hero each state works against is found
// in the enemy's space when the state begins and looked up again whenever it is used, so a hero
// gone meanwhile is never read; without a hero in the space the states stand still.
#include "engine/logic/enemies/EnemySM.hpp"
#include "engine/manager/ObjectRef.hpp"

namespace Kiv
{

class EnemyState : public State
{
    KIV_TYPE(EnemyState, State, "Kiv::EnemyState")
public:
    EnemyState(EnemySM& enemy, std::string name, float minimumDuration)
        : State(std::move(name), minimumDuration), mEnemy(enemy)
    {
    }

    EnemySM& Enemy() const { return mEnemy; }

protected:
    // Finds the hero of the enemy's space again (when the state begins).
    void RememberPlayer();
    // The hero remembered, or the one the space holds now; null when there is none.
    GameObject* Player();

    EnemySM& mEnemy;

private:
    ObjectRef mPlayer;
};

// Walks toward the hero; attacks once within "DistanceToPlayer" of it, waits before a wall, a
// ledge end or a hero out of reach above or below, and halts behind a fellow soldier.
class EnemySeek : public EnemyState
{
    KIV_TYPE(EnemySeek, EnemyState, "Kiv::EnemySeek")
public:
    // Within reach sideways but this far above or below: the hero is on another level.
    static constexpr float kOtherLevel = 400.0f;
    // A fellow soldier closer than this ahead blocks the way.
    static constexpr float kFellowGap = 150.0f;

    explicit EnemySeek(EnemySM& enemy) : EnemyState(enemy, "EnemySeek", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    float DistanceToPlayer = 0.0f;
    float Speed = 0.0f;
};

// Strikes in a loop (the blows come from the animation's event) until the hero is
// "DistanceToHit" away or farther.
class EnemyAttack : public EnemyState
{
    KIV_TYPE(EnemyAttack, EnemyState, "Kiv::EnemyAttack")
public:
    explicit EnemyAttack(EnemySM& enemy) : EnemyState(enemy, "EnemyAttack", 0.0f) {}
    void Enter() override;
    void Update() override;

    // Copies of the component's values; the blows read the component's own, so only DistanceToHit
    // is used here.
    float PlayerKnockback = 0.0f;
    float DistanceToHit = 0.0f;
    float TimerAttack = 0.0f;
    int Damage = 0;
};

// Knocked back away from the hero with a cry; seeks again after 0.5 s.
class EnemyHurt : public EnemyState
{
    KIV_TYPE(EnemyHurt, EnemyState, "Kiv::EnemyHurt")
public:
    explicit EnemyHurt(EnemySM& enemy) : EnemyState(enemy, "Hurt", 0.5f) {}
    void Enter() override;
    void Exit() override;

    float EnemyKnockback = 0.0f;
};

// Collapses, loses its body and collider, and destroys the enemy when its time is over.
class EnemyDeath : public EnemyState
{
    KIV_TYPE(EnemyDeath, EnemyState, "Kiv::EnemyDeath")
public:
    explicit EnemyDeath(EnemySM& enemy) : EnemyState(enemy, "Death", 0.9f) {}
    void Enter() override;
    void Exit() override;
};

// Reassembles; a completed reassembly animation sends the enemy seeking (EnemySM::OnSpineEvent).
class Spawn : public EnemyState
{
    KIV_TYPE(Spawn, EnemyState, "Kiv::Spawn")
public:
    explicit Spawn(EnemySM& enemy) : EnemyState(enemy, "Spawn", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;
};

// "Dismounted": a heap of bones until woken; Health::TakeDamage ignores it. The collapse plays
// again on the second update (and a Filemon's 2.5 s start again there).
class DeathOnFloor : public EnemyState
{
    KIV_TYPE(DeathOnFloor, EnemyState, "Kiv::DeathOnFloor")
public:
    explicit DeathOnFloor(EnemySM& enemy) : EnemyState(enemy, "Dismounted", 0.0f) {}
    void Enter() override;
    void Update() override;
    void Exit() override;

    bool justEntered = false;
    bool replayPending = false;

private:
    void Collapse();
};

// Waits, idle, until the hero can be walked to again.
class EnemyStay : public EnemyState
{
    KIV_TYPE(EnemyStay, EnemyState, "Kiv::EnemyStay")
public:
    explicit EnemyStay(EnemySM& enemy) : EnemyState(enemy, "EnemyStay", 0.0f) {}
    void Enter() override;
    void Update() override;
};

} // namespace Kiv
