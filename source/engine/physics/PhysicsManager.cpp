/*
 * Steps every space that is not paused: bodies are integrated slot by slot and sorted into dynamic
 * and static lists, the collision events go out, and then touching bodies are pushed apart. The
 * contacts are resolved through the collider cache where possible, otherwise by a loop over all
 * pairs that gives the same order. Event handlers can remove bodies or whole spaces in the middle
 * of a step, so slots are emptied rather than erased, renumbering waits until no walk holds a
 * lock, and list entries are checked against their slots before use.
 */
#include "engine/physics/PhysicsManager.hpp"

#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Placement.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WalkLock.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace Kiv
{
namespace
{
// Null stands for a body without an owner, without a main collider, or with one that is no longer
// live; callers then leave the body out of contact resolution.
CollisionComp* MainCollider(const RigidBody* body)
{
    GameObject* owner = body->GetOwner();
    CollisionComp* main = owner ? owner->GetMainCollider() : nullptr;
    return CollisionMgr::IsLive(main) ? main : nullptr;
}

// The divisor of the resolution; a pair whose inverse masses sum to 0 cannot be resolved.
bool Resolvable(const RigidBody* a, const RigidBody* b)
{
    const float sum = a->mInvMass.value + b->mInvMass.value;
    return sum != 0.0f && std::isfinite(sum);
}

bool IsPaused(GameObject* space)
{
    // A space without the pause component counts as running.
    const auto* pause = space->GetComponent<SpacePauseComp>();
    return pause && pause->paused;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// BodySpace

std::size_t BodySpace::Add(RigidBody* body)
{
    // mSlots and mSeen grow together and share their index. Appending also puts a body added
    // during a step beyond the slot count that the step has already taken.
    mSlots.push_back(body);
    mSeen.emplace_back();
    ++mLive;
    return mSlots.size() - 1;
}

const BodySpace::Seen& BodySpace::SeenAt(std::size_t slot, GameObject* root, std::uint64_t epoch)
{
    // The facts about a body hold for one structure epoch. A new epoch only clears the read flags;
    // each slot is then read again when it is first asked for.
    if (epoch != mSeenEpoch)
    {
        for (Seen& seen : mSeen)
            seen.read = false;
        mSeenEpoch = epoch;
    }
    Seen& seen = mSeen[slot];
    if (seen.read) return seen;
    const RigidBody* body = mSlots[slot];
    seen = Seen{};
    seen.read = true;
    seen.gone = body->IsBeingDestroyed();
    CollisionComp* main = MainCollider(body);
    // A body on its way out, without a live main collider or with a ghost one, is never pushed, so
    // the remaining fields keep their defaults.
    seen.takesPart = !seen.gone && main && !main->IsGhost();
    if (!seen.takesPart) return seen;
    GameObject* owner = body->GetOwner();
    seen.main = main;
    // A slot number means something only in the list of the space it belongs to, so a main
    // collider registered under another root gets none here.
    seen.colliderSlot = main->GetRegisteredSpace() == root ? main->GetRegisteredSlot() : kNoSlot;
    // Of two bodies, one can be above the other only if one sits on the root or one is deeper than
    // the root's direct children. This flag marks exactly those owners, so the ancestor search can
    // be skipped when none is set.
    seen.nested = owner == root || owner->GetParent() != root;
    return seen;
}

void BodySpace::Remove(std::size_t slot, const RigidBody* body)
{
    // A slot number may be out of date, so it counts only while the slot still holds this very
    // body.
    if (slot >= mSlots.size() || mSlots[slot] != body) return;
    mSlots[slot] = nullptr;
    --mLive;
    // Compacting renumbers the slots, which would mislead a walk in progress; under a lock the
    // slot just stays empty and Unlock catches up.
    if (mLocks == 0) Compact();
}

std::vector<RigidBody*> BodySpace::Bodies() const
{
    std::vector<RigidBody*> live;
    for (RigidBody* body : mSlots)
        if (body) live.push_back(body);
    return live;
}

void BodySpace::DetachAll()
{
    // With the flag cleared, a later Unregister of the body returns at once instead of looking for
    // a space that is gone.
    for (RigidBody* body : mSlots)
        if (body) body->mRegistered = false;
    mSlots.clear();
    mSeen.clear();
    mLive = 0;
}

void BodySpace::Unlock()
{
    if (--mLocks == 0) Compact();
}

void BodySpace::Compact()
{
    // Compacts only when the empty slots outnumber both 16 and the live bodies: with 10 live
    // bodies the 17th empty slot triggers it, with 100 live ones the 101st. This keeps the cost of
    // copying small per removal.
    if (mSlots.size() - mLive <= std::max<std::size_t>(16, mLive)) return;
    std::vector<RigidBody*> kept;
    kept.reserve(mLive);
    for (RigidBody* body : mSlots)
        if (body)
        {
            // The body must learn its new index, or Remove would no longer find it. The
            // registration order is kept.
            body->mSlot = kept.size();
            kept.push_back(body);
        }
    mSlots.swap(kept);
    // The cached facts were filed under the old slot numbers, so they are dropped and read again
    // on demand.
    mSeen.assign(mSlots.size(), Seen{});
}

// ---------------------------------------------------------------------------------------------
// Registration

bool PhysicsManager::Initialize()
{
    iterations = 1;
    return true;
}

void PhysicsManager::Register(RigidBody* body)
{
    GameObject* owner = body ? body->GetOwner() : nullptr;
    if (!owner || body->mRegistered) return; // a body registered twice would be integrated twice
    GameObject* root = owner->GetRoot();
    std::shared_ptr<BodySpace>& space = mSpaces[root];
    if (!space) space = std::make_shared<BodySpace>();
    // The root is remembered because the owner may move to another tree later; Unregister looks in
    // this space, not in the owner's current one.
    body->mSpace = root;
    body->mSlot = space->Add(body);
    body->mRegistered = true;
}

void PhysicsManager::Unregister(RigidBody* body)
{
    if (!body || !body->mRegistered) return;
    body->mRegistered = false;
    auto it = mSpaces.find(body->mSpace);
    if (it != mSpaces.end()) it->second->Remove(body->mSlot, body);
}

void PhysicsManager::RemoveSpace(GameObject* space)
{
    auto it = mSpaces.find(space);
    if (it != mSpaces.end())
    {
        // A step running on this space holds its own shared pointer, so erasing the map entry does
        // not destroy the object under it. The removed mark is what tells that step to stop.
        it->second->DetachAll();
        it->second->MarkRemoved();
        mSpaces.erase(it);
    }
    CollisionMgr::Instance()->RemoveSpace(space);
}

void PhysicsManager::ClearSpaces()
{
    for (auto& [root, space] : mSpaces)
    {
        space->DetachAll();
        space->MarkRemoved();
    }
    mSpaces.clear();
    // The colliders' spaces go as well, so that no collision pass carries on for a space without
    // bodies.
    CollisionMgr::Instance()->ClearSpaces();
}

std::vector<RigidBody*> PhysicsManager::GetBodies(GameObject* space) const
{
    auto it = mSpaces.find(space);
    return it == mSpaces.end() ? std::vector<RigidBody*>{} : it->second->Bodies();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsManager::Update()
{
    // A handler may register bodies in a new space or remove one: walk the spaces as they were.
    std::vector<std::pair<GameObject*, std::shared_ptr<BodySpace>>> spaces(mSpaces.begin(), mSpaces.end());
    // The copied pointers keep a space removed by an earlier handler valid long enough to be
    // skipped; one created meanwhile waits for the next Update.
    for (auto& [root, space] : spaces)
        if (!space->IsRemoved()) StepSpace(root);
}

bool PhysicsManager::IsLive(const BodySpace& space, const Member& member)
{
    // The slot is compared first: it is null once the body has been unregistered, and then the
    // body pointer, which may no longer be valid, is not followed.
    return space.At(member.slot) == member.body && !member.body->IsBeingDestroyed();
}

void PhysicsManager::StepSpace(GameObject* root)
{
    auto it = mSpaces.find(root);
    if (it == mSpaces.end() || IsPaused(root)) return;
    // This copy keeps the space object alive until the step returns, even if a handler removes the
    // space.
    std::shared_ptr<BodySpace> space = it->second;
    DeletionScope scope;
    WalkLock<BodySpace> walk(space);

    Members dynamic;
    Members statics;
    // Taken before anything runs, so a structure change made by the integration or by a handler
    // shows up in the comparison after the collision pass.
    const std::uint64_t epoch = Placement::StructureEpoch();
    // The count is fixed here; bodies registered during the loop are first integrated in the next
    // step.
    const std::size_t count = space->SlotCount();
    constexpr std::size_t kAhead = 8;
    for (std::size_t slot = 0; slot < count; ++slot)
    {
        // The bodies are separate objects: asking for one a few slots ahead overlaps the waits.
        if (const RigidBody* ahead = space->At(slot + kAhead)) __builtin_prefetch(&ahead->mInvMass.value);
        RigidBody* body = space->At(slot);
        if (!body) continue;
        const BodySpace::Seen& seen = space->SeenAt(slot, root, epoch);
        if (seen.gone) continue;
        // The integration leaves a static body exactly as it is, so only dynamic ones run it.
        const bool dynamicBody = body->mInvMass.value != 0.0f;
        if (dynamicBody) body->Update();
        if (seen.takesPart) // else integrated, never pushed
            (dynamicBody ? dynamic : statics).push_back({body, slot, seen});
    }

    CollisionMgr* collisions = CollisionMgr::Instance();
    // Events are sent before the contacts are resolved, so handlers still see the overlapping
    // positions.
    collisions->UpdateSpace(root);
    if (space->IsRemoved()) return;

    // Without a structure change during the pass, the bodies, their main colliders and where those
    // are registered are as the lists found them.
    const bool unchanged = Placement::StructureEpoch() == epoch;
    // ResolveBroadPhase declines only before it has moved anything, so the all-pairs loop starts
    // from the same positions and no contact is handled twice.
    if (collisions->GetAlgorithm() == CollisionAlgorithm::AllPairs ||
        !ResolveBroadPhase(root, *space, dynamic, statics, unchanged))
        ResolveAllPairs(*space, dynamic, statics);
}

void PhysicsManager::ResolveAllPairs(const BodySpace& space, const Members& dynamic,
                                     const Members& statics) const
{
    // With dynamic bodies D0, D1 and a static S0 the order is D0-D1, D0-S0, D1-S0. Two static
    // bodies are never paired. The order matters, because each push changes what the later pairs
    // see.
    for (unsigned iteration = 0; iteration < iterations; ++iteration)
        for (std::size_t a = 0; a < dynamic.size(); ++a)
        {
            if (!IsLive(space, dynamic[a])) continue;
            for (std::size_t b = a + 1; b < dynamic.size(); ++b)
                if (IsLive(space, dynamic[b])) ResolvePair(dynamic[a].body, dynamic[b].body, iteration);
            for (const Member& other : statics)
                if (IsLive(space, other)) ResolvePair(dynamic[a].body, other.body, iteration);
        }
}

bool PhysicsManager::ResolveBroadPhase(GameObject* root, const BodySpace& space, const Members& dynamic,
                                       const Members& statics, bool unchanged)
{
    ColliderSpace* colliders = CollisionMgr::Instance()->FindSpace(root);
    // Returning true means the work is done, which holds when there is no dynamic body to push;
    // without a collider list the caller has to use the other loop.
    if (!colliders || dynamic.empty()) return colliders != nullptr;
    // The collision pass has just brought the colliders' placement up to date.

    // Each taking part body is known by its main collider's slot; the key orders the pairs as the
    // all-pairs loop does: later dynamic bodies by list position, then the static ones.
    const std::size_t total = dynamic.size() + statics.size();
    // mParticipant leads from a collider slot to a body's key, with -1 for colliders that stand
    // for no body, and mColliderSlot leads back. With 3 dynamic and 2 static bodies the keys are 0
    // to 2 and 3 to 4.
    mParticipant.assign(colliders->SlotCount(), -1);
    mColliderSlot.assign(total, 0);
    bool nested = false;
    // Files one body under its collider's slot; false means that the cache cannot represent this
    // arrangement. The facts gathered before the collision pass are used as they are only if the
    // structure did not change, and are read afresh otherwise.
    auto enter = [&](const Member& member, std::size_t key)
    {
        const CollisionComp* main = member.seen.main;
        std::size_t slot = member.seen.colliderSlot;
        bool below = member.seen.nested;
        if (!unchanged)
        {
            // A body that went away is simply left out, which is no reason to give up the cached
            // path.
            if (!IsLive(space, member)) return true;
            main = MainCollider(member.body);
            if (!main) return false;
            slot = main->GetRegisteredSpace() == root ? main->GetRegisteredSlot() : kNoSlot;
            GameObject* owner = member.body->GetOwner();
            below = owner == root || owner->GetParent() != root;
        }
        // A main collider outside this space's list would never turn up among the neighbours,
        // whereas the all-pairs loop still tests it.
        if (slot >= colliders->SlotCount() || (!unchanged && colliders->At(slot) != main)) return false;
        if (mParticipant[slot] != -1) return false; // two bodies share one collider
        mParticipant[slot] = static_cast<int>(key);
        mColliderSlot[key] = slot;
        nested = nested || below;
        return true;
    };
    for (std::size_t a = 0; a < dynamic.size(); ++a)
        if (!enter(dynamic[a], a)) return false;
    for (std::size_t s = 0; s < statics.size(); ++s)
        if (!enter(statics[s], dynamic.size() + s)) return false;
    if (nested)
    {
        // A body moving a body below it moves that one's collider too; the all-pairs loop re-reads
        // every placement, so it takes such arrangements.
        std::unordered_set<const GameObject*> owners;
        for (const Members* list : {&dynamic, &statics})
            for (const Member& member : *list)
                owners.insert(member.body->GetOwner());
        // Deep nesting alone is no obstacle. The cached path is declined only when some ancestor
        // of a body's owner owns a body as well.
        for (const GameObject* owner : owners)
            for (const GameObject* up = owner->GetParent(); up; up = up->GetParent())
                if (owners.count(up)) return false;
    }

    CollisionTable* table = CollisionTable::Instance();
    auto memberOf = [&](std::size_t key) -> const Member&
    { return key < dynamic.size() ? dynamic[key] : statics[key - dynamic.size()]; };
    std::vector<std::size_t> keys;
    // Fills keys with the partners still due for this collider: those with a key above the given
    // one whose bounds overlap its current bounds. Starting from A's own key leaves out A itself
    // and the earlier dynamic bodies, whose pairs with A have had their turn.
    auto collect = [&](std::size_t slotA, std::size_t after)
    {
        keys.clear();
        const Bounds& bounds = colliders->GetBounds(slotA);
        for (const std::uint32_t slot : colliders->Neighbours(slotA))
        {
            // Colliders without a body give -1 and fail the comparison below.
            const int key = mParticipant[slot];
            if (key > static_cast<int>(after) && colliders->GetBounds(slot).Overlaps(bounds))
                keys.push_back(static_cast<std::size_t>(key));
        }
        // Sorting by key brings the neighbours into the order of the all-pairs loop, on which
        // equal results depend.
        std::sort(keys.begin(), keys.end());
    };
    // Without a structure change every member is still registered and alive.
    auto live = [&](const Member& member) { return unchanged || IsLive(space, member); };
    for (unsigned iteration = 0; iteration < iterations; ++iteration)
        for (std::size_t a = 0; a < dynamic.size(); ++a)
        {
            const Member& first = dynamic[a];
            if (!live(first)) continue;
            const std::size_t slotA = mColliderSlot[a];
            if (!colliders->IsPlaced(slotA)) continue;
            collect(slotA, a);
            for (std::size_t k = 0; k < keys.size(); ++k)
            {
                const Member& second = memberOf(keys[k]);
                if (!live(second) || !Resolvable(first.body, second.body)) continue;
                const std::size_t slotB = mColliderSlot[keys[k]];
                // Ghost pairs only send events, and pairs missing from the table are not resolved
                // either. Interned ids spare the string look-up that ResolvePair makes.
                if (table->ResponseById(colliders->TagId(slotA), colliders->TagId(slotB)) !=
                    CollisionTable::kCollision)
                    continue;
                CollisionContact contact;
                if (!TestShapes(colliders->Shape(slotA), colliders->World(slotA), colliders->Shape(slotB),
                                colliders->World(slotB), contact))
                    continue;
                const Corrected moved = CorrectPositions(first.body, second.body, contact);
                // Later iterations only reduce the remaining overlap; the velocities of a pair
                // change at most once a step.
                if (iteration == 0) ApplyImpulse(first.body, second.body, contact);
                // What moved is filed again, and A's remaining pairs come from its new bounds.
                if (moved.a) colliders->RefreshSlot(slotA);
                if (moved.b) colliders->RefreshSlot(slotB);
                if (!colliders->IsPlaced(slotA)) break;
                // The push may have brought A into new neighbours or away from old ones. If keys
                // were 1, 4, 6 and the contact was with 4, only keys above 4 are collected again,
                // perhaps 5 and 6, so no earlier partner is repeated in this iteration.
                collect(slotA, keys[k]);
                // The largest value wraps to 0 at the loop's increment, so the walk restarts at
                // the front of the new list.
                k = static_cast<std::size_t>(-1);
            }
        }
    return true;
}

// Reads colliders, tags and transforms from the components each time, so it sees every earlier
// push without a cache to refresh. The result tells whether the pair touched and was resolved.
bool PhysicsManager::ResolvePair(RigidBody* a, RigidBody* b, unsigned iteration)
{
    const CollisionComp* mainA = MainCollider(a);
    const CollisionComp* mainB = MainCollider(b);
    if (!mainA || !mainB || !Resolvable(a, b)) return false;
    if (CollisionTable::Instance()->GetResponse(mainA->GetTag(), mainB->GetTag()) !=
        CollisionTable::kCollision)
        return false;
    CollisionContact contact;
    if (!TestShapes(mainA->GetShape(), mainA->GetWorldTransform(), mainB->GetShape(),
                    mainB->GetWorldTransform(), contact))
        return false;
    CorrectPositions(a, b, contact);
    if (iteration == 0) ApplyImpulse(a, b, contact);
    return true;
}

PhysicsManager::Corrected PhysicsManager::CorrectPositions(RigidBody* a, RigidBody* b,
                                                           const CollisionContact& contact)
{
    // The sum must be finite and not 0; both callers check this with Resolvable before they get
    // here.
    const float sum = a->mInvMass.value + b->mInvMass.value;
    Corrected moved{false, false};
    // The normal points from a to b, so a moves against it and b along it, each by its share of
    // the depth. With inverse masses 1 and 3 and a depth of 0.4, a moves 0.1 and b 0.3; against a
    // static body the dynamic one takes the whole depth.
    if (TransformComp* transform = a->GetOwner()->GetTransform())
        moved.a = MoveTo(*transform, std::as_const(*transform).Local().position -
                                         (a->mInvMass.value / sum) * contact.depth * contact.normal);
    if (TransformComp* transform = b->GetOwner()->GetTransform())
        moved.b = MoveTo(*transform, std::as_const(*transform).Local().position +
                                         (b->mInvMass.value / sum) * contact.depth * contact.normal);
    return moved;
}

bool PhysicsManager::MoveTo(TransformComp& transform, const glm::vec3& position)
{
    // A static body's share is 0: its position usually keeps every bit, and writing it would only
    // make the collider cache read it again.
    const glm::vec3& now = std::as_const(transform).Local().position;
    // The bits are compared, not the values: 0.0 and -0.0 count as different and lead to a write.
    // The result tells the caller whether the cached placement has to be refreshed.
    if (std::memcmp(&now, &position, sizeof position) == 0) return false;
    transform.Local().position = position;
    return true;
}

void PhysicsManager::ApplyImpulse(RigidBody* a, RigidBody* b, const CollisionContact& contact)
{
    // The relative speed along the normal, negative while the bodies close in on each other.
    const float approach = glm::dot(b->mVelocity.value - a->mVelocity.value, contact.normal);
    if (approach > 0.0f) return; // already separating
    // The less bouncy body decides, so a restitution of 0 on either side stops the approach
    // without a rebound.
    const float restitution = std::min(a->mRestitution.value, b->mRestitution.value);
    // This is a change of relative speed, shared out below by inverse mass. If a moves at 2
    // towards a resting static b with a restitution of 0.5, approach is -2 and the change is 3, so
    // a ends at -1, half its speed in the other direction.
    const float impulse = -(1.0f + restitution) * approach;
    const float sum = a->mInvMass.value + b->mInvMass.value;
    a->mVelocity.value -= contact.normal * impulse * (a->mInvMass.value / sum);
    b->mVelocity.value += contact.normal * impulse * (b->mInvMass.value / sum);
}

} // namespace Kiv
