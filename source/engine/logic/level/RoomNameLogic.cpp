#include "engine/logic/level/RoomNameLogic.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv
{

RoomNameLogic::RoomNameLogic(std::string name, float duration, Color from, Color to, std::string next,
                             bool destroyAtEnd)
    : State(std::move(name), 0.0f), mLength(duration), mFrom(from), mTo(to), mNext(std::move(next)),
      mbDestroyAtEnd(destroyAtEnd)
{
}

void RoomNameLogic::Enter()
{
    mElapsed = 0.0f;
}

void RoomNameLogic::Update()
{
    mElapsed += static_cast<float>(FrameRateController::Instance()->frameTime);
    if (!mOwner) return;
    if (mElapsed >= mLength)
    {
        if (mbDestroyAtEnd)
            mOwner->Destroy();
        else if (!mNext.empty() && mMachine)
            mMachine->SetNextState(mMachine->GetState(mNext.c_str()));
        return;
    }
    auto* renderable = static_cast<Renderable*>(mOwner->GetComponentDerivedFrom<Renderable>());
    if (!renderable) return;
    const float t = mElapsed / mLength; // mLength > mElapsed >= 0 here
    renderable->m_modul_col.value = Color(mFrom.r + (mTo.r - mFrom.r) * t, mFrom.g + (mTo.g - mFrom.g) * t,
                                          mFrom.b + (mTo.b - mFrom.b) * t, mFrom.a + (mTo.a - mFrom.a) * t);
}

} // namespace Kiv
