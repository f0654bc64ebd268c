/*
 * Moves whole files to and from strings; a save goes to a temporary file named after the target
 * and process id, then takes the target's place by rename.
 */
#include "engine/core/FileIO.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Kiv
{

std::optional<std::string> ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Pushes buffered bytes out now, so a full disk is noticed while the old file is still in
        // place.
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Kiv
