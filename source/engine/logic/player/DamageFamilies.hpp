#pragma once
// The enemy families' own damage rules, kept apart from Health::TakeDamage so each family adds
// its rule from its own source. After the health is lowered, TakeDamage tests the families in
// their order on the victim's components: a family whose component the victim has runs its rule,
// whose verdict says whether the remaining families and the general hurt rule follow, only the
// death check follows, or the damage is done. Families register once, before the first damage,
// typically with a DamageFamilyRegistrar at namespace scope in the family's source:
//
//     const DamageFamilyRegistrar kTankRule{DamageFamily::For<TankEnemySM>(
//         DamageFamilyOrder::kTank, [](TankEnemySM& tank, DamageContext& hit) { ... })};
//
// The red flash is started with FlashRed (logic/enemies/RedFlash.hpp).
#include "engine/manager/TypeRegistry.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Kiv
{

class GameObject;
class Health;
class IComp;
class SMComponent;
class State;
class StateMachine;

// What a family rule sees of one damage.
struct DamageContext
{
    Health& health; // the victim's; its "Health_creature" is already lowered
    GameObject& victim;
    SMComponent& machines; // the victim's first SMComponent
    StateMachine& main;    // its first machine
    State* current;        // that machine's current state when the damage came (null before its first step)
    GameObject* player;    // the hero, null when the hero is the victim
    int amount;            // the damage dealt, 0 or more
};

enum class DamageVerdict
{
    Continue,       // the next families, then the general hurt rule and the death check
    DeathCheckOnly, // no hurt: only the death check
    Done,           // nothing more
};

// The order families are tested in (lower first).
namespace DamageFamilyOrder
{
constexpr int kTank = 100;
constexpr int kSummoner = 200;
constexpr int kVodyanoy = 300;
constexpr int kRanged = 400;
constexpr int kFlock = 500;
} // namespace DamageFamilyOrder

struct DamageFamily
{
    using Rule = std::function<DamageVerdict(IComp& familyComponent, DamageContext& hit)>;

    std::string typeName; // the family component's registered type name ("Kiv::TankEnemySM")
    int order = 0;
    Rule rule;
    // An enemy of this family throws no hit particles towards the hero (the flock: its particle
    // emitter is its body).
    bool throwsHitParticles = true;

    // A family keyed by component class T, whose rule takes the T.
    template <class T>
    static DamageFamily For(int order, std::function<DamageVerdict(T&, DamageContext&)> rule,
                            bool throwsHitParticles = true)
    {
        return {GetTypeName<T>(), order,
                [rule = std::move(rule)](IComp& component, DamageContext& hit)
                { return rule(static_cast<T&>(component), hit); },
                throwsHitParticles};
    }
};

// Adds a family, or replaces the one registered under the same type name.
void RegisterDamageFamily(DamageFamily family);
void UnregisterDamageFamily(const std::string& typeName);
// The families in their order.
const std::vector<DamageFamily>& DamageFamilies();

struct DamageFamilyRegistrar
{
    explicit DamageFamilyRegistrar(DamageFamily family) { RegisterDamageFamily(std::move(family)); }
};

} // namespace Kiv
