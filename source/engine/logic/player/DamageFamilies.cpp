/*
 * Holds one shared list of damage families, sorted at registration so that readers can simply walk
 * it from front to back.
 */
#include "engine/logic/player/DamageFamilies.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
// Made on first use, so families may register from static initialisers in any order.
std::vector<DamageFamily>& Families()
{
    static std::vector<DamageFamily> families;
    return families;
}
} // namespace

void RegisterDamageFamily(DamageFamily family)
{
    UnregisterDamageFamily(family.typeName);
    std::vector<DamageFamily>& families = Families();
    // A family goes behind those of equal order: adding a second 100 to 100 and 200 puts it
    // between them.
    auto at = std::upper_bound(families.begin(), families.end(), family.order,
                               [](int order, const DamageFamily& each) { return order < each.order; });
    families.insert(at, std::move(family));
}

void UnregisterDamageFamily(const std::string& typeName)
{
    std::vector<DamageFamily>& families = Families();
    families.erase(std::remove_if(families.begin(), families.end(),
                                  [&](const DamageFamily& each) { return each.typeName == typeName; }),
                   families.end());
}

// This is the live list, not a copy; registering or unregistering while walking it can invalidate
// references to its elements.
const std::vector<DamageFamily>& DamageFamilies()
{
    return Families();
}

} // namespace Kiv
