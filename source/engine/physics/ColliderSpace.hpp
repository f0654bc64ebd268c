#pragma once
// The colliders of one space: their registration list and a cache of their world placement.
//
// The list keeps registration order, which is the order of the collision pass and of equal ray-cast
// distances. Removal leaves an empty slot, so registration and removal are O(1) and a pass that is
// walking the list stays valid; the slots are compacted once nothing walks them.
//
// The cache holds each collider's world transform and bounds and a spatial grid over the bounds.
// Gameplay code moves objects by writing their transforms directly, so the cache cannot be told about
// changes: Refresh compares every collider's inputs (its own placement, its owner's transform, parent
// and cached transform component, and the parent chain above it) with what the cache was built
// from, and recomputes and re-files only what differs. Every read of the cache follows a Refresh.
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionGeometry.hpp"
#include "engine/physics/SpatialGrid.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kiv
{

class CollisionComp;
class GameObject;

class ColliderSpace
{
public:
    // ---- registration ----
    std::size_t Add(CollisionComp* collider);
    // Empties the slot when it still holds that collider.
    void Remove(std::size_t slot, const CollisionComp* collider);
    CollisionComp* At(std::size_t slot) const { return mSlots[slot].collider; }
    std::size_t SlotCount() const { return mSlots.size(); }
    std::size_t LiveCount() const { return mLive; }
    // The live colliders, in order.
    std::vector<CollisionComp*> Colliders() const;
    // Detaches every collider (they forget their registration) and empties the list.
    void DetachAll();

    // A walk of the slots (a pass, a ray cast) holds a lock; slots are compacted only without one.
    void Lock() { ++mLocks; }
    void Unlock();
    bool IsRemoved() const { return mRemoved; }
    void MarkRemoved() { mRemoved = true; }

    // ---- placement cache ----
    // Brings the world transform, bounds and grid cells of every slot from `from` on up to date.
    // Returns true when anything differed from the previous call.
    bool Refresh(std::size_t from = 0);
    // Re-reads one slot after the physics step moved its owner (its ancestors unchanged).
    void RefreshSlot(std::size_t slot);
    const Transform3D& World(std::size_t slot) const { return mSlots[slot].world; }
    const Bounds& GetBounds(std::size_t slot) const { return mSlots[slot].bounds; }
    // A slot whose world placement is finite; only those can hit anything.
    bool IsPlaced(std::size_t slot) const { return mSlots[slot].placed; }
    const SpatialGrid& Grid() const { return mGrid; }
    // Counts recomputed placements: a walk compares it before and after calling out to see whether
    // anything it cached moved.
    std::uint64_t ChangeCount() const { return mChangeCount; }

    // Calls visit(slot) once for every placed slot whose bounds overlap the given bounds.
    template <class Visit>
    void ForEachOverlap(const Bounds& bounds, Visit&& visit);
    template <class Visit>
    void ForEachOnRay(const glm::vec3& origin, const glm::vec3& direction, Visit&& visit);

private:
    struct Slot
    {
        CollisionComp* collider = nullptr;
        // The inputs the cached placement was computed from.
        const CollisionComp* seenCollider = nullptr;
        GameObject* owner = nullptr;
        GameObject* parent = nullptr;
        TransformComp* transform = nullptr;
        Transform3D ownerLocal;
        Transform3D colliderLocal;
        ECollisionShape shape = ECollisionShape::AABB;
        int parentNode = -1;
        std::uint32_t parentVersion = 0;
        // The placement.
        Transform3D world;
        Bounds bounds;
        bool placed = false;
        bool valid = false;
    };
    // An ancestor of colliders' owners, shared by all of them.
    struct Node
    {
        GameObject* object = nullptr;
        GameObject* parent = nullptr;
        TransformComp* transform = nullptr; // its first transform component, as the chain finds it
        Transform3D local;
        int parentNode = -1;
        std::uint32_t parentVersion = 0;
        std::uint32_t version = 1; // changes whenever its world changes
        std::uint32_t checked = 0; // the refresh that last verified it
        bool hasWorld = false;
        Transform3D world;
    };

    bool VerifySlot(Slot& slot);
    void Recompute(std::size_t index, Slot& slot);
    int NodeFor(GameObject* object);
    bool VerifyNode(int index);
    void ChooseCellSize();
    void Compact();

    std::vector<Slot> mSlots;
    std::size_t mLive = 0;
    int mLocks = 0;
    bool mRemoved = false;

    std::vector<Node> mNodes;
    std::unordered_map<GameObject*, int> mNodeIndex;
    std::uint32_t mRefreshCount = 0;
    std::uint64_t mChangeCount = 0;

    SpatialGrid mGrid;
    std::size_t mPlacedAtCellChoice = 0;
    std::vector<std::uint32_t> mVisitStamp;
    std::uint32_t mVisit = 0;
};

// ---------------------------------------------------------------------------------------------

template <class Visit>
void ColliderSpace::ForEachOverlap(const Bounds& bounds, Visit&& visit)
{
    if (mVisitStamp.size() < mSlots.size())
        mVisitStamp.resize(mSlots.size(), 0);
    const std::uint32_t stamp = ++mVisit;
    mGrid.Query(bounds, [&](std::uint32_t slot) {
        if (mVisitStamp[slot] == stamp)
            return;
        mVisitStamp[slot] = stamp;
        if (mSlots[slot].placed && mSlots[slot].bounds.Overlaps(bounds))
            visit(static_cast<std::size_t>(slot));
    });
}

template <class Visit>
void ColliderSpace::ForEachOnRay(const glm::vec3& origin, const glm::vec3& direction, Visit&& visit)
{
    if (mVisitStamp.size() < mSlots.size())
        mVisitStamp.resize(mSlots.size(), 0);
    const std::uint32_t stamp = ++mVisit;
    mGrid.QueryRay({origin.x, origin.y}, {direction.x, direction.y}, [&](std::uint32_t slot) {
        if (mVisitStamp[slot] == stamp)
            return;
        mVisitStamp[slot] = stamp;
        if (mSlots[slot].placed)
            visit(static_cast<std::size_t>(slot));
    });
}

} // namespace Kiv
