#pragma once
// Files the game writes during a run that are deleted when it exits (the killed-enemy files).
#include <string>
#include <vector>

namespace Kiv::TempFiles
{

// Adds a file name once; a name already listed is not added again.
void Add(const std::string& fileName);
const std::vector<std::string>& List();
// Deletes every listed file, in list order; failures are ignored. The list is emptied.
void DeleteAll();

} // namespace Kiv::TempFiles
