#include "engine/ui/NamedValues.hpp"

namespace Kiv::UI
{

const char* NameOf(const NamedValueTable& table, unsigned value)
{
    for (const NamedValue& entry : table)
        if (entry.value == value) return entry.name;
    return "Unknown";
}

} // namespace Kiv::UI
