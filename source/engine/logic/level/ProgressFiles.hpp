#pragma once
// The level progress kept in the ".temp" folder: the lever registry and the respawn point.
#include <string>

namespace Kiv
{
std::string LeverRegistryPath();
std::string RespawnPointPath();

// Empties the lever registry (length zero; created when missing). A file that cannot be opened is
// ignored.
void ResetLeverRegistry();
// Writes {"position": {"x": 0.0, "y": 0.0, "z": 0.0}, "scene": "tutorial"} compactly.
void ResetRespawnPoint();
} // namespace Kiv
