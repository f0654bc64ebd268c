#pragma once
// Collider components: an axis-aligned box, a circle or a rotated box placed relative to the
// owner's transform and tagged with a collision tag. A collider joins its space's list in
// CollisionMgr when it initialises and leaves it in its destructor; one collider per object can be
// the main collider the physics step uses for the object's rigid body. The shape and the offset are
// read and written through accessors that signal Placement, as do the JSON read and a new owner.
#include "engine/manager/IComp.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionGeometry.hpp"

#include <cstddef>
#include <string>

namespace Kiv
{

// Written as an unsigned number; read from any number (a float is taken as int): 2 is a circle, 4 a
// rotated box, every other value an axis-aligned box.
template <> struct JsonTraits<ECollisionShape>
{
    static void Write(json& j, ECollisionShape v) { j = static_cast<unsigned>(v); }
    static void Read(const json& j, ECollisionShape& v);
    static bool Equal(ECollisionShape a, ECollisionShape b) { return a == b; }
};

// What the physics step caches about a collider is changed only through it: the shape and the
// offset (Placement signals), the ghost flag (a structure change for the step's body lists), the
// tag and the active flag (told to the space the collider is registered in).
class CollisionComp : public IComp
{
    KIV_TYPE(CollisionComp, IComp, "Kiv::CollisionComp")
public:
    CollisionComp();
    ~CollisionComp() override;

    // Joins the space's collider list, becomes the main collider when flagged, and adds an unknown
    // tag to the collision table.
    void Initialize() override;
    void SetActive(bool active) override;
    void FromJson(const json& j) override;
    bool IsEditable() const override { return true; }
    // The inspector panel: ghost flag, placement, tag, and the way to the collision table.
    void Edit() override;

    ECollisionShape GetShape() const { return mCollisionShape.value; }
    void SetShape(ECollisionShape shape);
    // The collider relative to its owner ("transform"). The non-const one is for writing at once,
    // like TransformComp::Local.
    const Transform3D& Local() const { return mTransform.value; }
    Transform3D& Local();
    const std::string& GetTag() const { return mCollisionType.value; }
    void SetTag(const std::string& tag);
    // The collision table's id of the tag (CollisionTable::Intern).
    int GetTagId() const { return mTagId; }
    bool IsGhost() const { return mGhost.value; }
    void SetGhost(bool ghost);
    // The collider in world coordinates, from the owner's cached transform.
    Transform3D GetWorldTransform() const;
    // The collider's world transform given its owner's world transform.
    static Transform3D Place(const Transform3D& ownerWorld, const Transform3D& local);

    // The space the collider is registered under (null when it is not) and its slot there.
    GameObject* GetRegisteredSpace() const { return mRegisteredSpace; }
    std::size_t GetRegisteredSlot() const { return mRegisteredSlot; }

protected:
    // The shape classes' constructor.
    explicit CollisionComp(ECollisionShape shape);

private:
    friend class CollisionMgr;
    friend class ColliderSpace;
    // Tells the space the collider is registered in that its tag or active flag changed.
    void TellSpace();

    // Where the collider is registered: the space it was registered under (kept even when the owner
    // moves to another space) and its slot in that space's list.
    GameObject* mRegisteredSpace = nullptr;
    std::size_t mRegisteredSlot = 0;
    int mTagId = -1;

    // The properties, in their registration order.
    Property<bool> mGhost{"mGhost", mProps};
    Property<ECollisionShape> mCollisionShape{"mCollisionShape", mProps};
    Property<Transform3D> mTransform{"transform", mProps};
    Property<std::string> mCollisionType{"collision_type", mProps};

public:
    Property<bool> mbIsMainCollider{"IsMain_phys_collider", mProps};
};

class AABBCollision : public CollisionComp
{
    KIV_TYPE(AABBCollision, CollisionComp, "Kiv::AABBCollision")
};

class CircleCollision : public CollisionComp
{
    KIV_TYPE(CircleCollision, CollisionComp, "Kiv::CircleCollision")
public:
    CircleCollision() : CollisionComp(ECollisionShape::Circle) {}
};

class OBBCollision : public CollisionComp
{
    KIV_TYPE(OBBCollision, CollisionComp, "Kiv::OBBCollision")
public:
    OBBCollision() : CollisionComp(ECollisionShape::OBB) {}
};

} // namespace Kiv
