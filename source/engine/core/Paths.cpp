/*
 * Builds the game's folder paths, each from the one above it and each ending in "/", and cuts or
 * checks path text. Apart from the folder queries and MakeDirectory, the helpers work on the
 * string without asking whether a file exists.
 */
#include "engine/core/Paths.hpp"

#include "engine/core/GameInfo.hpp"
#include "engine/core/Platform.hpp"

#include <algorithm>

namespace Kiv
{

std::string GetDocumentsPath()
{
    return Platform::DocumentsFolder();
}

std::string GetGameFolderPath()
{
    return GetDocumentsPath() + kGameFolderName + "/";
}

std::string GetTempFolderPath()
{
    return GetGameFolderPath() + ".temp/";
}

void MakeDirectory(const std::string& base, const std::string& name)
{
    Platform::MakeFolder(base + name);
}

std::string GetFileName(const std::string& path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string StripExtension(const std::string& name)
{
    // Cuts at the first dot: "level.scene.bak" becomes "level" and ".temp" becomes an empty
    // string.
    return name.substr(0, name.find('.'));
}

std::string StripWorkingDirectory(const std::string& sourcePath)
{
    // Paths on this platform are case-sensitive, so the comparison is exact.
    const std::string working = Platform::WorkingFolder() + "/";
    const std::size_t limit = std::min(working.size(), sourcePath.size());
    std::size_t shared = 0;
    // Compares characters, not folders: with "/work/game/" as working folder, "/work/lib/x.cpp"
    // becomes "lib/x.cpp".
    while (shared < limit && working[shared] == sourcePath[shared])
        ++shared;
    return sourcePath.substr(shared);
}

std::string NormalizePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxPlainNameLength) return false;
    for (const char c : name)
    {
        // Spelled-out ASCII ranges do not depend on the locale. Dots and slashes fail, which rules
        // out "..".
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-') return false;
    }
    return true;
}

} // namespace Kiv
