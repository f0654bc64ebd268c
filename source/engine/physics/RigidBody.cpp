#include "engine/physics/RigidBody.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/PhysicsManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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

void RigidBody::Edit()
{
    mVelocity.value = EditVec3(mVelocity.value, "Velocity");
    mAcceleration.value = EditVec3(mAcceleration.value, "Acceleration");
    mGravity.value = EditVec3(mGravity.value, "Gravity");
    mDrag.value = EditFloat(mDrag.value, "Drag");

    const bool wasStatic = IsStatic();
    if (EditBool(wasStatic, "Static") != wasStatic) mInvMass.value = wasStatic ? 1.0f : 0.0f;

    // A static body's mass shows as infinite. The inverse mass is set only when the mass is edited,
    // since 1 / (1 / m) need not give the inverse mass back exactly; a mass that is not positive is
    // refused.
    const float mass = IsStatic() ? std::numeric_limits<float>::infinity() : 1.0f / mInvMass.value;
    const float editedMass = EditFloat(mass, "Mass");
    if (editedMass != mass) SetMass(editedMass);

    const float restitution = EditFloat(mRestitution.value, "Coefficient of Restitution");
    if (restitution != mRestitution.value) mRestitution.value = std::clamp(restitution, 0.0f, 1.0f);
}

} // namespace Kiv
