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

// The enemies' sounds (EnemyClips.cpp), appended in the order listed there.
void addEnemyClips(std::vector<Clip>& clips);

std::vector<Clip> makeAllClips();

} // namespace AudioGen
