/*
 * Keeps one program-wide list of file names in the order they were first added; DeleteAll removes
 * those files from disk in that order, then empties the list.
 */
#include "engine/core/TempFiles.hpp"

#include <algorithm>
#include <cstdio>

namespace Kiv::TempFiles
{
namespace
{
std::vector<std::string>& Files()
{
    static std::vector<std::string> files;
    return files;
}
} // namespace

void Add(const std::string& fileName)
{
    if (std::find(Files().begin(), Files().end(), fileName) == Files().end()) Files().push_back(fileName);
}

const std::vector<std::string>& List()
{
    return Files();
}

void DeleteAll()
{
    for (const std::string& file : Files())
        std::remove(file.c_str());
    Files().clear();
}

} // namespace Kiv::TempFiles
