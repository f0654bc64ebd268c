/*
 * Tests pairs of placed shapes for contact and finds where a ray meets a box or a circle.
 * TestShapes is the entry for pairs: it turns away non-finite transforms, picks the test from the
 * two shape codes, and flips the normal when the test takes the shapes in the other order. A
 * rotated box meets a circle by moving the circle into the box's frame and reusing AabbVsCircle.
 * The contact is written only on a hit, so after a miss it still holds what the caller put there.
 */
#include "engine/physics/CollisionGeometry.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace Kiv
{
namespace
{
bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Turns a planar vector about z, a quarter turn taking (1, 0) to (0, 1). The z of the result is
// zero, so normals made here stay in the plane.
glm::vec3 RotateZ(float angle, float x, float y)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {x * c - y * s, x * s + y * c, 0.0f};
}
} // namespace

bool IsFinite(const Transform3D& t)
{
    return Finite(t.position) && Finite(t.scale) && std::isfinite(t.rotation);
}

// Takes centres and full sizes and pushes out along the axis with the smaller overlap, x on a tie.
// Two boxes of size 2 with centres 1.5 apart on x overlap by 0.5 on x and 2 on y, giving normal
// (1, 0, 0) and depth 0.5.
bool AabbVsAabb(const glm::vec3& a, const glm::vec3& sizeA, const glm::vec3& b, const glm::vec3& sizeB,
                CollisionContact& contact)
{
    const float cx = (sizeA.x + sizeB.x) / 2.0f;
    const float cy = (sizeA.y + sizeB.y) / 2.0f;
    // Touching edges count.
    if (!(b.x - cx <= a.x && a.x <= b.x + cx && b.y - cy <= a.y && a.y <= b.y + cy)) return false;
    const float ox = cx - std::fabs(b.x - a.x);
    const float oy = cy - std::fabs(b.y - a.y);
    if (ox <= oy)
        contact = {{1.0f, 0.0f, 0.0f}, ox};
    else
        contact = {{0.0f, 1.0f, 0.0f}, oy};
    // The axis was chosen without a sign; this turns it from a towards b. Level centres give zero
    // and keep the positive direction.
    if (glm::dot(contact.normal, b - a) < 0.0f) contact.normal = -contact.normal;
    return true;
}

bool CircleVsCircle(const glm::vec3& a, float radiusA, const glm::vec3& b, float radiusB,
                    CollisionContact& contact)
{
    const glm::vec3 offset = b - a;
    const float distance = glm::length(offset);
    const float depth = radiusA + radiusB - distance;
    // Written as a negated comparison so that a NaN depth is a miss. A depth of exactly zero,
    // circles just touching, is a hit.
    if (!(depth >= 0.0f)) return false;
    // Coinciding centres have no direction between them; any fixed one keeps the result finite.
    contact.normal = distance > 0.0f ? offset / distance : glm::vec3(1.0f, 0.0f, 0.0f);
    contact.depth = depth;
    return true;
}

bool AabbVsCircle(const glm::vec3& box, float width, float height, const glm::vec3& centre, float radius,
                  CollisionContact& contact)
{
    // Clamping the centre to the box gives the box point nearest to it.
    const float qx = std::fmin(box.x + width / 2.0f, std::fmax(box.x - width / 2.0f, centre.x));
    const float qy = std::fmin(box.y + height / 2.0f, std::fmax(box.y - height / 2.0f, centre.y));
    // Exact comparison works because clamping returns the coordinate itself when it lies in range.
    if (qx == centre.x && qy == centre.y)
    {
        // The centre lies inside the box or on its border: push out through the nearer face.
        const float ox = width / 2.0f - std::fabs(centre.x - box.x);
        // The depth must carry the whole circle out, hence the added radius. In a 4 by 2 box at
        // the origin, a circle of radius 0.5 at (1.5, 0) has ox 0.5 and oy 1, so it leaves along x
        // with depth 1.
        const float oy = height / 2.0f - std::fabs(centre.y - box.y);
        if (ox <= oy)
            contact = {{1.0f, 0.0f, 0.0f}, ox + radius};
        else
            contact = {{0.0f, 1.0f, 0.0f}, oy + radius};
        if (glm::dot(contact.normal, centre - box) < 0.0f) contact.normal = -contact.normal;
        return true;
    }
    const glm::vec3 v(centre.x - qx, centre.y - qy, 0.0f);
    const float squared = v.x * v.x + v.y * v.y;
    if (!(squared <= radius * radius)) return false;
    const float distance = std::sqrt(squared);
    // The squares can underflow to zero for a centre barely outside, so the division still needs
    // its guard.
    contact.normal = distance > 0.0f ? v / distance : glm::vec3(1.0f, 0.0f, 0.0f);
    contact.depth = radius - distance;
    return true;
}

bool ObbVsCircle(const Transform3D& box, const glm::vec3& centre, float radius, CollisionContact& contact)
{
    const glm::vec3 offset = centre - box.position;
    const glm::vec3 local = RotateZ(-box.rotation, offset.x, offset.y);
    if (!AabbVsCircle(glm::vec3(0.0f), box.scale.x, box.scale.y, local, radius, contact)) return false;
    // Turning changes no lengths, so the depth stands and only the normal goes back to world axes.
    contact.normal = RotateZ(box.rotation, contact.normal.x, contact.normal.y);
    return true;
}

// Separating axis test over the side directions of both boxes. The gap on an axis is the distance
// between the centres minus the half extents projected on it, so a negative gap is an overlap.
// Unturned boxes of size 2 placed 1.5 apart on x have gaps of -0.5 on x and -2 on y; the largest,
// -0.5, marks the shortest way out.
bool ObbVsObb(const Transform3D& a, const Transform3D& b, CollisionContact& contact)
{
    constexpr float kQuarterTurn = 1.5707964f;
    const glm::vec3 d = b.position - a.position;
    const glm::vec3 axes[4] = {
        {std::cos(a.rotation), std::sin(a.rotation), 0.0f},
        {std::cos(a.rotation + kQuarterTurn), std::sin(a.rotation + kQuarterTurn), 0.0f},
        {std::cos(b.rotation), std::sin(b.rotation), 0.0f},
        {std::cos(b.rotation + kQuarterTurn), std::sin(b.rotation + kQuarterTurn), 0.0f},
    };
    const glm::vec3 extents[4] = {axes[0] * (a.scale.x / 2.0f), axes[1] * (a.scale.y / 2.0f),
                                  axes[2] * (b.scale.x / 2.0f), axes[3] * (b.scale.y / 2.0f)};
    int kept = 0;
    float keptGap = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec3& n = axes[i];
        const float length = glm::length(n);
        float gap = std::fabs(glm::dot(d, n)) / length;
        for (const glm::vec3& e : extents)
            gap -= std::fabs(glm::dot(e, n)) / length;
        if (!(gap <= 0.0f)) return false; // a separating axis (a NaN separates too)
        // The first axis seeds the search, since the initial zero would beat every overlap. On a
        // tie the earlier axis stays.
        if (i == 0 || gap > keptGap)
        {
            kept = i;
            keptGap = gap;
        }
    }
    contact.normal = axes[kept];
    if (glm::dot(d, contact.normal) < 0.0f) contact.normal = -contact.normal;
    contact.depth = std::fabs(keptGap);
    return true;
}

bool TestShapes(ECollisionShape shapeA, const Transform3D& a, ECollisionShape shapeB, const Transform3D& b,
                CollisionContact& contact)
{
    if (!IsFinite(a) || !IsFinite(b)) return false;
    // The codes are single bits, so the order of the shapes does not affect the case: box and
    // circle give 1 | 2 = 3 either way. Cases 3 and 6 therefore check which one came first.
    switch (static_cast<unsigned>(shapeA) | static_cast<unsigned>(shapeB))
    {
    case 1:
        return AabbVsAabb(a.position, a.scale, b.position, b.scale, contact);
    case 2:
        // A circle's diameter is its scale.x; scale.y is not used.
        return CircleVsCircle(a.position, a.scale.x / 2.0f, b.position, b.scale.x / 2.0f, contact);
    case 3:
        if (shapeA == ECollisionShape::AABB)
            return AabbVsCircle(a.position, a.scale.x, a.scale.y, b.position, b.scale.x / 2.0f, contact);
        if (!AabbVsCircle(b.position, b.scale.x, b.scale.y, a.position, a.scale.x / 2.0f, contact))
            return false;
        // The test ran from b's box towards a's circle, while callers expect the normal from A to
        // B.
        contact.normal = -contact.normal;
        return true;
    case 4:
    case 5:
        return ObbVsObb(a, b, contact);
    case 6:
        if (shapeA == ECollisionShape::OBB) return ObbVsCircle(a, b.position, b.scale.x / 2.0f, contact);
        if (!ObbVsCircle(b, a.position, a.scale.x / 2.0f, contact)) return false;
        contact.normal = -contact.normal;
        return true;
    default:
        return false;
    }
}

float RayVsBox(const glm::vec3& origin, const glm::vec3& direction, const Transform3D& box)
{
    if (direction == glm::vec3(0.0f) || !IsFinite(box) || !Finite(origin) || !Finite(direction)) return -1.0f;
    const float w = box.scale.x / 2.0f;
    const float h = box.scale.y / 2.0f;
    // The four corners turned as RotateZ turns them, with the angle's cosine and sine taken once;
    // cos(+-0) is exactly 1 and sin(+-0) exactly +-0, so an unturned box needs neither call.
    const bool turned = box.rotation != 0.0f;
    const float c = turned ? std::cos(box.rotation) : 1.0f;
    const float s = turned ? std::sin(box.rotation) : box.rotation;
    auto corner = [&](float x, float y)
    { return box.position + glm::vec3(x * c - y * s, x * s + y * c, 0.0f); };
    const glm::vec3 corners[4] = {corner(w, h), corner(-w, h), corner(-w, -h), corner(w, -h)};
    auto side = [&](const glm::vec3& p) {
        // The sign tells on which side of the ray's line a corner lies. For a ray along +x from
        // the origin, a corner at y = 1 gives -1 and one at y = -1 gives 1.
        return direction.y * (p.x - origin.x) - direction.x * (p.y - origin.y) +
               direction.z * (p.z - origin.z);
    };
    const float sides[4] = {side(corners[0]), side(corners[1]), side(corners[2]), side(corners[3])};
    float nearest = -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec3& p0 = corners[i];
        const glm::vec3& p1 = corners[(i + 1) % 4];
        const float s0 = sides[i];
        const float s1 = sides[(i + 1) % 4];
        // Both ends strictly on one side means no crossing. A zero counts for neither side, so a
        // ray through a corner is still tested.
        if ((s0 < 0.0f && s1 < 0.0f) || (s0 > 0.0f && s1 > 0.0f)) continue;
        const glm::vec3 edge = p1 - p0;
        const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
        if (!(length > 0.0f)) continue; // a degenerate edge
        const glm::vec3 normal(-edge.y / length, edge.x / length, 0.0f);
        const float facing = glm::dot(direction, normal);
        if (facing == 0.0f) continue; // parallel to the ray: no single crossing point
        // The result is in multiples of the direction, not in length: a direction of (2, 0, 0)
        // reaches an edge 4 away at 2. The normal may face either way, as its sign cancels out.
        const float distance = glm::dot(p0 - origin, normal) / facing;
        // An edge through the origin gives zero and is passed over; from inside the box, the
        // result is the edge where the ray leaves.
        if (distance > 0.0f && std::isfinite(distance) && (nearest < 0.0f || distance < nearest))
            nearest = distance;
    }
    return nearest;
}

// Solves a*t*t + b*t + k = 0 for the ray parameter t. From the origin along (1, 0, 0) to a centre
// at (5, 0, 0) with radius 2, b is -10, k is 21 and the roots are 3 and 7, so it returns 3.
float RayVsCircle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& centre, float radius)
{
    const glm::vec3 l = centre - origin;
    const float a = glm::dot(direction, direction);
    if (!(a > 0.0f) || !std::isfinite(a)) return -1.0f;
    const float b = -2.0f * glm::dot(l, direction);
    const float k = glm::dot(l, l) - radius * radius;
    const float disc = b * b - 4.0f * a * k;
    if (!(disc >= 0.0f) || !std::isfinite(disc)) return -1.0f;
    const float root = std::sqrt(disc);
    const float t1 = (-b - root) / (2.0f * a);
    const float t2 = (-b + root) / (2.0f * a);
    if (t1 >= 0.0f) return t1;
    if (t2 >= 0.0f) return t2;
    // Both crossings lie behind the origin, and t1 can be any negative number, so callers must
    // test the sign rather than compare with -1.
    return t1;
}

} // namespace Kiv
