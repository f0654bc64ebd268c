#pragma once
// The small tables of named values the menu components store as numbers and their inspector
// panels show by name (as the inspector's enum combos take them).
#include <string>
#include <utility>
#include <vector>

namespace Kiv::UI
{

using NamedValueTable = std::vector<std::pair<std::string, unsigned>>;

// The name of a value; "Unknown" for a value the table does not hold.
std::string NameOf(const NamedValueTable& table, unsigned value);

} // namespace Kiv::UI
