// CollisionMgr's ray casts: every collider of a space on the ray, nearest first.
#include "engine/manager/GameObject.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
// Gives the distance along the ray to one collider; both casts take a negative result as a miss. A
// circle's radius is half its x scale, so a scale.x of 50 gives 25 and the y scale plays no part.
float RayDistance(const glm::vec3& origin, const glm::vec3& direction, ECollisionShape shape,
                  const Transform3D& world)
{
    if (shape == ECollisionShape::Circle)
        return RayVsCircle(origin, direction, world.position, world.scale.x / 2.0f);
    return RayVsBox(origin, direction, world); // a box collider is turned by its world rotation here
}
} // namespace

// Both algorithms return hits by rising distance with ties in slot order, so the front is the
// nearest whichever one is set. A root with no entry in mSpaces gives an empty list.
std::vector<RayHit> CollisionMgr::RayCastAll(const glm::vec3& origin, const glm::vec3& direction,
                                             GameObject* root)
{
    auto it = mSpaces.find(root);
    if (it == mSpaces.end()) return {};
    std::vector<RayHit> hits = mAlgorithm == CollisionAlgorithm::AllPairs
                                   ? RayCastAllPairs(origin, direction, *it->second)
                                   : RayCastBroadPhase(origin, direction, *it->second);
    DrawNearest(origin, hits);
    return hits;
}

std::vector<RayHit> CollisionMgr::RayCastAllPairs(const glm::vec3& origin, const glm::vec3& direction,
                                                  ColliderSpace& space)
{
    std::vector<RayHit> hits;
    for (std::size_t slot = 0; slot < space.SlotCount(); ++slot)
    {
        CollisionComp* collider = space.At(slot);
        if (!IsLive(collider)) continue;
        const float distance =
            RayDistance(origin, direction, collider->GetShape(), collider->GetWorldTransform());
        if (distance >= 0.0f) hits.push_back({collider->GetOwner(), distance, origin + distance * direction});
    }
    // Hits were gathered in rising slot order, and the stable sort keeps that order among equal
    // distances, matching the tie rule of the broad-phase cast.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RayHit> CollisionMgr::RayCastBroadPhase(const glm::vec3& origin, const glm::vec3& direction,
                                                    ColliderSpace& space)
{
    // Comes before the walk, which reads shapes, world transforms and liveness from the space by
    // slot and not from the colliders.
    Refresh(space);
    mHits.clear();
    // The walk meets the colliders roughly in the order of the ray, so each hit is put in place
    // from the back, as long as that stays cheap; slots are unique, so any sort gives this order.
    auto before = [](const Candidate& a, const Candidate& b)
    { return a.distance < b.distance || (a.distance == b.distance && a.slot < b.slot); };
    std::size_t shifts = 0;
    bool sorted = true;
    space.ForEachOnRay(origin, direction,
                       [&](std::size_t slot)
                       {
                           const float distance =
                               RayDistance(origin, direction, space.Shape(slot), space.World(slot));
                           // The negated test also drops a NaN distance, which would break the
                           // strict ordering the sort relies on.
                           if (!(distance >= 0.0f) || !space.IsLive(slot)) return;
                           const Candidate hit{distance, static_cast<std::uint32_t>(slot)};
                           mHits.push_back(hit);
                           if (!sorted) return;
                           std::size_t at = mHits.size() - 1;
                           for (; at > 0 && before(hit, mHits[at - 1]); --at)
                               mHits[at] = mHits[at - 1];
                           mHits[at] = hit;
                           shifts += mHits.size() - 1 - at;
                           // The allowance is eight shifts per hit plus 64, so ten hits may cost
                           // 144 in total. Past it, later hits are only appended and one sort at
                           // the end orders them all, which keeps a badly ordered walk from
                           // costing quadratic time.
                           sorted = shifts <= 8 * mHits.size() + 64;
                       });
    if (!sorted) std::sort(mHits.begin(), mHits.end(), before);
    std::vector<RayHit> hits;
    hits.reserve(mHits.size());
    for (const Candidate& hit : mHits)
        hits.push_back({space.Owner(hit.slot), hit.distance, origin + hit.distance * direction});
    return hits;
}

void CollisionMgr::DrawNearest(const glm::vec3& origin, const std::vector<RayHit>& hits) const
{
    // The emptiness test has to come before front() is read; a cast that hits nothing draws no
    // line.
    if (mDebugDraw && !hits.empty() && mLineSink)
        mLineSink(origin, hits.front().point, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

// Returns the nearest object carrying the tag; nearer objects without it do not block the ray.
// With no match the result is a default RayHit.
RayHit CollisionMgr::RayCastFirstWithTag(const glm::vec3& origin, const glm::vec3& direction,
                                         GameObject* space, const std::string& tag)
{
    for (const RayHit& hit : RayCastAll(origin, direction, space))
        if (hit.object->HasTag(tag)) return hit;
    return {};
}

RayHit CollisionMgr::RayCastFirstNamed(const glm::vec3& origin, const glm::vec3& direction, GameObject* space,
                                       const std::string& name)
{
    for (const RayHit& hit : RayCastAll(origin, direction, space))
        if (hit.object->GetName() == name) return hit;
    return {};
}

// Only the nearest hit is compared with the name. When it matches, the second nearest is returned
// whatever its name is, or a default RayHit when there is no second.
RayHit CollisionMgr::RayCastIgnoringName(const glm::vec3& origin, const glm::vec3& direction,
                                         GameObject* space, const std::string& name)
{
    const std::vector<RayHit> hits = RayCastAll(origin, direction, space);
    if (hits.empty()) return {};
    if (hits.front().object->GetName() != name) return hits.front();
    return hits.size() > 1 ? hits[1] : RayHit{};
}

} // namespace Kiv
