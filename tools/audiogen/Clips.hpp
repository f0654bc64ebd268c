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

// The hero's sounds (Hero.cpp), in the order of its emitter list.
void AddHeroClips(std::vector<Clip>& clips);

} // namespace AudioGen
