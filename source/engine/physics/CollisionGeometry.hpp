#pragma once
// The geometry shared by collision detection, contact resolution and ray casts: the pair tests of
// two shapes and the ray-versus-shape tests. Every function here is pure; none divides by zero or
// lets a NaN out: non-finite input is no hit.
#include "engine/manager/TransformComp.hpp"

#include <glm/vec3.hpp>

namespace Kiv
{

// One bit per shape, so the OR of two codes names the pair.
enum class ECollisionShape : unsigned
{
    AABB = 1,
    Circle = 2,
    OBB = 4
};

// What a pair test gives on a hit: the normal points from the first collider towards the second.
struct CollisionContact
{
    glm::vec3 normal{0.0f, 0.0f, 0.0f};
    float depth = 0.0f;
};

bool AabbVsAabb(const glm::vec3& a, const glm::vec3& sizeA, const glm::vec3& b, const glm::vec3& sizeB,
                CollisionContact& contact);
// Measured in three dimensions. Coinciding centres give the normal (1, 0, 0).
bool CircleVsCircle(const glm::vec3& a, float radiusA, const glm::vec3& b, float radiusB,
                    CollisionContact& contact);
// The normal points from the box towards the circle.
bool AabbVsCircle(const glm::vec3& box, float width, float height, const glm::vec3& centre, float radius,
                  CollisionContact& contact);
bool ObbVsCircle(const Transform3D& box, const glm::vec3& centre, float radius, CollisionContact& contact);
bool ObbVsObb(const Transform3D& a, const Transform3D& b, CollisionContact& contact);

// The pair-test table: the entry at (shape A | shape B) tests world transforms a and b, with the
// normal from A towards B. Transforms holding a NaN or an infinity never hit.
bool TestShapes(ECollisionShape shapeA, const Transform3D& a, ECollisionShape shapeB, const Transform3D& b,
                CollisionContact& contact);

bool IsFinite(const Transform3D& t);

// The ray parameter of the nearest edge crossing ahead of the origin, or -1. A zero direction, a
// degenerate box and edges parallel to the ray never hit.
float RayVsBox(const glm::vec3& origin, const glm::vec3& direction, const Transform3D& box);
// The ray parameter where the ray enters the sphere (or leaves it, from inside); negative on a miss.
float RayVsCircle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& centre, float radius);

} // namespace Kiv
