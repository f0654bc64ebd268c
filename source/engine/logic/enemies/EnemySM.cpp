/*
 * Builds the foot soldier's state machine and lends its states their shared tools: animation
 * numbers, component lookups, the search for the hero and the ray towards him. Outside events
 * drive it: a build event queues "Spawn" for a sleeper near the hero, a completed reassembly
 * queues "EnemySeek", and the attack animation's event lands the blow. Otherwise the states ask
 * for their successors through Queue, which lets a pending "Hurt" or "Death" win. The states hold
 * copies of the tuning values, so LogicInitialize must run after the values are set, and Edit
 * writes to both.
 */
#include "engine/logic/enemies/EnemySM.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/enemies/EnemyStates.hpp"
#include "engine/logic/enemies/RedFlash.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/logic/player/PlayerShadow.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Kiv
{

const std::array<const char*, 6> EnemySM::kReassemblyNames = {"mortadelo_bones_generate",
                                                              "enemy_filemon1_reconstruction_ani",
                                                              "enemy_filemon_bass_reconstruction_ani",
                                                              "enemy_filemon_hammer_reconstruction_ani",
                                                              "enemy_filemon_shark_reconstruction_ani",
                                                              "enemy_filemon_sword_reconstruction_ani"};

namespace
{
constexpr const char* kPlayerName = "Player";

// Mortadelo's numbers for attack, hurt, collapse, idle, reassembly and walk.
constexpr std::array<std::size_t, 6> kMortadeloAnimations = {1, 3, 4, 5, 2, 6};

bool IsStrike(const std::string& eventName)
{
    return eventName == "enemy_filemon_attack" || eventName == "mortadelo_kick";
}
} // namespace

glm::vec3 LocalPosition(const GameObject& object)
{
    const TransformComp* transform = object.GetComponent<TransformComp>();
    return transform ? transform->Local().position : glm::vec3(0.0f);
}

EnemySM::EnemySM()
{
    // Until values are loaded or edited no blow lands: Strike needs a distance below
    // DistanceToPlayer, and no distance is below zero.
    PlayerKnockback.value = 0.0f;
    EnemyKnockback.value = 0.0f;
    DistanceToHit.value = 0.0f;
    TimerAttack.value = 0.0f;
    Speed.value = 0.0f;
    DistanceToPlayer.value = 0.0f;
    Damage.value = 0;
    anim_num.value = 0;
}

// ---------------------------------------------------------------------------------------------
// The machine

void EnemySM::LogicInitialize()
{
    // Initialising again starts from nothing. Machine() reads the first entry, so an old machine
    // left in the list would stay in charge and the new one would be ignored. State pointers taken
    // from the old machine are invalid after this.
    for (StateMachine* machine : mMachines)
        delete machine;
    mMachines.clear();
    BuildMachine();
    if (!mOwner) return;
    mOwner->AddListener(this, &EnemySM::OnSpineEvent);
    mOwner->AddListener(this, &EnemySM::OnBuildEvent);
}

void EnemySM::BuildMachine()
{
    StateMachine* machine = AddStateMachine(new StateMachine(mOwner));
    if (!machine) return;
    auto* seek = new EnemySeek(*this);
    // The states get copies here. A later change to a property alone does not reach them; Edit
    // writes both.
    seek->DistanceToPlayer = DistanceToPlayer.value;
    seek->Speed = Speed.value;
    machine->AddState(seek);

    auto* attack = new EnemyAttack(*this);
    attack->PlayerKnockback = PlayerKnockback.value;
    attack->DistanceToHit = DistanceToHit.value;
    attack->TimerAttack = TimerAttack.value;
    attack->Damage = Damage.value;
    machine->AddState(attack);

    auto* hurt = new EnemyHurt(*this);
    hurt->EnemyKnockback = EnemyKnockback.value;
    machine->AddState(hurt);

    machine->AddState(new EnemyDeath(*this));
    // "Dummy" gives "Death" a state to move on to, and leaving "Death" is what destroys the enemy.
    machine->AddState(new Dummy("Dummy"));
    machine->AddState(new Spawn(*this));
    machine->AddState(new DeathOnFloor(*this));
    machine->AddState(new EnemyStay(*this));
    // States are found by the name given to their constructor, not by class: "Dismounted" is
    // DeathOnFloor.
    machine->SetInitialState("Dismounted");
}

std::string EnemySM::CurrentStateName() const
{
    StateMachine* machine = Machine();
    State* current = machine ? machine->GetCurrentState() : nullptr;
    // Without a machine or a current state the name is empty, so a comparison with "Dismounted"
    // simply fails.
    return current ? current->GetName() : std::string();
}

void EnemySM::Queue(const char* name)
{
    StateMachine* machine = Machine();
    if (!machine) return;
    // A hurt or a death that damage queued is taken at the next switch: the states' own wishes
    // (seek, attack, wait) never push it aside.
    State* next = machine->GetNextState();
    // A next state equal to the current one is not a pending switch. Without that test a running
    // "Hurt" whose next state is still itself would refuse the "EnemySeek" that its own Enter
    // queues.
    if (next && next != machine->GetCurrentState() &&
        (next->GetName() == "Hurt" || next->GetName() == "Death"))
        return;
    machine->SetNextState(machine->GetState(name));
}

bool EnemySM::SwitchPending() const
{
    StateMachine* machine = Machine();
    return machine && machine->GetNextState() && machine->GetNextState() != machine->GetCurrentState();
}

// ---------------------------------------------------------------------------------------------
// Events

void EnemySM::OnBuildEvent(Kiv_BuildEvent&)
{
    GameObject* player = Scene::Instance()->FindObject(kPlayerName);
    if (!player || !mOwner) return;
    // Only the sideways distance counts, so a hero far above still wakes the enemy. With the enemy
    // at x 200, a hero at 1150 is 950 away and wakes it; one at 1200 is exactly 1000 away and does
    // not. The state test keeps a second build event from restarting an enemy already up.
    const float apart = std::abs(LocalPosition(*mOwner).x - LocalPosition(*player).x);
    if (apart < kWakeDistance && CurrentStateName() == "Dismounted") Queue("Spawn");
}

void EnemySM::OnSpineEvent(Kiv_SpineEvent& event)
{
    if (event.eventType == static_cast<int>(KivSpine::EventType::Complete))
    {
        // Spine reports Complete at the end of every loop, so the name test is needed: without it
        // each pass of the looping walk, idle or attack would queue "EnemySeek" too.
        if (event.entry && event.entry->getAnimation() &&
            IsReassemblyName(event.entry->getAnimation()->getName()))
            Queue("EnemySeek");
    }
    else if (event.eventType == static_cast<int>(KivSpine::EventType::Event) && event.spineEvent)
    {
        if (IsStrike(event.spineEvent->getData().getName())) Strike();
    }
}

void EnemySM::Strike()
{
    GameObject* player = Scene::Instance()->FindObject(kPlayerName);
    if (!player || !mOwner) return;
    const glm::vec3 own = LocalPosition(*mOwner);
    const glm::vec3 hero = LocalPosition(*player);
    // Reach is the full distance, height included, and must be strictly less than
    // DistanceToPlayer: with 200, a hero 199 away is hit and one at 200 is not. Written as a
    // negation, the test also turns away a distance that is not a number.
    if (!(glm::distance(own, hero) < DistanceToPlayer.value)) return;
    const auto* heroMachine = player->GetComponent<PlayerSM>();
    auto* heroBody = player->GetComponent<RigidBody>();
    // The push is added to whatever acceleration the hero already has and points away from the
    // enemy: enemy at 100, hero at 160, knockback 50 gives +50. At equal x the push goes towards
    // -x. An invulnerable or recently hurt hero is not pushed.
    if (heroMachine && heroBody && !heroMachine->invulnerable && !heroMachine->postHurt)
        heroBody->mAcceleration.value.x +=
            hero.x - own.x > 0.0f ? PlayerKnockback.value : -PlayerKnockback.value;
    // Health itself leaves a protected hero alone.
    if (auto* health = player->GetComponent<Health>()) health->TakeDamage(Damage.value);
}

// ---------------------------------------------------------------------------------------------
// Parts, animations and the world

bool EnemySM::IsMortadelo() const
{
    return mOwner && mOwner->HasTag(kMortadeloTag);
}

std::size_t EnemySM::AnimationNumber(EnemyAnimation animation) const
{
    const auto index = static_cast<std::size_t>(animation);
    if (IsMortadelo()) return kMortadeloAnimations[index];
    // Each Filemon look owns six consecutive numbers: look 2 walks with 6 x 2 + 5 = 17. This
    // relies on the order of EnemyAnimation, as does the Mortadelo table, so reordering the enum
    // breaks both.
    return 6 * static_cast<std::size_t>(anim_num.value) + index;
}

KivSpine::TrackEntry* EnemySM::Play(EnemyAnimation animation, bool loop)
{
    SpineSkeletonComp* skeleton = Skeleton();
    return skeleton ? skeleton->SetAnimation(0, AnimationNumber(animation), loop) : nullptr;
}

bool EnemySM::IsReassemblyName(const std::string& animation)
{
    return std::any_of(kReassemblyNames.begin(), kReassemblyNames.end(),
                       [&](const char* name) { return animation == name; });
}

TransformComp* EnemySM::Transform() const
{
    return mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
}

RigidBody* EnemySM::Body() const
{
    return mOwner ? mOwner->GetComponent<RigidBody>() : nullptr;
}

SpineSkeletonComp* EnemySM::Skeleton() const
{
    return mOwner ? mOwner->GetComponent<SpineSkeletonComp>() : nullptr;
}

ParticleEmitter* EnemySM::Sparks() const
{
    return mOwner ? mOwner->GetComponent<ParticleEmitter>() : nullptr;
}

void EnemySM::ShowShadow(bool visible) const
{
    const PlayerShadow* shadow = mOwner ? mOwner->GetComponent<PlayerShadow>() : nullptr;
    GameObject* object = shadow ? shadow->GetShadow() : nullptr;
    // The picture belongs to the separate shadow object, not to the owner, so hiding it leaves the
    // enemy itself drawn.
    if (auto* picture =
            object ? static_cast<Renderable*>(object->GetComponentDerivedFrom<Renderable>()) : nullptr)
        picture->mbIsVisible.value = visible;
}

GameObject* EnemySM::FindPlayerOfSpace() const
{
    if (!mOwner || !Scene::Exists()) return nullptr;
    const GameObject* space = Scene::Instance()->GetSpace(mOwner->GetRoot()->GetName());
    if (!space) return nullptr;
    // Each top-level object is searched to the bottom before the next one is looked at, so a
    // "Player" nested under the first object is returned ahead of a top-level "Player" that comes
    // second.
    for (GameObject* top : space->GetChildren())
    {
        if (top->GetName() == kPlayerName) return top;
        if (GameObject* found = top->FindChildByName(kPlayerName)) return found;
    }
    return nullptr;
}

std::vector<RayHit> EnemySM::RayTowardsPlayer(float dx, GameObject& player) const
{
    const CollisionComp* collider = mOwner ? mOwner->GetMainCollider() : nullptr;
    if (!collider) return {};
    // The ray is level and not aimed at the hero, so it can miss one who stands higher or lower.
    // It may also report the enemy's own collider, which callers have to pass over. A dx of zero
    // looks towards -x.
    const glm::vec3 direction(dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    return CollisionMgr::Instance()->RayCastAll(collider->GetWorldTransform().position, direction,
                                                player.GetRoot());
}

// ---------------------------------------------------------------------------------------------
// Inspector

namespace
{
// A row whose edit also reaches the copy a state took when the machine was built.
void CopyRow(Property<float>& property, const char* label, float* copy)
{
    property.value = EditFloat(property.value, label);
    // Written on every pass, not just after a change, so the state's copy also picks up a property
    // that was set elsewhere.
    if (copy) *copy = property.value;
}
} // namespace

void EnemySM::Edit()
{
    StateMachine* machine = Machine();
    // Without a machine these stay null and the rows edit the component alone; BuildMachine copies
    // the values over later.
    auto* attack = machine ? machine->GetState<EnemyAttack>() : nullptr;
    auto* hurt = machine ? machine->GetState<EnemyHurt>() : nullptr;
    auto* seek = machine ? machine->GetState<EnemySeek>() : nullptr;
    CopyRow(PlayerKnockback, "Knockback added to the player", attack ? &attack->PlayerKnockback : nullptr);
    CopyRow(DistanceToHit, "Distance to the player to hit him", attack ? &attack->DistanceToHit : nullptr);
    CopyRow(TimerAttack, "Timer until the enemy attacks when in range",
            attack ? &attack->TimerAttack : nullptr);
    CopyRow(EnemyKnockback, "Knockback added to the Enemy", hurt ? &hurt->EnemyKnockback : nullptr);
    CopyRow(Speed, "Speed for the enemy to move", seek ? &seek->Speed : nullptr);
    CopyRow(DistanceToPlayer, "Distance to the player to change to go to attack state",
            seek ? &seek->DistanceToPlayer : nullptr);
    Damage.value = EditInt(Damage.value, "Damage Inflicted to the player");
    if (attack) attack->Damage = Damage.value;
    // An entered look is held to what exists; a Mortadelo has one. A stored value stays as it is
    // until it is edited.
    const unsigned variant = EditUnsigned(anim_num.value, "Minion animation number");
    // For a Filemon an entered 9 becomes 5, while a stored 9 that the row hands back unchanged is
    // kept. For a Mortadelo any change gives 0.
    if (variant != anim_num.value) anim_num.value = IsMortadelo() ? 0u : std::min(variant, kHighestAnimNum);
}

} // namespace Kiv
