/*
 * Builds the paths of the two progress files in the temp folder and puts each file back to its
 * starting content. The resets return nothing, so a caller cannot tell a failed one from a
 * successful one; only the printed line shows it.
 */
#include "engine/logic/level/ProgressFiles.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/Paths.hpp"

#include <cstdio>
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
    if (!WriteTextFileAtomically(LeverRegistryPath(), ""))
        std::printf("Lever registry could not be emptied at %s\n", LeverRegistryPath().c_str());
}

void ResetRespawnPoint()
{
    // The same scene and origin are what ReadRespawnPoint falls back to when the file cannot be
    // opened, so the two must be changed together.
    const nlohmann::json point = {{"position", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}}, {"scene", "tutorial"}};
    if (!WriteTextFileAtomically(RespawnPointPath(), point.dump()))
        std::printf("Respawn point could not be reset at %s\n", RespawnPointPath().c_str());
}

} // namespace Kiv
