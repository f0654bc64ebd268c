#include "engine/physics/ColliderSpace.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/physics/CollisionComp.hpp"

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

// Asks for the cache lines of an object the verification is about to read. The pointers are the
// ones seen last time and may be stale; a prefetch never faults, and the reads themselves go
// through pointers verified first.
void Prefetch(const void* object, std::size_t bytes)
{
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
    const float pad = 1.0e-4f * (std::fabs(world.position.x) + std::fabs(world.position.y) + ex + ey) + 1.0e-4f;
    ex += pad;
    ey += pad;
    return {{world.position.x - ex, world.position.y - ey}, {world.position.x + ex, world.position.y + ey}};
}

bool Finite(const Bounds& b)
{
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Registration

std::size_t ColliderSpace::Add(CollisionComp* collider)
{
    mSlots.push_back(Slot{});
    mSlots.back().collider = collider;
    ++mLive;
    return mSlots.size() - 1;
}

void ColliderSpace::Remove(std::size_t slot, const CollisionComp* collider)
{
    if (slot >= mSlots.size() || mSlots[slot].collider != collider)
        return;
    mSlots[slot].collider = nullptr;
    mSlots[slot].placed = false;
    mGrid.Remove(static_cast<std::uint32_t>(slot));
    --mLive;
    if (mLocks == 0)
        Compact();
}

std::vector<CollisionComp*> ColliderSpace::Colliders() const
{
    std::vector<CollisionComp*> live;
    live.reserve(mLive);
    for (const Slot& slot : mSlots)
        if (slot.collider)
            live.push_back(slot.collider);
    return live;
}

void ColliderSpace::DetachAll()
{
    for (Slot& slot : mSlots)
        if (slot.collider)
            slot.collider->mRegisteredSpace = nullptr;
    mSlots.clear();
    mLive = 0;
    mGrid.Reset(mGrid.CellSize());
    mNodes.clear();
    mNodeIndex.clear();
}

void ColliderSpace::Unlock()
{
    if (--mLocks == 0)
        Compact();
}

void ColliderSpace::Compact()
{
    // Emptied slots are squeezed out once they outnumber the live ones, keeping the order.
    const std::size_t empty = mSlots.size() - mLive;
    if (empty <= std::max<std::size_t>(16, mLive))
        return;
    std::vector<Slot> kept;
    kept.reserve(mLive);
    for (Slot& slot : mSlots)
        if (slot.collider)
        {
            slot.collider->mRegisteredSlot = kept.size();
            slot.valid = false;
            kept.push_back(slot);
        }
    mSlots.swap(kept);
    // Everything is filed again on the next refresh; ancestors no collider reaches are dropped.
    mGrid.Reset(mGrid.CellSize());
    mNodes.clear();
    mNodeIndex.clear();
    for (Slot& slot : mSlots)
        slot.parentNode = -1;
    mVisitStamp.assign(mSlots.size(), 0);
}

// ---------------------------------------------------------------------------------------------
// Placement cache

int ColliderSpace::NodeFor(GameObject* object)
{
    auto [it, added] = mNodeIndex.try_emplace(object, static_cast<int>(mNodes.size()));
    if (added)
    {
        Node node;
        node.object = object;
        node.version = 0; // never computed
        mNodes.push_back(node);
    }
    return it->second;
}

bool ColliderSpace::VerifyNode(int index)
{
    // Reached only through the current parent links of live colliders' owners, so the object is alive.
    if (mNodes[static_cast<std::size_t>(index)].checked == mRefreshCount)
        return false;
    mNodes[static_cast<std::size_t>(index)].checked = mRefreshCount;
    GameObject* object = mNodes[static_cast<std::size_t>(index)].object;
    GameObject* parent = object->GetParent();
    auto* transform = static_cast<TransformComp*>(object->GetComponentDerivedFrom<TransformComp>());
    int parentNode = -1;
    if (parent)
    {
        Node& seen = mNodes[static_cast<std::size_t>(index)];
        parentNode = parent == seen.parent && seen.parentNode >= 0 ? seen.parentNode : NodeFor(parent);
        VerifyNode(parentNode);
    }
    Node& node = mNodes[static_cast<std::size_t>(index)];
    const Node* above = parentNode >= 0 ? &mNodes[static_cast<std::size_t>(parentNode)] : nullptr;
    const bool same = node.version != 0 && parent == node.parent && transform == node.transform &&
                      parentNode == node.parentNode && (!above || above->version == node.parentVersion) &&
                      (!transform || SameBits(transform->Local(), node.local));
    if (same)
        return false;
    node.parent = parent;
    node.transform = transform;
    node.parentNode = parentNode;
    node.parentVersion = above ? above->version : 0;
    node.hasWorld = transform != nullptr;
    if (transform)
    {
        // As TransformComp::GetWorldTransform composes it: the chain stops at a parent without one.
        node.local = transform->Local();
        node.world = above && above->hasWorld ? above->world.Combine(node.local) : node.local;
    }
    ++node.version;
    return true;
}

bool ColliderSpace::VerifySlot(Slot& slot)
{
    const CollisionComp* collider = slot.collider;
    GameObject* owner = collider->mOwner;
    TransformComp* transform = owner ? owner->GetTransform() : nullptr;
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
                      (!above || above->version == slot.parentVersion) && collider->GetShape() == slot.shape &&
                      SameBits(collider->mTransform.value, slot.colliderLocal) &&
                      (!transform || SameBits(transform->Local(), slot.ownerLocal));
    if (same)
        return false;
    slot.seenCollider = collider;
    slot.owner = owner;
    slot.transform = transform;
    slot.parent = parent;
    slot.parentNode = parentNode;
    slot.parentVersion = above ? above->version : 0;
    slot.shape = collider->GetShape();
    slot.colliderLocal = collider->mTransform.value;
    if (transform)
        slot.ownerLocal = transform->Local();
    return true;
}

void ColliderSpace::Recompute(std::size_t index, Slot& slot)
{
    Transform3D ownerWorld;
    if (slot.transform)
    {
        const Node* above = slot.parentNode >= 0 ? &mNodes[static_cast<std::size_t>(slot.parentNode)] : nullptr;
        ownerWorld = above && above->hasWorld ? above->world.Combine(slot.ownerLocal) : slot.ownerLocal;
    }
    slot.world = CollisionComp::Place(ownerWorld, slot.colliderLocal);
    slot.bounds = BoundsOf(slot.world, slot.shape);
    slot.placed = IsFinite(slot.world) && Finite(slot.bounds);
    slot.valid = true;
    ++mChangeCount;
    if (slot.placed)
        mGrid.Place(static_cast<std::uint32_t>(index), slot.bounds);
    else
        mGrid.Remove(static_cast<std::uint32_t>(index));
}

bool ColliderSpace::Refresh(std::size_t from)
{
    ++mRefreshCount;
    if (mNodes.size() > 4 * mLive + 64)
    {
        mNodes.clear();
        mNodeIndex.clear();
        for (Slot& slot : mSlots)
            slot.parentNode = -1;
    }
    bool changed = false;
    // The reads of one slot depend on each other (collider, owner, transform); fetching a few slots
    // ahead lets the memory system work on many of them at once.
    constexpr std::size_t kAhead = 6;
    for (std::size_t i = from; i < mSlots.size(); ++i)
    {
        if (i + kAhead < mSlots.size())
            if (const Slot& next = mSlots[i + kAhead]; next.collider)
            {
                Prefetch(next.collider, sizeof(CollisionComp));
                Prefetch(next.owner, sizeof(GameObject));
                Prefetch(next.transform, sizeof(TransformComp));
            }
        Slot& slot = mSlots[i];
        if (!slot.collider)
            continue;
        if (VerifySlot(slot))
        {
            Recompute(i, slot);
            changed = true;
        }
    }
    if (mGrid.Size() >= 2 * mPlacedAtCellChoice + 8 || 4 * mGrid.Size() + 8 < mPlacedAtCellChoice)
        ChooseCellSize();
    return changed;
}

void ColliderSpace::RefreshSlot(std::size_t index)
{
    Slot& slot = mSlots[index];
    if (slot.collider && VerifySlot(slot))
        Recompute(index, slot);
}

void ColliderSpace::ChooseCellSize()
{
    // About twice the typical collider: most colliders then touch one to four cells.
    std::vector<float> sizes;
    sizes.reserve(mSlots.size());
    for (const Slot& slot : mSlots)
        if (slot.collider && slot.placed)
            sizes.push_back(std::max(slot.bounds.max.x - slot.bounds.min.x, slot.bounds.max.y - slot.bounds.min.y));
    mPlacedAtCellChoice = sizes.size();
    if (sizes.empty())
        return;
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    const float cell = std::clamp(2.0f * sizes[sizes.size() / 2], 1.0f, 1.0e6f);
    mGrid.Reset(cell);
    for (std::size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i].collider && mSlots[i].placed)
            mGrid.Place(static_cast<std::uint32_t>(i), mSlots[i].bounds);
}

} // namespace Kiv
