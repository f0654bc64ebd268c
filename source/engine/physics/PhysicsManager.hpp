#pragma once
// The engine system that keeps the rigid bodies of every space and steps them once per frame:
// integration, the space's collision events, then contact resolution between bodies whose main
// colliders touch and whose tags collide.
#include "engine/core/ISystem.hpp"
#include "engine/physics/CollisionGeometry.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Kiv
{

class ColliderSpace;
class CollisionComp;
class GameObject;
class RigidBody;
class TransformComp;

// The bodies of one space in registration order. Removal empties a slot, so registration and
// removal are O(1) and a running step stays valid; slots are compacted once no step walks them.
//
// Each slot also remembers what the last step found out about the body besides its mass (whether
// it is on its way out, its main collider and where that is registered, where its owner sits); that
// holds while the structure epoch (Placement) is the one it was found at.
class BodySpace
{
public:
    struct Seen
    {
        bool read = false;
        bool gone = false;      // on its way out
        bool takesPart = false; // a main collider that is no ghost: pushed and bounced
        CollisionComp* main = nullptr;
        std::size_t colliderSlot = 0; // kNoSlot when registered in another space
        bool nested = false;          // the owner is the root or not directly below it
    };
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    std::size_t Add(RigidBody* body);
    void Remove(std::size_t slot, const RigidBody* body);
    RigidBody* At(std::size_t slot) const { return slot < mSlots.size() ? mSlots[slot] : nullptr; }
    // What the step found out about the body in the slot, read afresh when the epoch differs from
    // the one it was read at.
    const Seen& SeenAt(std::size_t slot, GameObject* root, std::uint64_t epoch);
    std::size_t SlotCount() const { return mSlots.size(); }
    std::vector<RigidBody*> Bodies() const;
    void DetachAll();

    void Lock() { ++mLocks; }
    void Unlock();
    bool IsRemoved() const { return mRemoved; }
    void MarkRemoved() { mRemoved = true; }

private:
    void Compact();

    std::vector<RigidBody*> mSlots;
    std::vector<Seen> mSeen;
    std::uint64_t mSeenEpoch = 0;
    std::size_t mLive = 0;
    int mLocks = 0;
    bool mRemoved = false;
};

class PhysicsManager : public TSystem<PhysicsManager>
{
    KIV_TYPE(PhysicsManager, ISystem, "Kiv::PhysicsManager")
public:
    bool Initialize() override;
    // Steps every space that has an entry.
    void Update() override;
    // One space's step; a paused space is left alone.
    void StepSpace(GameObject* space);

    // A body registers once, under its owner's space at that moment.
    void Register(RigidBody* body);
    void Unregister(RigidBody* body);

    // Forget one space's bodies and colliders (the scene calls it when it removes a space), or every
    // space's (when it unloads them all). CollisionMgr's entries go too.
    void RemoveSpace(GameObject* space);
    void ClearSpaces();

    bool HasSpace(GameObject* space) const { return mSpaces.count(space) != 0; }
    std::vector<RigidBody*> GetBodies(GameObject* space) const;

    // Contact resolution of one pair, A before B: true when they touched and were resolved.
    static bool ResolvePair(RigidBody* a, RigidBody* b, unsigned iteration);
    // Removes the whole penetration at once, shared by inverse mass. Tells which of the two moved.
    struct Corrected
    {
        bool a;
        bool b;
    };
    static Corrected CorrectPositions(RigidBody* a, RigidBody* b, const CollisionContact& contact);
    static void ApplyImpulse(RigidBody* a, RigidBody* b, const CollisionContact& contact);

    unsigned iterations = 1;

private:
    friend class TSystem<PhysicsManager>;
    PhysicsManager() = default;

    // A body taking part in contact resolution, and what the list building found about it.
    struct Member
    {
        RigidBody* body;
        std::size_t slot;
        BodySpace::Seen seen;
    };
    static constexpr std::size_t kNoSlot = BodySpace::kNoSlot;
    using Members = std::vector<Member>;

    static bool IsLive(const BodySpace& space, const Member& member);
    // Sets the position; false, leaving the transform untouched, when no bit of it changes.
    static bool MoveTo(TransformComp& transform, const glm::vec3& position);
    void ResolveAllPairs(const BodySpace& space, const Members& dynamic, const Members& statics) const;
    // The same resolution through the colliders' neighbour lists; false (having done nothing) when
    // the bodies' colliders are arranged in a way it does not handle, which the all-pairs loop then
    // does. `unchanged`: what the members record still holds.
    bool ResolveBroadPhase(GameObject* root, const BodySpace& space, const Members& dynamic,
                           const Members& statics, bool unchanged);

    std::unordered_map<GameObject*, std::shared_ptr<BodySpace>> mSpaces;
    std::vector<int> mParticipant; // collider slot -> resolution order key, -1 when not taking part
    std::vector<std::size_t> mColliderSlot;
};

} // namespace Kiv
