/*
 * Holds a collider's settings and signals each change made through its accessors to whatever
 * caches them. Shape, offset and ghost writes raise Placement::StructureChanged, while tag and
 * active writes go through TellSpace to the space the collider is registered in. The tag is held
 * twice, as a string and as the id interned from it, and SetTag keeps the two in step. Initialize
 * joins the space and the destructor leaves it again.
 */
#include "engine/physics/CollisionComp.hpp"

#include "engine/editor/EditorHooks.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/CollisionTable.hpp"

#include <cmath>

namespace Kiv
{

void JsonTraits<ECollisionShape>::Read(const json& j, ECollisionShape& v)
{
    switch (JsonRules::ReadInt(j))
    {
    case 2:
        v = ECollisionShape::Circle;
        break;
    case 4:
        v = ECollisionShape::OBB;
        break;
    default:
        v = ECollisionShape::AABB;
        break;
    }
}

CollisionComp::CollisionComp() : CollisionComp(ECollisionShape::AABB) {}

CollisionComp::CollisionComp(ECollisionShape shape)
{
    mGhost.value = false;
    mCollisionShape.value = shape;
    mTransform.value = Transform3D{};
    mCollisionType.value = "default";
    mbIsMainCollider.value = true;
    // The id must match the string from the start, as SetTag interns again only on a later change.
    mTagId = CollisionTable::Instance()->Intern(mCollisionType.value);
}

CollisionComp::~CollisionComp()
{
    // Cleared only when the owner still points here, so destroying a secondary collider leaves the
    // main one in place.
    if (mOwner && mOwner->GetMainCollider() == this) mOwner->SetMainCollider(nullptr);
    if (CollisionMgr::Exists()) CollisionMgr::Instance()->Unregister(this);
}

void CollisionComp::Initialize()
{
    // Register does nothing without an owner or when already registered, so a repeated call takes
    // no second slot.
    CollisionMgr::Instance()->Register(this);
    if (mbIsMainCollider.value && mOwner) mOwner->SetMainCollider(this);
    CollisionTable* table = CollisionTable::Instance();
    if (!table->HasTag(mCollisionType.value)) table->AddTag(mCollisionType.value);
}

void CollisionComp::SetActive(bool active)
{
    // The flag is set before the space is told, so that the space can read the new value.
    IComp::SetActive(active);
    TellSpace();
}

void CollisionComp::FromJson(const json& j)
{
    Placement::StructureChanged();
    try
    {
        IComp::FromJson(j);
    }
    catch (...)
    {
        // The base read fills in the tag string but not its id, so the id is interned again even
        // when the read fails.
        SetTag(mCollisionType.value); // what was read before the error stays
        throw;
    }
    SetTag(mCollisionType.value);
}

void CollisionComp::SetTag(const std::string& tag)
{
    // FromJson passes this very string, so the assignment may be to itself, which std::string
    // allows.
    mCollisionType.value = tag;
    mTagId = CollisionTable::Instance()->Intern(tag);
    TellSpace();
}

void CollisionComp::SetGhost(bool ghost)
{
    mGhost.value = ghost;
    Placement::StructureChanged();
}

void CollisionComp::TellSpace()
{
    // Before registration there is no space to tell, so tags set by then are just stored.
    if (mRegisteredSpace && CollisionMgr::Exists()) CollisionMgr::Instance()->ColliderChanged(this);
}

void CollisionComp::SetShape(ECollisionShape shape)
{
    mCollisionShape.value = shape;
    Placement::StructureChanged();
}

Transform3D& CollisionComp::Local()
{
    // The signal goes out before the caller writes, so a reference kept and written later would
    // change the offset unannounced.
    Placement::StructureChanged();
    return mTransform.value;
}

// Scales the offset by the owner, turns it, then moves it. With an owner at (10, 0), scale 2 and a
// quarter turn, an offset of (3, 0) lands at (10, 6). Depth is added unscaled.
Transform3D CollisionComp::Place(const Transform3D& w, const Transform3D& l)
{
    const float c = std::cos(w.rotation);
    const float s = std::sin(w.rotation);
    Transform3D world;
    world.position.x = w.position.x + c * w.scale.x * l.position.x - s * w.scale.y * l.position.y;
    world.position.y = w.position.y + s * w.scale.x * l.position.x + c * w.scale.y * l.position.y;
    world.position.z = w.position.z + l.position.z;
    world.scale = w.scale * l.scale;
    world.rotation = w.rotation + l.rotation;
    return world;
}

Transform3D CollisionComp::GetWorldTransform() const
{
    // An owner without a transform (which the engine never builds) is taken to sit at the origin.
    TransformComp* transform = mOwner ? mOwner->GetTransform() : nullptr;
    return Place(transform ? transform->GetWorldTransform() : Transform3D{}, mTransform.value);
}

void CollisionComp::Edit()
{
    const bool ghost = EditBool(IsGhost(), "Disable collider");
    if (ghost != IsGhost()) SetGhost(ghost);

    // Read without the writing accessor, which signals a change; written only when edited.
    const Transform3D& local = mTransform.value;
    const glm::vec3 position = EditVec3(local.position, "Translation");
    const glm::vec3 scale = EditVec3(local.scale, "Scale");
    const float rotation = EditFloat(local.rotation, "Rotation");
    if (position != local.position) Local().position = position;
    if (scale != local.scale) Local().scale = scale;
    if (rotation != local.rotation) Local().rotation = rotation;

    const std::string tag = EditString(GetTag(), "Collision Table type");
    if (tag != GetTag()) SetTag(tag);
    if (ImGui::Button("Create Given Tag"))
    {
        CollisionTable* table = CollisionTable::Instance();
        // Editing the tag only interns it; the table gains it here or in Initialize.
        if (!table->HasTag(GetTag())) table->AddTag(GetTag());
    }
    if (ImGui::Button("Edit Table")) EditorHooks::OpenCollisionTable();
}

} // namespace Kiv
