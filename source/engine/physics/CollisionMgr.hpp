#pragma once
// The engine system that knows every collider of every space: it sends the collision events of a
// space during the physics step and answers ray casts.
//
// Two implementations give the same results. The broad-phase one (the default) keeps the colliders'
// placements, a spatial grid and each collider's neighbours cached (ColliderSpace), tests only pairs
// whose bounds overlap, in the same order as the all-pairs one, and walks only the grid cells along a
// ray; the all-pairs one is kept as the reference the tests and benchmarks compare with.
#include "engine/core/ISystem.hpp"
#include "engine/physics/ColliderSpace.hpp"

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kiv
{

class CollisionComp;
class GameObject;

// One ray-cast result; no hit is {null, -1, (0, 0, 0)}.
struct RayHit
{
    GameObject* object = nullptr;
    float distance = -1.0f; // the ray parameter: the distance when the direction has length 1
    glm::vec3 point{0.0f, 0.0f, 0.0f};
};

enum class CollisionAlgorithm
{
    BroadPhase,
    AllPairs
};

class CollisionMgr : public TSystem<CollisionMgr>
{
    KIV_TYPE(CollisionMgr, ISystem, "Kiv::CollisionMgr")
public:
    using LineSink = std::function<void(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color)>;

    bool Initialize() override { return true; }

    // Adds the collider to its owner's space (the root of its tree) unless it is registered already;
    // it stays registered in that space until it is removed, wherever its owner moves.
    void Register(CollisionComp* collider);
    void Unregister(CollisionComp* collider);

    // Sends Kiv_CollisionEvent to both objects of every touching pair of this space's colliders
    // whose tags respond and of which one object has listeners. Handlers may move, add, remove or
    // deactivate anything: colliders registered during the pass wait for the next one, removed ones
    // are skipped from then on.
    void UpdateSpace(GameObject* space);

    // Forgets one space (the scene calls it when it removes a space) or every space (when it
    // unloads all of them). Colliders forget their registration; a pass running on the space stops.
    void RemoveSpace(GameObject* space);
    void ClearSpaces();

    // ---- ray casts (nearest first; equal distances in registration order) ----
    std::vector<RayHit> RayCastAll(const glm::vec3& origin, const glm::vec3& direction, GameObject* space);
    RayHit RayCastFirstWithTag(const glm::vec3& origin, const glm::vec3& direction, GameObject* space,
                               const std::string& tag);
    RayHit RayCastFirstNamed(const glm::vec3& origin, const glm::vec3& direction, GameObject* space,
                             const std::string& name);
    RayHit RayCastIgnoringName(const glm::vec3& origin, const glm::vec3& direction, GameObject* space,
                               const std::string& name);

    // Ray casts draw a red line to their nearest hit through the sink (the graphics system's line
    // renderer) while the flag is set.
    void SetDebugDraw(bool enabled) { mDebugDraw = enabled; }
    bool GetDebugDraw() const { return mDebugDraw; }
    void SetDebugLineSink(LineSink sink) { mLineSink = std::move(sink); }

    void SetAlgorithm(CollisionAlgorithm algorithm) { mAlgorithm = algorithm; }
    CollisionAlgorithm GetAlgorithm() const { return mAlgorithm; }

    bool HasSpace(GameObject* space) const { return mSpaces.count(space) != 0; }
    // The live colliders of a space in registration order.
    std::vector<CollisionComp*> GetColliders(GameObject* space) const;
    // The space's list and cache, for the physics step; null when the space has none.
    ColliderSpace* FindSpace(GameObject* space) const;

    // Whether a collider takes part at all: registered and not on its way out.
    static bool IsLive(const CollisionComp* collider);
    // A registered collider's tag or active flag changed (the collider tells).
    void ColliderChanged(const CollisionComp* collider);

private:
    friend class TSystem<CollisionMgr>;
    CollisionMgr() = default;

    void UpdateSpaceAllPairs(ColliderSpace& space);
    void UpdateSpaceBroadPhase(ColliderSpace& space);
    // Hands Placement's signals on to every space.
    void SyncPlacements();
    // Brings one space's placement cache up to date.
    void Refresh(ColliderSpace& space);
    // Sends the two events of a touching pair; true when a handler may have run.
    static bool SendPair(CollisionComp* a, CollisionComp* b);
    static bool HasHandlers(const GameObject* object);

    std::vector<RayHit> RayCastAllPairs(const glm::vec3& origin, const glm::vec3& direction,
                                        ColliderSpace& space);
    std::vector<RayHit> RayCastBroadPhase(const glm::vec3& origin, const glm::vec3& direction,
                                          ColliderSpace& space);
    void DrawNearest(const glm::vec3& origin, const std::vector<RayHit>& hits) const;

    std::unordered_map<GameObject*, std::shared_ptr<ColliderSpace>> mSpaces;
    bool mDebugDraw = false;
    LineSink mLineSink;
    CollisionAlgorithm mAlgorithm = CollisionAlgorithm::BroadPhase;

    struct Candidate
    {
        float distance;
        std::uint32_t slot;
    };
    std::vector<Candidate> mHits;
    std::uint64_t mSeenEpoch = 0;
    std::vector<const TransformComp*> mMoved;
};

} // namespace Kiv
