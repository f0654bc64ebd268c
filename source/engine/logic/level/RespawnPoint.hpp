#pragma once
// The respawn point: the scene and position where the hero comes back after a death, kept in
// "RespawnPointData.json" in the game folder's ".temp" folder as
// {"position": {"x","y","z"}, "scene": name}. The engine resets it at start-up (ResetRespawnPoint,
// ProgressFiles.hpp), checkpoints write it, the death state and the next scene's PlayerSM read it.
// Also the last water checkpoint touched, kept in memory for the whole run.
#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

constexpr const char* kResetRespawnScene = "tutorial";

// Reads the file. A file that cannot be opened gives "tutorial" at (0, 0, 0); one whose document
// is null or has no "position" leaves both outputs as the caller set them. A file that is not
// valid JSON, holds a position that is not three numbers, or names a scene that is not a plain
// scene name (letters, digits, "_" and "-") also gives the reset point, with a printed line.
void ReadRespawnPoint(std::string& scene, glm::vec3& position);

// Replaces the file (through a temporary file) with the position and the scene, written
// compactly. False when it could not be written.
bool WriteRespawnPoint(const std::string& scene, const glm::vec3& position);

// Where a water respawn puts the hero: the last water checkpoint it touched, (0, 0, 0) before any.
inline glm::vec3 LastWaterCheckpointPosition{0.0f, 0.0f, 0.0f};

} // namespace Kiv
