#include "engine/logic/level/ProgressFiles.hpp"

#include "engine/core/Paths.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace Kiv
{

std::string LeverRegistryPath()
{
    return GetTempFolderPath() + "LeverRegistry.json";
}

std::string RespawnPointPath()
{
    return GetTempFolderPath() + "RespawnPointData.json";
}

void ResetLeverRegistry()
{
    std::ofstream truncate(LeverRegistryPath(), std::ios::trunc);
}

void ResetRespawnPoint()
{
    std::ofstream out(RespawnPointPath(), std::ios::trunc);
    if (!out) return;
    const nlohmann::json point = {{"position", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}}, {"scene", "tutorial"}};
    out << point.dump();
}

} // namespace Kiv
