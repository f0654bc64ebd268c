#include "engine/physics/CollisionMgr.hpp"

#include "engine/events/EngineEvents.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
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

void CollisionMgr::UpdateSpaceBroadPhase(ColliderSpace& space)
{
    CollisionTable* table = CollisionTable::Instance();
    space.Refresh();
    const std::size_t count = space.SlotCount();
    std::vector<std::size_t> row;
    bool partial = false;
    // The later colliders whose bounds overlap collider i's, in list order, after slot `after`.
    auto collectRow = [&](std::size_t i, std::size_t after) {
        row.clear();
        space.ForEachOverlap(space.GetBounds(i), [&](std::size_t j) {
            if (j > after && j < count)
                row.push_back(j);
        });
        std::sort(row.begin(), row.end());
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        CollisionComp* a = space.At(i);
        // An inactive or unplaced collider meets nothing in its row, so no handler runs that could
        // change that: the whole row is skipped.
        if (!IsLive(a) || !a->IsActive() || !space.IsPlaced(i))
            continue;
        collectRow(i, i);
        for (std::size_t k = 0; k < row.size(); ++k)
        {
            const std::size_t j = row[k];
            if (!IsLive(a))
                break;
            CollisionComp* b = space.At(j);
            if (!MayTell(a, b))
                continue;
            if (!Responds(table->ResponseById(a->GetTagId(), b->GetTagId())))
                continue;
            CollisionContact contact;
            if (!TestShapes(a->GetShape(), space.World(i), b->GetShape(), space.World(j), contact))
                continue;
            const std::uint64_t before = space.ChangeCount();
            const bool handled = SendPair(a, b);
            if (space.IsRemoved())
                return;
            if (!handled)
                continue;
            // A handler ran: whatever it moved is re-read, and the rest of the row is collected
            // again from the new bounds. Colliders before this row take no further part in the
            // pass, so only the rest is read now; the whole list is read again at the end.
            space.Refresh(i);
            partial = true;
            if (space.ChangeCount() == before)
                continue;
            if (!space.IsPlaced(i))
                break;
            collectRow(i, j);
            k = static_cast<std::size_t>(-1);
        }
    }
    // Contact resolution reads the placements next.
    if (partial)
        space.Refresh();
}

} // namespace Kiv
