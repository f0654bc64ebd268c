#include "engine/physics/RigidBody.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/PhysicsManager.hpp"

#include <cmath>

namespace Kiv
{

RigidBody::RigidBody()
{
    mVelocity.value = glm::vec3(0.0f);
    mAcceleration.value = glm::vec3(0.0f);
    mGravity.value = glm::vec3(0.0f);
    mDrag.value = 0.99f;
    mInvMass.value = 1.0f;
    mRestitution.value = 0.998f;
}

RigidBody::~RigidBody()
{
    if (PhysicsManager::Exists()) PhysicsManager::Instance()->Unregister(this);
}

void RigidBody::Initialize()
{
    PhysicsManager::Instance()->Register(this);
}

void RigidBody::Update()
{
    const FrameRateController* frames = FrameRateController::Instance();
    const float dt = static_cast<float>(frames->frameTime * frames->timeScale);
    const float invMass = mInvMass.value;
    if (invMass != 0.0f)
        mAcceleration.value += mGravity.value / invMass; // gravity enters as a force: every body falls alike
    else
        return; // static: nothing moves, nothing is cleared
    glm::vec3& velocity = mVelocity.value;
    velocity = (mAcceleration.value * invMass * dt + velocity) * mDrag.value;
    if (mOwner)
        if (TransformComp* transform = mOwner->GetTransform()) transform->Local().position += velocity * dt;
    mAcceleration.value = glm::vec3(0.0f);
}

bool RigidBody::SetMass(float mass)
{
    if (!(mass > 0.0f) || !std::isfinite(mass)) return false;
    mInvMass.value = 1.0f / mass;
    return true;
}

} // namespace Kiv
