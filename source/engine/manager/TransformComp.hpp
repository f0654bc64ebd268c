#pragma once
// Position, scale and rotation of an object relative to its parent, and the composition that gives
// its place in the world.
#include "engine/manager/IComp.hpp"
#include "engine/manager/Placement.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Kiv
{

struct Transform3D
{
    glm::vec3 position{0.0f, 0.0f, 0.0f}; // world units; z orders depth
    glm::vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f; // radians about z

    // Translate(position) * RotateZ(rotation) * Scale(scale).
    glm::mat4 GetMatrix() const;
    // child expressed in this (parent) transform's frame: the child's position is measured in
    // units of the parent's scale and rotated by the parent's angle; scales multiply, angles add.
    Transform3D Combine(const Transform3D& child) const;

    bool operator==(const Transform3D& other) const;
};

template <> struct JsonTraits<Transform3D>
{
    // {"pos": vec3, "scale": vec3, "rot": number}; a missing key leaves that part unchanged.
    static void Write(json& j, const Transform3D& t);
    static void Read(const json& j, Transform3D& t);
    static bool Equal(const Transform3D& a, const Transform3D& b) { return a == b; }
};

// Every change of the local transform, the owner or the component's life signals Placement (see
// there): the non-const Local() queues the transform, so write through the reference it returns at
// once and do not keep it.
class TransformComp : public IComp
{
    KIV_TYPE(TransformComp, IComp, "Kiv::TransformComp")
public:
    TransformComp();
    // Copies the transform and multiplies its x and y scale by 100 (a unit quad becomes 100 units).
    explicit TransformComp(const Transform3D& transform);
    ~TransformComp() override;

    void Initialize() override;
    void Shutdown() override;
    void FromJson(const json& j) override;
    bool IsEditable() const override { return true; }
    // The inspector panel: translation, scale and the rotation in degrees.
    void Edit() override;

    Transform3D& Local()
    {
        Placement::Moved(this, mMovedMark);
        return mLocal.value;
    }
    const Transform3D& Local() const { return mLocal.value; }
    // Composes the parent chain afresh on every call; the chain stops at a parent without a
    // transform.
    Transform3D GetWorldTransform() const;

private:
    Property<Transform3D> mLocal{"mLocal", mProps};
    std::uint64_t mMovedMark = 0;
};

} // namespace Kiv
