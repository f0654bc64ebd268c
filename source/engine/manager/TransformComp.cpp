/*
 * Composes 2D-rotated transforms through the parent chain, reads and writes them as JSON, and ties
 * the component to its owner and to Placement. Initialize and Shutdown set and clear the owner's
 * cached transform, and each also reports a structure change. Value changes are reported through
 * Placement::Moved instead, by the non-const Local() and by FromJson. World transforms are not
 * stored here but worked out on request.
 */
#include "engine/manager/TransformComp.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Kiv
{

glm::mat4 Transform3D::GetMatrix() const
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, scale);
}

Transform3D Transform3D::Combine(const Transform3D& child) const
{
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    Transform3D world;
    // A parent at (100, 50) with scale 2 and a quarter turn puts a child at (10, 0) at (100, 70):
    // the offset grows to 20 and turns from x to y.
    world.position.x = c * scale.x * child.position.x - s * scale.y * child.position.y + position.x;
    world.position.y = s * scale.x * child.position.x + c * scale.y * child.position.y + position.y;
    // Depth is simply added; the parent's z scale does not stretch it.
    world.position.z = child.position.z + position.z;
    world.scale = scale * child.scale;
    world.rotation = rotation + child.rotation;
    return world;
}

bool Transform3D::operator==(const Transform3D& o) const
{
    // Exact comparison without tolerance, so even the smallest edit counts as a change.
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           scale.x == o.scale.x && scale.y == o.scale.y && scale.z == o.scale.z && rotation == o.rotation;
}

void JsonTraits<Transform3D>::Write(json& j, const Transform3D& t)
{
    JsonRules::MakeObject(j);
    Vec3ToJson(j["pos"], t.position);
    Vec3ToJson(j["scale"], t.scale);
    j["rot"] = static_cast<double>(t.rotation);
}

void JsonTraits<Transform3D>::Read(const json& j, Transform3D& t)
{
    // Read into a copy, so a malformed part that throws leaves the target wholly unchanged instead
    // of half read.
    Transform3D read = t;
    const json& pos = JsonRules::Member(j, "pos");
    if (!pos.is_null()) Vec3FromJson(pos, read.position);
    const json& scale = JsonRules::Member(j, "scale");
    if (!scale.is_null()) Vec3FromJson(scale, read.scale);
    const json& rot = JsonRules::Member(j, "rot");
    if (!rot.is_null()) read.rotation = JsonRules::ReadFloat(rot);
    t = read;
}

TransformComp::TransformComp()
{
    // Written to the value directly, not through Local(), so construction queues nothing with
    // Placement.
    mLocal.value.scale = {100.0f, 100.0f, 1.0f};
}

TransformComp::TransformComp(const Transform3D& transform)
{
    mLocal.value = transform;
    mLocal.value.scale.x *= 100.0f;
    mLocal.value.scale.y *= 100.0f;
}

TransformComp::~TransformComp()
{
    // The cache is cleared only if it points here; another transform may have taken that place.
    if (mOwner && mOwner->GetTransform() == this) mOwner->SetTransform(nullptr);
    // Also when the owner's cache never held it: it may sit in an ancestor's chain, and in the queue.
    Placement::StructureChanged();
}

void TransformComp::Initialize()
{
    if (mOwner) mOwner->SetTransform(this);
    Placement::StructureChanged();
}

void TransformComp::Shutdown()
{
    if (mOwner) mOwner->SetTransform(nullptr);
    Placement::StructureChanged();
}

void TransformComp::FromJson(const json& j)
{
    // Queued before reading, so the move is signalled even if the read throws part way.
    Placement::Moved(this, mMovedMark);
    IComp::FromJson(j);
}

Transform3D TransformComp::GetWorldTransform() const
{
    GameObject* parent = mOwner ? mOwner->GetParent() : nullptr;
    if (!parent) return mLocal.value;
    auto* parentTransform = static_cast<TransformComp*>(parent->GetComponentDerivedFrom<TransformComp>());
    // A parent without a transform ends the chain, even if an object further up has one.
    if (!parentTransform) return mLocal.value;
    return parentTransform->GetWorldTransform().Combine(mLocal.value);
}

void TransformComp::Edit()
{
    const Transform3D& local = mLocal.value;
    const glm::vec3 position = EditVec3(local.position, "Translation");
    const glm::vec3 scale = EditVec3(local.scale, "Scale");
    const float degrees = local.rotation * 57.29578f;
    const float editedDegrees = EditFloat(degrees, "Rotation");
    // Written (and signalled) only when edited: the degrees do not convert back to the same radians,
    // and a panel drawn without input must leave the transform exactly as it was.
    if (position != local.position) Local().position = position;
    if (scale != local.scale) Local().scale = scale;
    if (editedDegrees != degrees) Local().rotation = editedDegrees * 0.017453292f;
}

} // namespace Kiv
