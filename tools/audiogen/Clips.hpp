#pragma once
// The game's generated sounds: two music loops and four effects.
#include "Synth.hpp"

#include <string>
#include <vector>

namespace AudioGen
{

struct Clip
{
    std::string fileName;
    Track track;
};

std::vector<Clip> makeAllClips();

} // namespace AudioGen
