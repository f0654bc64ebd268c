#pragma once
// A rigid body gives its object a velocity that the physics step integrates into the object's
// position; its main collider then pushes it out of other bodies whose tags collide.
#include "engine/manager/IComp.hpp"

#include <cstddef>
#include <glm/vec3.hpp>

namespace Kiv
{

class GameObject;

class RigidBody : public IComp
{
    KIV_TYPE(RigidBody, IComp, "Kiv::RigidBody")
public:
    RigidBody();
    ~RigidBody() override;

    // Registers the body under its owner's space; a body already registered stays as it is.
    void Initialize() override;
    // The integration of one step; only the physics step calls it.
    void Update() override;
    bool IsEditable() const override { return false; }
    // The inspector panel: the vectors, drag, static, mass and restitution.
    void Edit() override;

    bool IsStatic() const { return mInvMass.value == 0.0f; }
    // The space the body registered under (null before Initialize).
    GameObject* GetSpace() const { return mSpace; }

    // Sets the inverse mass from an entered mass; a mass of 0 or less (or not a number) is refused and
    // leaves the body as it was. Returns whether it was taken.
    bool SetMass(float mass);

    Property<glm::vec3> mVelocity{"mVelocity", mProps};
    Property<glm::vec3> mAcceleration{"mAcceleration", mProps};
    Property<glm::vec3> mGravity{"mGravity", mProps};
    Property<float> mDrag{"mDrag", mProps};
    Property<float> mInvMass{"mInvMass", mProps};
    Property<float> mRestitution{"mRestitution", mProps};

private:
    friend class PhysicsManager;
    friend class BodySpace;
    GameObject* mSpace = nullptr;
    std::size_t mSlot = 0;
    bool mRegistered = false;
};

} // namespace Kiv
