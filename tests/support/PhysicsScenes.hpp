#pragma once
// Scene builders shared by the physics tests and benchmarks: a level-like space for measuring the
// step at a given size, and randomised spaces whose collision handlers move, add, remove, retag and
// deactivate things, for comparing the broad-phase step with the all-pairs one.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace KivTest
{

// Listens for collisions on its object, logs "<object>><other>" and runs an optional action.
class CollisionRecorder : public Kiv::IComp
{
    KIV_TYPE(CollisionRecorder, Kiv::IComp, "KivTest::CollisionRecorder")
public:
    explicit CollisionRecorder(std::vector<std::string>* log = nullptr) : mLog(log) {}
    void Initialize() override { GetOwner()->AddListener(this, &CollisionRecorder::OnCollision); }
    void OnCollision(Kiv::Kiv_CollisionEvent& event);

    std::function<void(Kiv::Kiv_CollisionEvent&)> action;
    int count = 0;

private:
    std::vector<std::string>* mLog;
};

// A space root with its objects, and a second space made on first use; destroys everything it built.
class PhysicsScene
{
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    Kiv::GameObject* Space() const { return mSpace; }
    Kiv::GameObject* Elsewhere();
    // The space, then the second one once made.
    std::vector<Kiv::GameObject*> Spaces() const;
    // Every object made, by creation order; destroyed ones read null.
    std::vector<Kiv::GameObject*>& Objects() { return mObjects; }
    std::vector<std::string>& Log() { return mLog; }

    // An object under parent (the space when null) at a position and size, initialised at once.
    Kiv::GameObject* AddObject(const std::string& name, glm::vec3 position, glm::vec3 scale,
                               float rotation = 0.0f, Kiv::GameObject* parent = nullptr);
    Kiv::CollisionComp* AddCollider(Kiv::GameObject* object, Kiv::ECollisionShape shape,
                                    const std::string& tag, bool ghost = false, bool main = true);
    Kiv::RigidBody* AddBody(Kiv::GameObject* object, float invMass, glm::vec3 gravity = {0.0f, 0.0f, 0.0f});
    CollisionRecorder* AddRecorder(Kiv::GameObject* object);

    // Destroys an object at once and forgets it and its descendants.
    void Destroy(Kiv::GameObject* object);

    // Each object's name, liveness, position, velocity and collider flags, bit for bit.
    std::string Describe() const;

private:
    Kiv::GameObject* mSpace;
    Kiv::GameObject* mElsewhere = nullptr;
    std::vector<Kiv::GameObject*> mObjects;
    std::vector<std::string> mLog;
};

// Sets the collision table the scenes use: "default", "Player", "Enemy", "Floor", "Trigger", with
// some pairs ghost-only, some not colliding and one stored out of canonical order.
void SetSceneCollisionTable();

// A level of rooms: floors, walls and platforms with static bodies, ghost triggers, and one tenth
// dynamic bodies falling onto the floors; half of all objects listen for collisions.
void BuildLevel(PhysicsScene& scene, int colliders, std::uint32_t seed);

// What the handlers of a chaotic space mostly do: a bit of everything; remove objects, colliders and
// bodies until most of the space is gone; or move objects between the scene's two spaces.
enum class Mischief
{
    Anything,
    Removal,
    SpaceChanges,
};

// A crowded space of boxes, circles and rotated boxes, some nested, ghost or inactive, with bodies
// and listeners whose handlers (driven by their own seeded generators) move, teleport, add, remove,
// retag, deactivate and re-parent things, and cast rays.
void BuildChaos(PhysicsScene& scene, std::uint32_t seed, Mischief mix = Mischief::Anything);

// Rays across the scene, each result logged as "<object>@<distance bits>".
std::vector<std::string> CastProbeRays(PhysicsScene& scene, std::uint32_t seed, int rays);

} // namespace KivTest
