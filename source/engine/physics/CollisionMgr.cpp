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
    if (!owner || collider->mRegisteredSpace)
        return;
    GameObject* root = owner->GetRoot();
    std::shared_ptr<ColliderSpace>& space = mSpaces[root];
    if (!space)
        space = std::make_shared<ColliderSpace>();
    collider->mRegisteredSlot = space->Add(collider);
    collider->mRegisteredSpace = root;
}

void CollisionMgr::Unregister(CollisionComp* collider)
{
    if (!collider || !collider->mRegisteredSpace)
        return;
    auto it = mSpaces.find(collider->mRegisteredSpace);
    collider->mRegisteredSpace = nullptr;
    if (it != mSpaces.end())
        it->second->Remove(collider->mRegisteredSlot, collider);
}

void CollisionMgr::RemoveSpace(GameObject* space)
{
    auto it = mSpaces.find(space);
    if (it == mSpaces.end())
        return;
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
        if (listener->HandlerCount() > 0)
            return true;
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
    if (it == mSpaces.end())
        return;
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
            if (!IsLive(a))
                break;
            CollisionComp* b = space.At(j);
            if (!MayTell(a, b))
                continue;
            if (!Responds(table->GetResponse(a->GetTag(), b->GetTag())))
                continue;
            CollisionContact contact;
            if (!TestShapes(a->GetShape(), a->GetWorldTransform(), b->GetShape(), b->GetWorldTransform(), contact))
                continue;
            SendPair(a, b);
            if (space.IsRemoved())
                return;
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
        // Row i: the later neighbours in list order, each tested as the all-pairs loop tests it. A
        // collider without later neighbours meets nothing in its row, whatever its flags; so does an
        // inactive one, and as no handler runs in such a row, nothing can change that.
        const std::vector<std::uint32_t>* row = &space.Neighbours(i);
        auto k = static_cast<std::size_t>(std::upper_bound(row->begin(), row->end(), i) - row->begin());
        if (k == row->size())
            continue;
        CollisionComp* a = space.At(i);
        if (!IsLive(a) || !a->IsActive())
            continue;
        while (k < row->size())
        {
            const std::size_t j = (*row)[k++];
            if (j >= count)
                break;
            // The checks are free of side effects, so the cheapest comes first.
            if (!space.GetBounds(i).Overlaps(space.GetBounds(j)))
                continue;
            if (!IsLive(a))
                break;
            CollisionComp* b = space.At(j);
            if (!MayTell(a, b))
                continue;
            if (!Responds(table->ResponseById(a->GetTagId(), b->GetTagId())))
                continue;
            CollisionContact contact;
            if (!TestShapes(space.Shape(i), space.World(i), space.Shape(j), space.World(j), contact))
                continue;
            const bool handled = SendPair(a, b);
            if (space.IsRemoved())
                return;
            if (!handled)
                continue;
            // A handler ran: whatever it changed is re-read, and the row goes on after j among the
            // neighbours as they are now.
            called = true;
            Refresh(space);
            row = &space.Neighbours(i);
            k = static_cast<std::size_t>(std::upper_bound(row->begin(), row->end(), j) - row->begin());
        }
    }
    // Contact resolution reads the placements next.
    if (called)
        Refresh(space);
}

} // namespace Kiv
