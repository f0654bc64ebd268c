#include "engine/physics/ColliderSpace.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Placement.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv
{
namespace
{
// Bit-for-bit: a cached placement is reused only when it would be recomputed from identical bits.
bool SameBits(const Transform3D& a, const Transform3D& b)
{
    static_assert(sizeof(Transform3D) == 7 * sizeof(float), "Transform3D is seven packed floats");
    std::uint32_t x[7];
    std::uint32_t y[7];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    std::uint32_t differ = 0;
    for (int i = 0; i < 7; ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}

// Asks for the cache lines of an object a full re-read is about to read. The pointers are the ones
// seen last time and may be stale; a prefetch never faults, and the reads themselves go through
// pointers verified first.
void Prefetch(const void* object, std::size_t bytes)
{
    // A slot emptied, or read while its owner had no transform, links nothing: stepping through a
    // null pointer would be undefined even where nothing is read.
    if (!object) return;
    const char* at = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset);
}

// Bounds that contain the shape for every test it takes part in, a little enlarged so rounding in
// the tests can never report a hit the bounds exclude. A box collider is tested unrotated against
// boxes and circles but rotated against rotated boxes and rays, so it is bounded both ways.
Bounds BoundsOf(const Transform3D& world, ECollisionShape shape)
{
    const float hx = std::fabs(world.scale.x) / 2.0f;
    const float hy = std::fabs(world.scale.y) / 2.0f;
    float ex = hx;
    float ey = hx;
    if (shape != ECollisionShape::Circle)
    {
        const float c = std::fabs(std::cos(world.rotation));
        const float s = std::fabs(std::sin(world.rotation));
        ex = c * hx + s * hy;
        ey = s * hx + c * hy;
        if (shape == ECollisionShape::AABB)
        {
            ex = std::max(ex, hx);
            ey = std::max(ey, hy);
        }
    }
    const float pad =
        1.0e-4f * (std::fabs(world.position.x) + std::fabs(world.position.y) + ex + ey) + 1.0e-4f;
    ex += pad;
    ey += pad;
    return {{world.position.x - ex, world.position.y - ey}, {world.position.x + ex, world.position.y + ey}};
}

bool Finite(const Bounds& b)
{
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y);
}

bool Encloses(const Bounds& outer, const Bounds& inner)
{
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// How far the filed bounds of a moving collider reach beyond its bounds: small moves stay inside.
float MarginOf(const Bounds& b)
{
    return 0.125f * ((b.max.x - b.min.x) + (b.max.y - b.min.y));
}

Bounds Enlarged(const Bounds& b, float margin)
{
    return {{b.min.x - margin, b.min.y - margin}, {b.max.x + margin, b.max.y + margin}};
}

// Filed bounds far larger than the collider (it shrank) would give it needless neighbours.
bool TooLoose(const Bounds& filed, const Bounds& b)
{
    const float slack = 4.0f * MarginOf(b);
    return (filed.max.x - filed.min.x) > (b.max.x - b.min.x) + slack ||
           (filed.max.y - filed.min.y) > (b.max.y - b.min.y) + slack;
}

// Swap-removes the entry at pos from an unordered list whose entries record their position.
template <class Entry, class Position>
void EraseAt(std::vector<Entry>& list, std::uint32_t pos, Position&& positionOf)
{
    const Entry last = list.back();
    list[pos] = last;
    positionOf(last) = pos;
    list.pop_back();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Neighbour lists

void NeighbourList::Insert(std::uint32_t value)
{
    if (mSize < kInPlace)
    {
        std::uint32_t* at = std::lower_bound(mInPlace, mInPlace + mSize, value);
        std::copy_backward(at, mInPlace + mSize, mInPlace + mSize + 1);
        *at = value;
    }
    else
    {
        if (mSize == kInPlace) mMore.assign(mInPlace, mInPlace + kInPlace);
        mMore.insert(std::lower_bound(mMore.begin(), mMore.end(), value), value);
    }
    ++mSize;
}

void NeighbourList::Erase(std::uint32_t value)
{
    std::uint32_t* first = mSize <= kInPlace ? mInPlace : mMore.data();
    std::uint32_t* last = first + mSize;
    std::uint32_t* at = std::lower_bound(first, last, value);
    if (at == last || *at != value) return;
    std::copy(at + 1, last, at);
    --mSize;
    if (mSize == kInPlace)
    {
        std::copy(mMore.begin(), mMore.begin() + kInPlace, mInPlace);
        mMore.clear();
    }
    else if (mSize > kInPlace)
        mMore.pop_back();
}

void NeighbourList::Assign(const std::vector<std::uint32_t>& sorted)
{
    mSize = static_cast<std::uint32_t>(sorted.size());
    if (mSize <= kInPlace)
    {
        std::copy(sorted.begin(), sorted.end(), mInPlace);
        mMore.clear();
    }
    else
        mMore = sorted;
}

void NeighbourList::Clear()
{
    mSize = 0;
    mMore.clear();
}

// ---------------------------------------------------------------------------------------------
// Registration

std::size_t ColliderSpace::Add(CollisionComp* collider)
{
    mSlots.push_back(Slot{});
    mPlaced.push_back(Placed{});
    mPlaced.back().collider = collider;
    mOwners.push_back(nullptr);
    mNeighbours.emplace_back();
    mVisitStamp.push_back(0);
    ++mLive;
    MarkSlot(mSlots.size() - 1);
    return mSlots.size() - 1;
}

void ColliderSpace::Remove(std::size_t index, const CollisionComp* collider)
{
    if (index >= mSlots.size() || mPlaced[index].collider != collider) return;
    Unfile(index);
    LinkSlot(index, nullptr, -1);
    mSlots[index].valid = false;
    mPlaced[index].collider = nullptr;
    mPlaced[index].placed = false;
    mPlaced[index].live = false;
    --mLive;
    // What the physics step remembers about where colliders are registered is read again.
    Placement::StructureChanged();
    if (mLocks == 0) Compact();
}

std::vector<CollisionComp*> ColliderSpace::Colliders() const
{
    std::vector<CollisionComp*> live;
    live.reserve(mLive);
    for (const Placed& slot : mPlaced)
        if (slot.collider) live.push_back(slot.collider);
    return live;
}

void ColliderSpace::DetachAll()
{
    for (const Placed& slot : mPlaced)
        if (slot.collider) slot.collider->mRegisteredSpace = nullptr;
    mSlots.clear();
    mPlaced.clear();
    mOwners.clear();
    mLive = 0;
    ForgetAll();
}

void ColliderSpace::Unlock()
{
    if (--mLocks == 0) Compact();
}

void ColliderSpace::Compact()
{
    // Emptied slots are squeezed out once they outnumber the live ones, keeping the order.
    const std::size_t empty = mSlots.size() - mLive;
    if (empty <= std::max<std::size_t>(16, mLive)) return;
    std::vector<Placed> kept;
    kept.reserve(mLive);
    for (const Placed& slot : mPlaced)
        if (slot.collider)
        {
            slot.collider->mRegisteredSlot = kept.size();
            kept.push_back(Placed{});
            kept.back().collider = slot.collider;
        }
    mPlaced.swap(kept);
    // Everything is read and filed again on the next refresh; the physics step reads the new slots.
    ForgetAll();
    Placement::StructureChanged();
}

void ColliderSpace::ForgetAll()
{
    // Slots keep only their collider: every link and filing is made again by a full re-read.
    for (Placed& slot : mPlaced)
    {
        CollisionComp* collider = slot.collider;
        slot = Placed{};
        slot.collider = collider;
    }
    mSlots.assign(mPlaced.size(), Slot{});
    mOwners.assign(mPlaced.size(), nullptr);
    mNeighbours.assign(mPlaced.size(), NeighbourList{});
    mVisitStamp.assign(mPlaced.size(), 0);
    mNodes.clear();
    mNodeIndex.clear();
    mDependents.clear();
    mDirtySlots.clear();
    mDirtyNodes.clear();
    mAllStale = true;
    mGrid.Reset(mGrid.CellSize());
    mFiledAtCellChoice = 0;
    mReach = Bounds{};
    mMaxAbsZ = 0.0f;
    mMaxSize = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Signals

void ColliderSpace::TransformMoved(const TransformComp* transform)
{
    if (mAllStale) return;
    auto it = mDependents.find(transform);
    if (it == mDependents.end()) return;
    for (int key : it->second)
    {
        if (key >= 0)
            MarkSlot(static_cast<std::size_t>(key));
        else
            MarkNode(~key);
    }
}

void ColliderSpace::MarkSlot(std::size_t index)
{
    Slot& slot = mSlots[index];
    if (slot.dirty) return;
    slot.dirty = true;
    mDirtySlots.push_back(static_cast<std::uint32_t>(index));
}

void ColliderSpace::MarkNode(int index)
{
    Node& node = mNodes[static_cast<std::size_t>(index)];
    if (node.dirty) return;
    node.dirty = true;
    mDirtyNodes.push_back(index);
}

void ColliderSpace::Depend(const TransformComp* transform, int key)
{
    if (transform) mDependents[transform].push_back(key);
}

void ColliderSpace::Undepend(const TransformComp* transform, int key)
{
    if (!transform) return;
    auto it = mDependents.find(transform);
    if (it == mDependents.end()) return;
    std::vector<int>& keys = it->second;
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end())
    {
        *found = keys.back();
        keys.pop_back();
    }
    if (keys.empty()) mDependents.erase(it);
}

void ColliderSpace::LinkSlot(std::size_t index, const TransformComp* transform, int parentNode)
{
    Slot& slot = mSlots[index];
    const int key = static_cast<int>(index);
    if (transform != slot.transform)
    {
        Undepend(slot.transform, key);
        Depend(transform, key);
        slot.transform = transform;
    }
    if (parentNode != slot.parentNode)
    {
        auto positionOf = [this](std::uint32_t s) -> std::uint32_t& { return mSlots[s].posInNode; };
        if (slot.parentNode >= 0)
            EraseAt(mNodes[static_cast<std::size_t>(slot.parentNode)].slots, slot.posInNode, positionOf);
        if (parentNode >= 0)
        {
            std::vector<std::uint32_t>& list = mNodes[static_cast<std::size_t>(parentNode)].slots;
            slot.posInNode = static_cast<std::uint32_t>(list.size());
            list.push_back(static_cast<std::uint32_t>(index));
        }
        slot.parentNode = parentNode;
    }
}

void ColliderSpace::LinkNode(int index, const TransformComp* transform, int parentNode)
{
    Node& node = mNodes[static_cast<std::size_t>(index)];
    if (transform != node.transform)
    {
        Undepend(node.transform, ~index);
        Depend(transform, ~index);
        node.transform = transform;
    }
    if (parentNode != node.parentNode)
    {
        auto positionOf = [this](int n) -> std::uint32_t&
        { return mNodes[static_cast<std::size_t>(n)].posInParent; };
        if (node.parentNode >= 0)
            EraseAt(mNodes[static_cast<std::size_t>(node.parentNode)].children, node.posInParent, positionOf);
        if (parentNode >= 0)
        {
            std::vector<int>& list = mNodes[static_cast<std::size_t>(parentNode)].children;
            mNodes[static_cast<std::size_t>(index)].posInParent = static_cast<std::uint32_t>(list.size());
            list.push_back(index);
        }
        mNodes[static_cast<std::size_t>(index)].parentNode = parentNode;
    }
}

void ColliderSpace::ForgetNodes()
{
    // Ancestors no collider reaches any more pile up as objects are re-parented; they are dropped
    // and found again from the slots.
    mNodes.clear();
    mNodeIndex.clear();
    mDependents.clear();
    mDirtyNodes.clear();
    for (std::size_t i = 0; i < mSlots.size(); ++i)
    {
        Slot& slot = mSlots[i];
        slot.parentNode = -1;
        Depend(slot.transform, static_cast<int>(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Re-reading

int ColliderSpace::NodeFor(GameObject* object)
{
    auto [it, added] = mNodeIndex.try_emplace(object, static_cast<int>(mNodes.size()));
    if (added)
    {
        mNodes.emplace_back();
        mNodes.back().object = object;
    }
    return it->second;
}

void ColliderSpace::VerifyNode(int index)
{
    // Reached only through the current parent links of live colliders' owners (or through the
    // links of a signal, which no structure change has touched since), so the object is alive.
    if (mNodes[static_cast<std::size_t>(index)].checked == mRefreshCount) return;
    mNodes[static_cast<std::size_t>(index)].checked = mRefreshCount;
    GameObject* object = mNodes[static_cast<std::size_t>(index)].object;
    GameObject* parent = object->GetParent();
    const auto* transform =
        static_cast<const TransformComp*>(object->GetComponentDerivedFrom<TransformComp>());
    int parentNode = -1;
    if (parent)
    {
        const Node& seen = mNodes[static_cast<std::size_t>(index)];
        parentNode = parent == seen.parent && seen.parentNode >= 0 ? seen.parentNode : NodeFor(parent);
        VerifyNode(parentNode);
    }
    Node& node = mNodes[static_cast<std::size_t>(index)];
    const Node* above = parentNode >= 0 ? &mNodes[static_cast<std::size_t>(parentNode)] : nullptr;
    const bool same = node.version != 0 && parent == node.parent && transform == node.transform &&
                      parentNode == node.parentNode && (!above || above->version == node.parentVersion) &&
                      (!transform || SameBits(transform->Local(), node.local));
    if (same) return;
    LinkNode(index, transform, parentNode);
    Node& changed = mNodes[static_cast<std::size_t>(index)];
    above = parentNode >= 0 ? &mNodes[static_cast<std::size_t>(parentNode)] : nullptr;
    changed.parent = parent;
    changed.parentVersion = above ? above->version : 0;
    changed.hasWorld = transform != nullptr;
    if (transform)
    {
        // As TransformComp::GetWorldTransform composes it: the chain stops at a parent without one.
        changed.local = transform->Local();
        changed.world = above && above->hasWorld ? above->world.Combine(changed.local) : changed.local;
    }
    ++changed.version;
    changed.changed = mRefreshCount;
}

void ColliderSpace::Touch(int index)
{
    // The node's world changed in this refresh: what hangs below it is read again.
    Node& node = mNodes[static_cast<std::size_t>(index)];
    if (node.touched == mRefreshCount) return;
    node.touched = mRefreshCount;
    for (std::uint32_t slot : node.slots)
        MarkSlot(slot);
    for (std::size_t c = 0; c < mNodes[static_cast<std::size_t>(index)].children.size(); ++c)
    {
        const int child = mNodes[static_cast<std::size_t>(index)].children[c];
        VerifyNode(child);
        if (mNodes[static_cast<std::size_t>(child)].changed == mRefreshCount) Touch(child);
    }
}

bool ColliderSpace::VerifySlot(std::size_t index)
{
    Slot& slot = mSlots[index];
    ReadFlags(index);
    const CollisionComp* collider = mPlaced[index].collider;
    GameObject* owner = collider->mOwner;
    const TransformComp* transform = owner ? owner->GetTransform() : nullptr;
    GameObject* chainOwner = transform ? transform->GetOwner() : nullptr;
    GameObject* parent = chainOwner ? chainOwner->GetParent() : nullptr;
    int parentNode = -1;
    if (parent)
    {
        parentNode = parent == slot.parent && slot.parentNode >= 0 ? slot.parentNode : NodeFor(parent);
        VerifyNode(parentNode);
    }
    const Node* above = parentNode >= 0 ? &mNodes[static_cast<std::size_t>(parentNode)] : nullptr;
    const bool same = slot.valid && collider == slot.seenCollider && owner == slot.owner &&
                      transform == slot.transform && parent == slot.parent && parentNode == slot.parentNode &&
                      (!above || above->version == slot.parentVersion) &&
                      collider->GetShape() == slot.shape && SameBits(collider->Local(), slot.colliderLocal) &&
                      (!transform || SameBits(transform->Local(), slot.ownerLocal));
    if (same) return false;
    LinkSlot(index, transform, parentNode);
    slot.seenCollider = collider;
    slot.owner = owner;
    mOwners[index] = owner;
    slot.parent = parent;
    slot.parentVersion = above ? above->version : 0;
    slot.shape = collider->GetShape();
    slot.colliderLocal = collider->Local();
    if (transform) slot.ownerLocal = transform->Local();
    return true;
}

bool ColliderSpace::VerifyValues(std::size_t index)
{
    // Since the last full re-read of the slot nothing but the values of transforms can have
    // changed: anything else is a structure change, which re-reads everything.
    Slot& slot = mSlots[index];
    if (!slot.valid) return VerifySlot(index);
    const Node* above = slot.parentNode >= 0 ? &mNodes[static_cast<std::size_t>(slot.parentNode)] : nullptr;
    if ((!above || above->version == slot.parentVersion) &&
        (!slot.transform || SameBits(slot.transform->Local(), slot.ownerLocal)))
        return false;
    slot.parentVersion = above ? above->version : 0;
    if (slot.transform) slot.ownerLocal = slot.transform->Local();
    return true;
}

bool ColliderSpace::ReadFlags(std::size_t index)
{
    Placed& placed = mPlaced[index];
    const CollisionComp* collider = placed.collider;
    const bool live = CollisionMgr::IsLive(collider);
    const bool active = collider->IsActive();
    const int tagId = collider->GetTagId();
    const bool same = live == placed.live && active == placed.active && tagId == placed.tagId;
    placed.live = live;
    placed.active = active;
    placed.tagId = tagId;
    return !same;
}

void ColliderSpace::ColliderChanged(std::size_t index, const CollisionComp* collider)
{
    if (index < mPlaced.size() && mPlaced[index].collider == collider) ReadFlags(index);
}

void ColliderSpace::Recompute(std::size_t index)
{
    Slot& slot = mSlots[index];
    Transform3D ownerWorld;
    if (slot.transform)
    {
        const Node* above =
            slot.parentNode >= 0 ? &mNodes[static_cast<std::size_t>(slot.parentNode)] : nullptr;
        ownerWorld = above && above->hasWorld ? above->world.Combine(slot.ownerLocal) : slot.ownerLocal;
    }
    Placed& placed = mPlaced[index];
    placed.world = CollisionComp::Place(ownerWorld, slot.colliderLocal);
    placed.shape = static_cast<std::uint8_t>(slot.shape);
    placed.bounds = BoundsOf(placed.world, slot.shape);
    placed.placed = IsFinite(placed.world) && Finite(placed.bounds);
    slot.valid = true;
    ++mChangeCount;
    if (!placed.placed)
    {
        Unfile(index);
        return;
    }
    if (slot.isFiled && Encloses(slot.filed, placed.bounds) && !TooLoose(slot.filed, placed.bounds)) return;
    // Filed tightly at first; a collider that moves is filed with room to move.
    File(index, slot.isFiled ? Enlarged(placed.bounds, MarginOf(placed.bounds)) : placed.bounds);
}

bool ColliderSpace::Refresh()
{
    const std::uint64_t before = mChangeCount;
    ++mRefreshCount;
    if (mAllStale)
        VerifyAll();
    else
        VerifyDirty();
    if (sCheckSignals) CheckSignals();
    if (mGrid.Size() >= 2 * mFiledAtCellChoice + 8 || 4 * mGrid.Size() + 8 < mFiledAtCellChoice)
        ChooseCellSize();
    return mChangeCount != before;
}

void ColliderSpace::VerifyAll()
{
    mAllStale = false;
    for (std::uint32_t index : mDirtySlots)
        mSlots[index].dirty = false;
    mDirtySlots.clear();
    for (int index : mDirtyNodes)
        mNodes[static_cast<std::size_t>(index)].dirty = false;
    mDirtyNodes.clear();
    if (mNodes.size() > 4 * mLive + 64) ForgetNodes();
    // The reads of one slot depend on each other (collider, owner, transform); fetching a few slots
    // ahead lets the memory system work on many of them at once.
    constexpr std::size_t kAhead = 6;
    for (std::size_t i = 0; i < mSlots.size(); ++i)
    {
        if (i + kAhead < mSlots.size())
            if (const Slot& next = mSlots[i + kAhead]; next.seenCollider)
            {
                Prefetch(next.seenCollider, sizeof(CollisionComp));
                Prefetch(next.owner, sizeof(GameObject));
                Prefetch(next.transform, sizeof(TransformComp));
            }
        if (mPlaced[i].collider && VerifySlot(i)) Recompute(i);
    }
    PruneNodes();
}

void ColliderSpace::PruneNodes()
{
    // The re-read reached every node a live collider hangs below. The others may belong to objects
    // that are gone: no signal and no child list may lead to them, and a node found again later
    // starts afresh.
    for (Node& node : mNodes)
        node.children.clear();
    for (std::size_t n = 0; n < mNodes.size(); ++n)
    {
        Node& node = mNodes[n];
        if (node.checked != mRefreshCount)
        {
            Undepend(node.transform, ~static_cast<int>(n));
            node.transform = nullptr;
            node.parentNode = -1;
            node.version = 0;
            continue;
        }
        if (node.parentNode >= 0)
        {
            std::vector<int>& siblings = mNodes[static_cast<std::size_t>(node.parentNode)].children;
            node.posInParent = static_cast<std::uint32_t>(siblings.size());
            siblings.push_back(static_cast<int>(n));
        }
    }
}

void ColliderSpace::VerifyDirty()
{
    // Nodes first: a moved ancestor marks the slots below it.
    for (std::size_t k = 0; k < mDirtyNodes.size(); ++k)
    {
        const int index = mDirtyNodes[k];
        mNodes[static_cast<std::size_t>(index)].dirty = false;
        VerifyNode(index);
        if (mNodes[static_cast<std::size_t>(index)].changed == mRefreshCount) Touch(index);
    }
    mDirtyNodes.clear();
    for (std::size_t k = 0; k < mDirtySlots.size(); ++k)
    {
        const std::uint32_t index = mDirtySlots[k];
        mSlots[index].dirty = false;
        if (mPlaced[index].collider && VerifyValues(index)) Recompute(index);
    }
    mDirtySlots.clear();
}

void ColliderSpace::CheckSignals()
{
    ++mRefreshCount;
    std::size_t missed = 0;
    for (std::size_t i = 0; i < mSlots.size(); ++i)
    {
        if (!mPlaced[i].collider) continue;
        if (ReadFlags(i)) ++missed;
        if (VerifySlot(i))
        {
            Recompute(i);
            ++missed;
        }
    }
    KIV_ASSERT(missed == 0, "%zu collider placements or flags changed without a signal", missed);
}

void ColliderSpace::RefreshSlot(std::size_t index)
{
    if (mPlaced[index].collider && VerifyValues(index)) Recompute(index);
}

// ---------------------------------------------------------------------------------------------
// Filing

std::uint8_t ColliderSpace::NextStamp()
{
    // A byte a slot keeps the stamps in the first-level cache; they start over every 255 queries.
    if (++mVisit == 0)
    {
        std::fill(mVisitStamp.begin(), mVisitStamp.end(), 0);
        mVisit = 1;
    }
    return mVisit;
}

void ColliderSpace::File(std::size_t index, const Bounds& filed)
{
    const auto entry = static_cast<std::uint32_t>(index);
    Slot& slot = mSlots[index];
    slot.filed = filed;
    slot.isFiled = true;
    mGrid.Place(entry, filed);
    if (mGrid.Size() == 1) mReach = filed;
    mReach = {glm::min(mReach.min, filed.min), glm::max(mReach.max, filed.max)};
    mMaxAbsZ = std::max(mMaxAbsZ, std::fabs(mPlaced[index].world.position.z));
    mMaxSize = std::max({mMaxSize, filed.max.x - filed.min.x, filed.max.y - filed.min.y});

    // The new neighbours, then the difference to the old ones told to both sides.
    std::vector<std::uint32_t>& found = mFound;
    found.clear();
    const std::uint8_t stamp = NextStamp();
    mGrid.Query(filed,
                [&](std::uint32_t other)
                {
                    if (other == entry || mVisitStamp[other] == stamp) return;
                    mVisitStamp[other] = stamp;
                    if (mSlots[other].filed.Overlaps(filed)) found.push_back(other);
                });
    std::sort(found.begin(), found.end());
    const NeighbourList& old = mNeighbours[index];
    const std::uint32_t* o = old.begin();
    auto n = found.begin();
    while (o != old.end() || n != found.end())
    {
        if (n == found.end() || (o != old.end() && *o < *n))
            mNeighbours[*o++].Erase(entry);
        else if (o == old.end() || *n < *o)
            mNeighbours[*n++].Insert(entry);
        else
        {
            ++o;
            ++n;
        }
    }
    mNeighbours[index].Assign(found);
}

void ColliderSpace::Unfile(std::size_t index)
{
    Slot& slot = mSlots[index];
    if (!slot.isFiled) return;
    const auto entry = static_cast<std::uint32_t>(index);
    mGrid.Remove(entry);
    for (std::uint32_t other : mNeighbours[index])
        mNeighbours[other].Erase(entry);
    mNeighbours[index].Clear();
    slot.isFiled = false;
}

void ColliderSpace::ChooseCellSize()
{
    // About twice the typical collider: most colliders then touch one to four cells. The neighbour
    // lists do not depend on the cells.
    std::vector<float> sizes;
    sizes.reserve(mSlots.size());
    for (const Slot& slot : mSlots)
        if (slot.isFiled)
            sizes.push_back(
                std::max(slot.filed.max.x - slot.filed.min.x, slot.filed.max.y - slot.filed.min.y));
    mFiledAtCellChoice = sizes.size();
    if (sizes.empty()) return;
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    const float cell = std::clamp(2.0f * sizes[sizes.size() / 2], 1.0f, 1.0e6f);
    mGrid.Reset(cell);
    mMaxAbsZ = 0.0f;
    mMaxSize = 0.0f;
    bool first = true;
    for (std::size_t i = 0; i < mSlots.size(); ++i)
    {
        const Slot& slot = mSlots[i];
        if (!slot.isFiled) continue;
        mGrid.Place(static_cast<std::uint32_t>(i), slot.filed);
        mReach = first ? slot.filed
                       : Bounds{glm::min(mReach.min, slot.filed.min), glm::max(mReach.max, slot.filed.max)};
        first = false;
        mMaxAbsZ = std::max(mMaxAbsZ, std::fabs(mPlaced[i].world.position.z));
        mMaxSize =
            std::max({mMaxSize, slot.filed.max.x - slot.filed.min.x, slot.filed.max.y - slot.filed.min.y});
    }
}

bool ColliderSpace::Walkable(const glm::vec3& origin, const glm::vec3& direction) const
{
    // A ray leaving the plane meets boxes the plane's grid cannot find; non-finite, vanishing or
    // enormous rays and coordinates beyond the grid's reach are rare enough to test everything.
    if (direction.z != 0.0f || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
        !std::isfinite(origin.z) || !std::isfinite(direction.x) || !std::isfinite(direction.y))
        return false;
    const double length =
        static_cast<double>(direction.x) * direction.x + static_cast<double>(direction.y) * direction.y;
    if (!(length >= 1.0e-20 && length <= 1.0e20)) return false;
    const float limit = 1.0e7f * mGrid.CellSize();
    auto within = [limit](float v) { return std::fabs(v) < limit; };
    return within(origin.x) && within(origin.y) && within(origin.z) && within(mReach.min.x) &&
           within(mReach.min.y) && within(mReach.max.x) && within(mReach.max.y) && within(mMaxAbsZ);
}

} // namespace Kiv
