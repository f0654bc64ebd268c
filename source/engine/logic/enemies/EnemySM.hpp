#pragma once
// The foot soldiers' logic ("Filemon" and "Mortadelo"): one state machine that lies dormant as a
// heap of bones ("Dismounted") until a Kiv_BuildEvent wakes it near the hero, reassembles
// ("Spawn"), walks to the hero ("EnemySeek"), waits when the way is blocked or the hero is out of
// reach above or below ("EnemyStay"), strikes ("EnemyAttack"; the blow lands on the attack
// animation's event), is knocked back when hit ("Hurt") and dies ("Death"), which destroys it.
// Damage comes only through Health::TakeDamage, which finds "Dismounted", "Hurt" and "Death" by
// name; the generic enemy has no red flash and no damage rule of its own.
//
// Enemies made at run time (waves, the summoner, the boss) make "Spawn" both the initial and the
// next state of the first machine before its first step, and may set "anim_num" first.
//
// Animations play on track 0 by number: a Mortadelo (an owner tagged "Mortadelo") has fixed
// numbers, a Filemon the block of six from 6 x "anim_num" (see EnemyAnimation).
#include "engine/events/EngineEvents.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace KivSpine
{
class TrackEntry;
}

namespace Kiv
{

class ParticleEmitter;
class RigidBody;
class SpineSkeletonComp;
class TransformComp;

// The six animations of a foot soldier, in the order of a Filemon's block.
enum class EnemyAnimation : std::size_t
{
    Attack = 0,
    Hurt = 1,
    Collapse = 2,
    Idle = 3,
    Reassembly = 4,
    Walk = 5,
};

class EnemySM : public SMComponent
{
    KIV_TYPE(EnemySM, SMComponent, "Kiv::EnemySM")
public:
    static constexpr const char* kMortadeloTag = "Mortadelo";
    // The Filemon looks go from 0 to 4; the inspector holds "anim_num" at 5 at most.
    static constexpr unsigned kHighestAnimNum = 5;
    // A dormant enemy wakes only this close to the hero (strictly closer).
    static constexpr float kWakeDistance = 1000.0f;
    // A Filemon lies still and dies for this long; a Mortadelo takes the states' own times.
    static constexpr float kFilemonCollapseTime = 2.5f;
    // The reassembly animations' names: Mortadelo's, then the five Filemon looks'.
    static const std::array<const char*, 6> kReassemblyNames;

    EnemySM();

    // Builds the machine ("Dismounted" first) and subscribes to Spine and build events.
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Wakes a dormant enemy near the hero.
    void OnBuildEvent(Kiv_BuildEvent& event);
    // A finished reassembly goes on to seek; the attack animation's event is the blow.
    void OnSpineEvent(Kiv_SpineEvent& event);

    // ---- for the states ----
    StateMachine* Machine() const { return mMachines.empty() ? nullptr : mMachines[0]; }
    std::string CurrentStateName() const;
    // Queues a state of the machine by name (an unknown name queues nothing). A "Hurt" or "Death"
    // that damage has queued is never replaced by it.
    void Queue(const char* name);
    bool SwitchPending() const;

    bool IsMortadelo() const;
    std::size_t AnimationNumber(EnemyAnimation animation) const;
    // Plays one of the six on track 0; null without a skeleton.
    KivSpine::TrackEntry* Play(EnemyAnimation animation, bool loop);
    static bool IsReassemblyName(const std::string& animation);

    TransformComp* Transform() const;
    RigidBody* Body() const;
    SpineSkeletonComp* Skeleton() const;
    ParticleEmitter* Sparks() const;
    // Shows or hides the shadow the owner's PlayerShadow made (nothing before it is made).
    void ShowShadow(bool visible) const;

    // The object named "Player" in this enemy's own space: its top-level objects in order, each by
    // its own name, then its descendants; null when the space has none.
    GameObject* FindPlayerOfSpace() const;
    // Every collider a ray from the enemy's main collider crosses, toward +x when dx > 0 and -x
    // otherwise, in the player's space; nearest first. Empty without a main collider.
    std::vector<RayHit> RayTowardsPlayer(float dx, GameObject& player) const;

    // ---- tuning values (serialised, in their saved order) ----
    Property<float> PlayerKnockback{"PlayerKnockback", mProps};
    Property<float> EnemyKnockback{"EnemyKnockback", mProps};
    Property<float> DistanceToHit{"DistanceToHit", mProps};
    // Kept and edited; nothing reads it.
    Property<float> TimerAttack{"TimerAttack", mProps};
    Property<float> Speed{"Speed", mProps};
    Property<float> DistanceToPlayer{"DistanceToPlayer", mProps};
    Property<int> Damage{"Damage", mProps};
    Property<unsigned> anim_num{"anim_num", mProps};

private:
    void BuildMachine();
    // The blow of the attack animation: pushes and hurts the hero when it is within reach.
    void Strike();
};

// The player's position as the enemies read it: the local position of its transform.
glm::vec3 LocalPosition(const GameObject& object);

} // namespace Kiv
