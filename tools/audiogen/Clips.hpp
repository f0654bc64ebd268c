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

// The menu buttons' hover and press sounds (MenuClips.cpp).
Track buttonHover();
Track buttonPress();

// The enemies' sounds (EnemyClips.cpp), appended in the order listed there.
void addEnemyClips(std::vector<Clip>& clips);

std::vector<Clip> makeAllClips();

// The hero's sounds (Hero.cpp), in the order of its emitter list.
void AddHeroClips(std::vector<Clip>& clips);

} // namespace AudioGen
