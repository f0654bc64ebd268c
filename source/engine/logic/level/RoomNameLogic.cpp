/*
 * When its fade is done, a step marked to destroy leaves the ending to LerpTransparency and
 * ignores its next name; otherwise that state is queued, unless the name is empty or there is no
 * machine.
 */
#include "engine/logic/level/RoomNameLogic.hpp"

namespace Kiv
{

RoomNameLogic::RoomNameLogic(std::string name, float duration, const Color& from, const Color& to,
                             std::string next, bool destroyAtEnd)
    : LerpTransparency(std::move(name), duration, from, to, destroyAtEnd), mNext(std::move(next))
{
}

void RoomNameLogic::OnDone()
{
    if (DestroysWhenDone())
        LerpTransparency::OnDone();
    else if (!mNext.empty() && mMachine)
        mMachine->SetNextState(mMachine->GetState(mNext.c_str()));
}

} // namespace Kiv
