#pragma once
// One step of the room-name text's timeline: for its duration the text's colour moves from one
// colour to another, as a fade does (unscaled time, so it runs on in a paused game); then the next
// step is queued, or the last step destroys the text object.
#include "engine/logic/level/Fades.hpp"

#include <string>

namespace Kiv
{

class RoomNameLogic : public LerpTransparency
{
    KIV_TYPE(RoomNameLogic, LerpTransparency, "Kiv::RoomNameLogic")
public:
    RoomNameLogic(std::string name, float duration, const Color& from, const Color& to, std::string next,
                  bool destroyAtEnd);

private:
    void OnDone() override;

    std::string mNext;
};

} // namespace Kiv
