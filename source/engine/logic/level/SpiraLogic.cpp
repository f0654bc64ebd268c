/*
 * Moves its object by writing the local position directly, once per LogicUpdate. Drift handles the
 * sideways motion and Bob the vertical one, and both count their frames in mCounter and take their
 * pace from mSpeed.
 */
#include "engine/logic/level/SpiraLogic.hpp"

#include "engine/core/Random.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>

namespace Kiv
{

SpiraLogic::SpiraLogic()
{
    cloud.value = false;
    platform.value = false;
    minspeed.value = 0;
    maxspeed.value = 0;
    step.value = 0;
}

void SpiraLogic::Edit()
{
    cloud.value = EditBool(cloud.value, "cloud");
    platform.value = EditBool(platform.value, "platform");
    minspeed.value = EditInt(minspeed.value, "Minimun Speed");
    maxspeed.value = EditInt(maxspeed.value, "Maximun Speed");
    step.value = EditInt(step.value, "step");
}

void SpiraLogic::LogicUpdate()
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    float x = transform->Local().position.x;
    float y = transform->Local().position.y;
    if (cloud.value) Drift(x);
    if (platform.value) Bob(x, y);
}

void SpiraLogic::Drift(float& x)
{
    TransformComp* transform = mOwner->GetComponent<TransformComp>();
    ++mCounter;
    x -= static_cast<float>(mSpeed);
    transform->Local().position.x = x;
    // With only the cloud mode on, mSpeed stays 1: the jump comes on the 15000th frame and moves
    // the object 15000 units right, exactly the distance it has drifted.
    if (mCounter >= kWrapFactor * mSpeed)
    {
        transform->Local().position.x = x + static_cast<float>(kWrapFactor * mSpeed);
        mCounter = 0;
    }
}

void SpiraLogic::Bob(float x, float& y)
{
    ++mCounter;
    // A step of 0 or 1 draws a new speed every frame.
    if (mCounter >= step.value)
    {
        mSpeed = mbNextUp ? DrawSpeed() : -DrawSpeed();
        mbNextUp = !mbNextUp;
        mCounter = 0;
    }
    y += static_cast<float>(mSpeed) * 0.1f;
    glm::vec3& position = mOwner->GetComponent<TransformComp>()->Local().position;
    position.x = x;
    position.y = y;
}

int SpiraLogic::DrawSpeed() const
{
    // Limits of 2 and 5 give a range of 4, so a remainder of 3 yields 5. The floor of 1 keeps the
    // modulo from dividing by zero.
    const int range = std::max(maxspeed.value - minspeed.value + 1, 1);
    return minspeed.value + Random::Next() % range;
}

} // namespace Kiv
