#pragma once
// The game's generated sounds: two music loops and four effects.
#include "Synth.hpp"

#include <string>
#include <vector>

namespace AudioGen
{

struct Piece
{
    std::string fileName;
    Track track;
};

std::vector<Piece> makeAllPieces();

} // namespace AudioGen
