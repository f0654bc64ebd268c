/*
 * Applies damage to an object's health and steers its first state machine into the state that
 * follows. TakeDamage clamps the request, lowers the health by one path for the hero and another
 * for its enemies, then lets the family rules decide whether the general hurt rule and the death
 * check still run. The hero's health is also held in PlayerProgress, which LogicInitialize reads
 * and TakeDamage lowers in step, so it carries over between scenes.
 */
#include "engine/logic/player/Health.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/player/DamageFamilies.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
constexpr const char* kPlayerName = "Player";

bool IsNamed(const State* state, const char* name)
{
    return state && state->GetName() == name;
}

void Rumble()
{
    SDL_GameController* pad = InputManager::Exists() ? InputManager::Instance()->controller : nullptr;
    // Both motors run at full strength for 500 milliseconds.
    if (pad) SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, 500);
}

// A request of -3 becomes 0, so damage can never heal, and one above the int maximum becomes that
// maximum.
int ClampAmount(std::int64_t amount)
{
    return static_cast<int>(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

// The family rules in their order, then the general hurt rule; false when only the death check
// (or nothing, with done set) follows.
bool RunFamilyRules(DamageContext& hit, bool& done)
{
    const std::vector<DamageFamily>& families = DamageFamilies();
    for (std::size_t i = 0; i < families.size(); ++i)
    {
        IComp* component = hit.victim.GetComponentByTypeName(families[i].typeName.c_str());
        // A family whose component the victim lacks, or which was registered with an empty rule,
        // is passed over.
        if (!component || !families[i].rule) continue;
        const DamageVerdict verdict = families[i].rule(*component, hit);
        if (verdict == DamageVerdict::Done)
        {
            done = true;
            return false;
        }
        if (verdict == DamageVerdict::DeathCheckOnly) return false;
    }
    return true;
}

bool ThrowsHitParticles(const GameObject& victim)
{
    for (const DamageFamily& family : DamageFamilies())
        if (!family.throwsHitParticles && victim.GetComponentByTypeName(family.typeName.c_str()))
            return false;
    return true;
}
} // namespace

// The result may go below zero: 100 less 250 is -150. Working in 64 bits and clamping afterwards
// keeps a large loss from wrapping round to a positive health.
int SaturatingSubtract(int value, std::int64_t amount)
{
    const std::int64_t result = static_cast<std::int64_t>(value) - amount;
    return static_cast<int>(
        std::clamp<std::int64_t>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Health::Health()
{
    Health_creature.value = kDefaultHealth;
}

void Health::LogicInitialize()
{
    mPlayer.Reset();
    if (!mOwner) return;
    if (mOwner->GetName() == kPlayerName)
    {
        // A carried health of 0 or less counts as a fresh start at kMaxHealth. The value is
        // written back so that both copies begin equal.
        const int carried = PlayerProgress::health > 0 ? PlayerProgress::health : PlayerProgress::kMaxHealth;
        PlayerProgress::health = carried;
        Health_creature.value = carried;
        return;
    }
    ResolvePlayer();
}

void Health::Edit()
{
    Health_creature.value = EditInt(Health_creature.value, "Health of Creature");
}

// Caches the hero and searches again once the reference no longer resolves. A null result is
// stored as well, so the next call repeats the search.
GameObject* Health::ResolvePlayer()
{
    if (GameObject* known = mPlayer.Get()) return known;
    GameObject* player = Scene::Exists() ? Scene::Instance()->FindObject(kPlayerName) : nullptr;
    mPlayer.Set(player);
    return player;
}

void Health::ThrowHitParticles(const GameObject& player)
{
    auto* particles = mOwner->GetComponent<ParticleEmitter>();
    const TransformComp* own = mOwner->GetComponent<TransformComp>();
    const TransformComp* hero = player.GetComponent<TransformComp>();
    if (!particles || !own || !hero) return;
    // The particles fly toward the hero, +1 meaning it stands to the right. Taking the absolute
    // value first drops the sign left by an earlier hit: a stored -3 becomes 3 with the hero on
    // the right and stays -3 on the left.
    const float sign = hero->Local().position.x > own->Local().position.x ? 1.0f : -1.0f;
    EmitterProperties& settings = particles->mEmitProperties.value;
    for (glm::vec2* range : {&settings.VelRangeStartMin, &settings.VelRangeStartMax, &settings.VelRangeEndMin,
                             &settings.VelRangeEndMax})
        range->x = std::abs(range->x) * sign;
    settings.MaxActiveCount = 4;
}

void Health::TakeDamage(std::int64_t requested)
{
    if (!mOwner) return;
    const int amount = ClampAmount(requested);
    const bool isHero = mOwner->GetName() == kPlayerName;
    GameObject* player = isHero ? nullptr : ResolvePlayer();
    auto* machines = static_cast<SMComponent*>(mOwner->GetComponentDerivedFrom<SMComponent>());
    // Without a state machine there is nothing to hurt or kill.
    if (!machines || machines->GetStateMachines().empty()) return;
    StateMachine& main = *machines->GetStateMachines()[0];
    // Taken before the family rules run, so the "Hurt" test further down concerns the state the
    // victim was in when the hit came.
    State* current = main.GetCurrentState();

    // A victim other than the hero also lands here when no player object is found, hence the null
    // test on PlayerSM and the isHero guard on the carried health.
    if (!player)
    {
        const auto* hero = mOwner->GetComponent<PlayerSM>();
        // Leaving here skips the rumble, the loss of health, the family rules and the death check.
        if (hero && (hero->invulnerable || hero->postHurt)) return;
        Rumble();
        Health_creature.value = SaturatingSubtract(Health_creature.value, amount);
        // Only the hero's own losses are carried to the next scene.
        if (isHero) PlayerProgress::health = SaturatingSubtract(PlayerProgress::health, amount);
    }
    else
    {
        if (IsNamed(current, "Dismounted")) return; // a sleeping statue feels nothing
        SpineFxSlotVisible = true;
        if (ThrowsHitParticles(*mOwner)) ThrowHitParticles(*player);
        Health_creature.value = SaturatingSubtract(Health_creature.value, amount);
    }

    DamageContext hit{*this, *mOwner, *machines, main, current, player, amount};
    bool done = false;
    if (RunFamilyRules(hit, done))
    {
        if (IsNamed(current, "Hurt"))
        {
            // Hurt again while hurt: the hurt starts over without leaving the state.
            current->InternalEnter();
        }
        else
        {
            main.SetNextState(main.GetState("Hurt"));
            if (current) current->SetTimer(0.0f);
        }
    }
    // Done skips the death check as well, so a family returning it has to deal with a health of 0
    // itself.
    if (done) return;
    // Death is requested after Hurt, so on a killing blow it is the last request the machine
    // receives. Exactly 0 counts as dead: 10 health less 10 damage.
    if (Health_creature.value <= 0)
    {
        main.SetNextState(main.GetState("Death"));
        if (current) current->SetTimer(0.0f);
    }
}

void ResetHealth::LogicInitialize()
{
    // Refills only the carried value. A hero's Health that initialises later starts from it; one
    // already initialised keeps its own Health_creature.
    PlayerProgress::health = PlayerProgress::kMaxHealth;
}

} // namespace Kiv
