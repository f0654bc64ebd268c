#pragma once
// Names the player sees and the folders the game keeps.
namespace Kiv
{
inline constexpr const char* kGameTitle = "Tolm Brask";
inline constexpr const char* kGameFolderName = "TolmBrask";
} // namespace Kiv
