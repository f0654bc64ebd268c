#pragma once
// The game's generated sounds: the music loops and pieces and the effects.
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
