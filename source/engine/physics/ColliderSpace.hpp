#pragma once
// The colliders of one space: their registration list and a cache of their world placement.
//
// The list keeps registration order, which is the order of the collision pass and of equal ray-cast
// distances. Removal leaves an empty slot, so registration and removal are O(1) and a pass that is
// walking the list stays valid; the slots are compacted once nothing walks them.
//
// The cache holds each collider's world transform and bounds, files the bounds in a spatial grid and
// keeps, for every slot, the sorted list of slots whose filed bounds overlap its own (its
// neighbours). Filed bounds of a collider that has moved are enlarged by a margin, so small moves
// change neither the grid nor the neighbour lists; the neighbours are therefore a superset of the
// colliders whose bounds overlap, and every user still tests the bounds.
//
// The cache is told what may have changed (Placement's signals, handed on by CollisionMgr): a
// transform that was written re-reads the colliders placed through it (its own object's, and those
// of every object below it); a structure change re-reads every collider. A re-read compares all of
// a collider's inputs (its offset and shape, its owner's transform, parent and cached transform
// component, and the parent chain above it) with what the cache was built from, and recomputes only
// what differs. Every read of the cache follows a Refresh.
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionGeometry.hpp"
#include "engine/physics/SpatialGrid.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kiv
{

class CollisionComp;
class GameObject;

// A slot's neighbours, ascending: a few in place, in one cache line with the count, more on the heap.
class alignas(64) NeighbourList
{
public:
    const std::uint32_t* begin() const { return mSize <= kInPlace ? mInPlace : mMore.data(); }
    const std::uint32_t* end() const { return begin() + mSize; }
    std::size_t size() const { return mSize; }
    std::uint32_t operator[](std::size_t i) const { return begin()[i]; }
    // Insert takes a value not listed; Erase ignores one not listed.
    void Insert(std::uint32_t value);
    void Erase(std::uint32_t value);
    void Assign(const std::vector<std::uint32_t>& sorted);
    void Clear();

private:
    static constexpr std::uint32_t kInPlace = 9;
    std::uint32_t mSize = 0;
    std::uint32_t mInPlace[kInPlace] = {};
    std::vector<std::uint32_t> mMore; // all of them while there are more than kInPlace
};

class ColliderSpace
{
public:
    // ---- registration ----
    std::size_t Add(CollisionComp* collider);
    // Empties the slot when it still holds that collider.
    void Remove(std::size_t slot, const CollisionComp* collider);
    CollisionComp* At(std::size_t slot) const { return mPlaced[slot].collider; }
    std::size_t SlotCount() const { return mPlaced.size(); }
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
    // What may have changed since the last Refresh.
    void StructureChanged() { mAllStale = true; }
    void TransformMoved(const TransformComp* transform);
    // The collider in the slot changed its tag or active flag.
    void ColliderChanged(std::size_t slot, const CollisionComp* collider);
    // Brings the placement of every slot the signals name up to date. Returns true when anything
    // differed.
    bool Refresh();
    // Re-reads one slot after the physics step moved its owner: only the values of its owner's
    // transform may have changed since the last Refresh.
    void RefreshSlot(std::size_t slot);
    const Transform3D& World(std::size_t slot) const { return mPlaced[slot].world; }
    const Bounds& GetBounds(std::size_t slot) const { return mPlaced[slot].bounds; }
    // The collider's shape as the placement was computed with it, and its tag id, active flag and
    // liveness (CollisionMgr::IsLive) as they are now.
    ECollisionShape Shape(std::size_t slot) const
    {
        return static_cast<ECollisionShape>(mPlaced[slot].shape);
    }
    int TagId(std::size_t slot) const { return mPlaced[slot].tagId; }
    bool IsActive(std::size_t slot) const { return mPlaced[slot].active; }
    bool IsLive(std::size_t slot) const { return mPlaced[slot].live; }
    GameObject* Owner(std::size_t slot) const { return mOwners[slot]; }
    // A slot whose world placement is finite; only those can hit anything.
    bool IsPlaced(std::size_t slot) const { return mPlaced[slot].placed; }
    // The slots whose filed bounds overlap this one's, ascending; empty for a slot not placed.
    const NeighbourList& Neighbours(std::size_t slot) const { return mNeighbours[slot]; }

    // Calls visit(slot) once, in no particular order, for every placed slot a ray from `origin`
    // along `direction` can hit (and some it cannot).
    template <class Visit>
    void ForEachOnRay(const glm::vec3& origin, const glm::vec3& direction, Visit&& visit);

    // When set, every Refresh also re-reads every slot and reports any difference the signals did
    // not announce (for the tests).
    static void SetCheckSignals(bool check) { sCheckSignals = check; }

private:
    // What the pass, the resolution and the ray casts read, in one cache line.
    struct alignas(64) Placed
    {
        Transform3D world;
        int tagId = -1;
        Bounds bounds;
        CollisionComp* collider = nullptr; // null in an emptied slot
        std::uint8_t shape = static_cast<std::uint8_t>(ECollisionShape::AABB);
        bool placed = false;
        bool live = false; // registered and not on its way out
        bool active = false;
    };
    struct Slot
    {
        // The inputs the cached placement was computed from. A null transform is linked nowhere.
        const CollisionComp* seenCollider = nullptr;
        GameObject* owner = nullptr;
        GameObject* parent = nullptr;
        const TransformComp* transform = nullptr;
        Transform3D ownerLocal;
        Transform3D colliderLocal;
        ECollisionShape shape = ECollisionShape::AABB;
        int parentNode = -1;
        std::uint32_t parentVersion = 0;
        std::uint32_t posInNode = 0; // its index in the parent node's list of slots
        // The bounds as filed in the grid and the neighbour lists.
        Bounds filed;
        bool isFiled = false;
        bool valid = false;
        bool dirty = false;
    };
    // An ancestor of colliders' owners, shared by all of them.
    struct Node
    {
        GameObject* object = nullptr;
        GameObject* parent = nullptr;
        const TransformComp* transform = nullptr; // its first transform component, as the chain finds it
        Transform3D local;
        int parentNode = -1;
        std::uint32_t parentVersion = 0;
        std::uint32_t version = 0; // changes whenever its world changes; 0 before the first
        std::uint64_t checked = 0; // the refresh that last verified it
        std::uint64_t changed = 0; // the refresh that last changed its world
        std::uint64_t touched = 0; // the refresh that last re-read what hangs below it
        bool hasWorld = false;
        bool dirty = false;
        Transform3D world;
        std::uint32_t posInParent = 0;
        std::vector<std::uint32_t> slots; // the slots whose owner's parent this is
        std::vector<int> children;        // the nodes whose parent this is
    };

    void VerifyAll();
    void VerifyDirty();
    void CheckSignals();
    bool VerifySlot(std::size_t index);
    bool VerifyValues(std::size_t index);
    bool ReadFlags(std::size_t index);
    void Recompute(std::size_t index);
    int NodeFor(GameObject* object);
    void VerifyNode(int index);
    void Touch(int index);
    void MarkSlot(std::size_t index);
    void MarkNode(int index);

    // The links that let a signal find what it concerns.
    void Depend(const TransformComp* transform, int key);
    void Undepend(const TransformComp* transform, int key);
    void LinkSlot(std::size_t index, const TransformComp* transform, int parentNode);
    void LinkNode(int index, const TransformComp* transform, int parentNode);
    void PruneNodes();
    void ForgetNodes();
    void ForgetAll();

    // Filing in the grid and the neighbour lists.
    void File(std::size_t index, const Bounds& filed);
    void Unfile(std::size_t index);
    std::uint8_t NextStamp();
    void ChooseCellSize();
    void Compact();
    // Whether ray walks along the grid are exact for this ray; otherwise every slot is visited.
    bool Walkable(const glm::vec3& origin, const glm::vec3& direction) const;

    std::vector<Slot> mSlots;
    std::vector<Placed> mPlaced;
    std::vector<GameObject*> mOwners; // each collider's owner, as the last re-read found it
    std::vector<NeighbourList> mNeighbours;
    std::size_t mLive = 0;
    int mLocks = 0;
    bool mRemoved = false;

    std::vector<Node> mNodes;
    std::unordered_map<GameObject*, int> mNodeIndex;
    // Transform -> the slots (key >= 0) and nodes (key ~index) placed through it.
    std::unordered_map<const TransformComp*, std::vector<int>> mDependents;
    std::vector<std::uint32_t> mDirtySlots;
    std::vector<int> mDirtyNodes;
    bool mAllStale = true;
    std::uint64_t mRefreshCount = 0;
    std::uint64_t mChangeCount = 0;

    SpatialGrid mGrid;
    std::size_t mFiledAtCellChoice = 0;
    // Bounds of everything ever filed (until the grid is rebuilt), for the ray walk's error margin.
    Bounds mReach{{0.0f, 0.0f}, {0.0f, 0.0f}};
    float mMaxAbsZ = 0.0f;
    float mMaxSize = 0.0f;
    std::vector<std::uint8_t> mVisitStamp;
    std::uint8_t mVisit = 0;
    std::vector<std::uint32_t> mFound;

    static inline bool sCheckSignals = false;
};

// ---------------------------------------------------------------------------------------------

template <class Visit>
void ColliderSpace::ForEachOnRay(const glm::vec3& origin, const glm::vec3& direction, Visit&& visit)
{
    if (!Walkable(origin, direction))
    {
        for (std::size_t slot = 0; slot < mSlots.size(); ++slot)
            if (mPlaced[slot].placed) visit(slot);
        return;
    }
    // The ray tests round. The circle test accepts rays passing up to about 1e-3 of the circle's
    // distance from the origin beyond its radius (its discriminant cancels); the box test's error
    // is a few float steps of that distance. The walk visits every cell within the circles' margin
    // of the ray, from a margin behind the origin on; the margins grow with the distance.
    const float reach = std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z) + mMaxAbsZ;
    constexpr float kCircleRelative = 2.0e-3f;
    constexpr float kBoxRelative = 1.0e-5f;
    const float base = kCircleRelative * reach + 1.0e-6f * mMaxSize + 1.0e-3f;
    const float boxBase = kBoxRelative * reach + 1.0e-3f;
    constexpr float kSlope = 1.5f * kCircleRelative;
    constexpr float kBoxSlope = 1.5f * kBoxRelative;
    // A candidate whose bounds lie farther from the ray's line than its shape's margin is passed
    // over: with n a normal of the ray (its larger component 1, so its length is at most 1.5), the
    // side value n . (p - origin) of the bounds' centre against their extent along n.
    const int major = std::fabs(direction.x) >= std::fabs(direction.y) ? 0 : 1;
    const float scale = 1.0f / std::max(std::fabs(direction.x), std::fabs(direction.y));
    const float nx = -direction.y * scale;
    const float ny = direction.x * scale;
    const std::uint8_t stamp = NextStamp();
    mGrid.QueryBand(
        {origin.x, origin.y}, {direction.x, direction.y}, base, kSlope,
        [&](std::uint32_t slot)
        {
            if (mVisitStamp[slot] == stamp) return;
            mVisitStamp[slot] = stamp;
            const Placed& placed = mPlaced[slot];
            if (!placed.placed) return;
            const Bounds& b = placed.bounds;
            const float far =
                std::max(std::fabs(b.min[major] - origin[major]), std::fabs(b.max[major] - origin[major]));
            const bool circle = placed.shape == static_cast<std::uint8_t>(ECollisionShape::Circle);
            const float margin = 1.5f * (circle ? base + kSlope * far : boxBase + kBoxSlope * far);
            const float side =
                nx * ((b.min.x + b.max.x) * 0.5f - origin.x) + ny * ((b.min.y + b.max.y) * 0.5f - origin.y);
            const float extent =
                std::fabs(nx) * (b.max.x - b.min.x) * 0.5f + std::fabs(ny) * (b.max.y - b.min.y) * 0.5f;
            if (std::fabs(side) <= extent + margin) visit(static_cast<std::size_t>(slot));
        });
}

} // namespace Kiv
