#pragma once
// One step of the room-name text's timeline: for its duration the text's colour moves from one
// colour to another (unscaled time, so it runs on in a paused game); then the next step is queued,
// or the last step destroys the text object.
#include "engine/gfx/Color.hpp"
#include "engine/statemachine/StateMachine.hpp"

#include <string>

namespace Kiv
{

class RoomNameLogic : public State
{
    KIV_TYPE(RoomNameLogic, State, "Kiv::RoomNameLogic")
public:
    RoomNameLogic(std::string name, float duration, Color from, Color to, std::string next,
                  bool destroyAtEnd);

    void Enter() override;
    void Update() override;

    float GetElapsed() const { return mElapsed; }
    float GetLength() const { return mLength; }

private:
    float mElapsed = 0.0f;
    float mLength;
    Color mFrom;
    Color mTo;
    std::string mNext;
    bool mbDestroyAtEnd;
};

} // namespace Kiv
