#pragma once
// The small tables of named values the menu components store as numbers and their inspector
// panels show by name.
#include <string>
#include <vector>

namespace Kiv::UI
{

struct NamedValue
{
    const char* name;
    unsigned value;
};

using NamedValueTable = std::vector<NamedValue>;

// The name of a value; "Unknown" for a value the table does not hold.
const char* NameOf(const NamedValueTable& table, unsigned value);

} // namespace Kiv::UI
