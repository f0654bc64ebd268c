#pragma once
// The level progress kept in the ".temp" folder: the lever registry and the respawn point.
#include <string>

namespace Kiv
{
std::string LeverRegistryPath();
std::string RespawnPointPath();

// Empties the lever registry (length zero; created when missing), through a temporary file. A
// file that cannot be written is reported with a printed line.
void ResetLeverRegistry();
// Writes {"position": {"x": 0.0, "y": 0.0, "z": 0.0}, "scene": "tutorial"} compactly, through a
// temporary file; a failure is reported with a printed line.
void ResetRespawnPoint();
} // namespace Kiv
