#pragma once
// The record of arenas the player has beaten, ".\BeatenArenaRegistry.json" in the working folder.
namespace Kiv
{
// Empties the file (length zero; created when missing). A file that cannot be opened is ignored.
void ResetBeatenArenaRegistry();
} // namespace Kiv
