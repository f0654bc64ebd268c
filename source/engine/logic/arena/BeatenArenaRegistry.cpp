/*
 * Opening with trunc is what empties the file; nothing is written.
 */
#include "engine/logic/arena/BeatenArenaRegistry.hpp"

#include <fstream>

namespace Kiv
{

void ResetBeatenArenaRegistry()
{
    std::ofstream truncate("BeatenArenaRegistry.json", std::ios::trunc);
}

} // namespace Kiv
