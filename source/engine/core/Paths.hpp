#pragma once
// Where the game keeps its files, and small helpers that cut file names apart.
#include <string>
#include <string_view>

namespace Kiv
{

// The user's documents folder + "/" (empty when unknown).
std::string GetDocumentsPath();
// GetDocumentsPath() + "TolmBrask/".
std::string GetGameFolderPath();
// GetGameFolderPath() + ".temp/".
std::string GetTempFolderPath();

// Creates base + name; an existing folder is fine.
void MakeDirectory(const std::string& base, const std::string& name);

// The text after the last "\"; only when there is none, after the last "/"; else the whole text.
std::string GetFileName(const std::string& path);
// The text before the first "."; the whole text when there is none.
std::string StripExtension(const std::string& name);
// The source path with the part it shares with the working folder removed.
std::string StripWorkingDirectory(const std::string& sourcePath);
// Whether a name typed or stored in a file (a scene, a space, a door) may be glued into a path
// such as "Resources/Scenes/" + name + ".scene": 1 to kMaxPlainNameLength letters, digits, "_"
// and "-", so it can never reach a file outside its folder.
constexpr std::size_t kMaxPlainNameLength = 64;
bool IsPlainName(std::string_view name);

// Data files may name paths with "\"; turns them into "/" before a file is opened.
std::string NormalizePath(std::string path);

} // namespace Kiv
