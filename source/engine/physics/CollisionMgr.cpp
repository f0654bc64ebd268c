#include "engine/physics/CollisionMgr.hpp"

#include "engine/events/EngineEvents.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Placement.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/WalkLock.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
// The checks before the tags and the geometry: both colliders there and active, and one of the two
// objects listening.
bool MayTell(const CollisionComp* a, const CollisionComp* b)
{
    return CollisionMgr::IsLive(b) && a->IsActive() && b->IsActive() &&
           (!a->GetOwner()->GetListeners().empty() || !b->GetOwner()->GetListeners().empty());
}

bool Listening(const CollisionComp* a, const CollisionComp* b)
{
    return !a->GetOwner()->GetListeners().empty() || !b->GetOwner()->GetListeners().empty();
}

bool Responds(CollisionResponse response)
{
    return response != CollisionTable::kNoCollision && response != CollisionTable::kNotInTable;
}
} // namespace

bool CollisionMgr::IsLive(const CollisionComp* collider)
{
    return collider && !collider->IsBeingDestroyed();
}

void CollisionMgr::Register(CollisionComp* collider)
{
    GameObject* owner = collider ? collider->GetOwner() : nullptr;
    if (!owner || collider->mRegisteredSpace) return;
    GameObject* root = owner->GetRoot();
    std::shared_ptr<ColliderSpace>& space = mSpaces[root];
    if (!space) space = std::make_shared<ColliderSpace>();
    collider->mRegisteredSlot = space->Add(collider);
    collider->mRegisteredSpace = root;
}

void CollisionMgr::Unregister(CollisionComp* collider)
{
    if (!collider || !collider->mRegisteredSpace) return;
    auto it = mSpaces.find(collider->mRegisteredSpace);
    collider->mRegisteredSpace = nullptr;
    if (it != mSpaces.end()) it->second->Remove(collider->mRegisteredSlot, collider);
}

void CollisionMgr::ColliderChanged(const CollisionComp* collider)
{
    if (ColliderSpace* space = FindSpace(collider->mRegisteredSpace))
        space->ColliderChanged(collider->mRegisteredSlot, collider);
}

void CollisionMgr::RemoveSpace(GameObject* space)
{
    auto it = mSpaces.find(space);
    if (it == mSpaces.end()) return;
    it->second->DetachAll();
    it->second->MarkRemoved();
    mSpaces.erase(it);
}

void CollisionMgr::ClearSpaces()
{
    for (auto& [root, space] : mSpaces)
    {
        space->DetachAll();
        space->MarkRemoved();
    }
    mSpaces.clear();
}

std::vector<CollisionComp*> CollisionMgr::GetColliders(GameObject* space) const
{
    const ColliderSpace* list = FindSpace(space);
    return list ? list->Colliders() : std::vector<CollisionComp*>{};
}

ColliderSpace* CollisionMgr::FindSpace(GameObject* space) const
{
    auto it = mSpaces.find(space);
    return it == mSpaces.end() ? nullptr : it->second.get();
}

bool CollisionMgr::HasHandlers(const GameObject* object)
{
    for (const IEventListener* listener : object->GetListeners())
        if (listener->HandlerCount() > 0) return true;
    return false;
}

bool CollisionMgr::SendPair(CollisionComp* a, CollisionComp* b)
{
    GameObject* ownerA = a->GetOwner();
    GameObject* ownerB = b->GetOwner();
    bool handled = HasHandlers(ownerA);
    Kiv_CollisionEvent first(ownerA, ownerB);
    ownerA->Dispatch(first);
    // The second object hears of the pair only while both colliders still exist.
    if (IsLive(a) && IsLive(b))
    {
        handled = HasHandlers(ownerB) || handled;
        Kiv_CollisionEvent second(ownerB, ownerA);
        ownerB->Dispatch(second);
    }
    return handled;
}

void CollisionMgr::UpdateSpace(GameObject* root)
{
    auto it = mSpaces.find(root);
    if (it == mSpaces.end()) return;
    std::shared_ptr<ColliderSpace> space = it->second;
    DeletionScope scope; // handlers may destroy colliders we still hold
    WalkLock<ColliderSpace> walk(space);
    if (mAlgorithm == CollisionAlgorithm::AllPairs)
        UpdateSpaceAllPairs(*space);
    else
        UpdateSpaceBroadPhase(*space);
}

void CollisionMgr::UpdateSpaceAllPairs(ColliderSpace& space)
{
    CollisionTable* table = CollisionTable::Instance();
    const std::size_t count = space.SlotCount(); // colliders registered during the pass wait
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
        {
            CollisionComp* a = space.At(i);
            if (!IsLive(a)) break;
            CollisionComp* b = space.At(j);
            if (!MayTell(a, b)) continue;
            if (!Responds(table->GetResponse(a->GetTag(), b->GetTag()))) continue;
            CollisionContact contact;
            if (!TestShapes(a->GetShape(), a->GetWorldTransform(), b->GetShape(), b->GetWorldTransform(),
                            contact))
                continue;
            SendPair(a, b);
            if (space.IsRemoved()) return;
        }
}

void CollisionMgr::SyncPlacements()
{
    // The queue has one reader: every space hears of every written transform.
    const std::uint64_t epoch = Placement::StructureEpoch();
    Placement::TakeMoved(mMoved);
    if (epoch != mSeenEpoch)
    {
        mSeenEpoch = epoch;
        for (auto& [root, space] : mSpaces)
            space->StructureChanged();
        return;
    }
    for (const TransformComp* transform : mMoved)
        for (auto& [root, space] : mSpaces)
            space->TransformMoved(transform);
}

void CollisionMgr::Refresh(ColliderSpace& space)
{
    SyncPlacements();
    space.Refresh();
}

void CollisionMgr::UpdateSpaceBroadPhase(ColliderSpace& space)
{
    CollisionTable* table = CollisionTable::Instance();
    Refresh(space);
    const std::size_t count = space.SlotCount(); // colliders registered during the pass wait
    bool called = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Row i: the later neighbours in list order, each pair checked as the all-pairs loop checks
        // it. The checks have no side effects, so the ones on cached data come first and the
        // objects are read only for touching pairs. A collider gone or inactive meets nothing in
        // the rest of its row, and as no handler then runs, that cannot change.
        const NeighbourList* row = &space.Neighbours(i);
        const std::uint32_t* next = std::upper_bound(row->begin(), row->end(), i);
        while (next != row->end() && space.IsLive(i) && space.IsActive(i))
        {
            const std::size_t j = *next++;
            if (j >= count) break;
            if (!space.GetBounds(i).Overlaps(space.GetBounds(j)) || !space.IsLive(j) || !space.IsActive(j) ||
                !Responds(table->ResponseById(space.TagId(i), space.TagId(j))))
                continue;
            CollisionContact contact;
            if (!TestShapes(space.Shape(i), space.World(i), space.Shape(j), space.World(j), contact))
                continue;
            CollisionComp* a = space.At(i);
            CollisionComp* b = space.At(j);
            if (!Listening(a, b)) continue;
            const bool handled = SendPair(a, b);
            if (space.IsRemoved()) return;
            if (!handled) continue;
            // A handler ran: whatever it changed is re-read, and the row goes on after j among the
            // neighbours as they are now.
            called = true;
            Refresh(space);
            row = &space.Neighbours(i);
            next = std::upper_bound(row->begin(), row->end(), static_cast<std::uint32_t>(j));
        }
    }
    // Contact resolution reads the placements next.
    if (called) Refresh(space);
}

} // namespace Kiv
