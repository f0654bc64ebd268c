/*
 * Turns a stored number into its name by linear search, first match winning.
 */
#include "engine/ui/NamedValues.hpp"

namespace Kiv::UI
{

std::string NameOf(const NamedValueTable& table, unsigned value)
{
    for (const auto& [name, held] : table)
        if (held == value) return name;
    return "Unknown";
}

} // namespace Kiv::UI
