// Colliders, collision events, the physics step and ray casts, each under both the broad-phase and
// the all-pairs implementation.
#include "engine/core/FrameRateController.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "support/EngineHarness.hpp"
#include "support/PhysicsScenes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace Kiv;
using namespace KivTest;

// Each test runs once per algorithm with the same expectations. The managers are singletons that
// outlive a test, so SetUp puts their settings in a known state and TearDown puts the algorithm
// back.
class Physics : public ::testing::TestWithParam<CollisionAlgorithm>
{
protected:
    void SetUp() override
    {
        CollisionMgr::Instance()->SetAlgorithm(GetParam());
        // An empty table drops the tags and responses an earlier test added. Tests that need a
        // particular response add their tags again.
        CollisionTable::Instance()->FromJson(json::object());
        // A step of 0.1 s keeps the expected numbers short. Tests of resolution alone set it to 0,
        // so that integration moves nothing.
        FrameRateController::Instance()->frameTime = 0.1;
        FrameRateController::Instance()->timeScale = 1.0;
        scene.Space()->AddComponent(pause);
    }
    void TearDown() override { CollisionMgr::Instance()->SetAlgorithm(CollisionAlgorithm::BroadPhase); }

    // Makes a 100 by 100 object with one collider. Its half size is 50, so two of these boxes
    // overlap when their centres are less than 100 apart on both axes. Without listen there is no
    // recorder, and events sent to the object leave no trace in the log.
    GameObject* Box(const std::string& name, glm::vec3 at, const std::string& tag = "default",
                    bool listen = false, ECollisionShape shape = ECollisionShape::AABB)
    {
        GameObject* object = scene.AddObject(name, at, {100.0f, 100.0f, 1.0f});
        scene.AddCollider(object, shape, tag);
        if (listen) scene.AddRecorder(object);
        return object;
    }
    void Step() { PhysicsManager::Instance()->StepSpace(scene.Space()); }
    static glm::vec3 Position(GameObject* object) { return object->GetTransform()->Local().position; }

    PhysicsScene scene;
    // Kept as a pointer so that a test can pause the space after SetUp has added the component to
    // it.
    SpacePauseComp* pause = new SpacePauseComp();
};

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, Physics,
                         ::testing::Values(CollisionAlgorithm::BroadPhase, CollisionAlgorithm::AllPairs));

// ---- colliders ----

TEST_P(Physics, MainColliderFollowsInitializeAndDeletion)
{
    // The latest ordinary collider becomes the main one. The extra collider, added with both
    // trailing flags false, does not take over, and removing it changes nothing. Removing the main
    // collider leaves null: there is no fall back to the first, although that one is still
    // registered.
    GameObject* object = scene.AddObject("o", {0, 0, 0}, {100, 100, 1});
    CollisionComp* first = scene.AddCollider(object, ECollisionShape::AABB, "default");
    CollisionComp* second = scene.AddCollider(object, ECollisionShape::Circle, "default");
    EXPECT_EQ(object->GetMainCollider(), second);
    CollisionComp* extra = scene.AddCollider(object, ECollisionShape::AABB, "default", false, false);
    object->RemoveComponent(extra);
    EXPECT_EQ(object->GetMainCollider(), second);
    object->RemoveComponent(second);
    EXPECT_EQ(object->GetMainCollider(), nullptr);
    EXPECT_EQ(CollisionMgr::Instance()->GetColliders(scene.Space()), std::vector<CollisionComp*>{first});
}

TEST_P(Physics, ColliderPlacementShapesAndTags)
{
    // Stored shape numbers 3 and 0 both read as AABB, and a fractional 4.9 is accepted and reads
    // as OBB.
    CollisionComp read;
    for (int stored : {3, 0})
    {
        read.FromJson(json{{"mCollisionShape", stored}});
        EXPECT_EQ(read.GetShape(), ECollisionShape::AABB);
    }
    read.FromJson(json{{"mCollisionShape", 4.9}});
    EXPECT_EQ(read.GetShape(), ECollisionShape::OBB);

    // The collider's offset is in units of the owner's size: 0.5 of a width of 100 is 50. The
    // quarter turn swings that from +x to +y, and adding the owner's position gives (10, 50).
    GameObject* owner = scene.AddObject("turned", {10, 0, 0}, {100, 100, 1}, std::numbers::pi_v<float> / 2);
    CollisionComp* collider = scene.AddCollider(owner, ECollisionShape::AABB, "Enemy");
    collider->Local().position = {0.5f, 0, 0};
    const Transform3D world = collider->GetWorldTransform();
    EXPECT_NEAR(world.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world.position.y, 50.0f, 1e-4f);
    EXPECT_EQ(CollisionTable::Instance()->GetResponse("Enemy", "Enemy"), 2) << "an unknown tag is added";

    // The ray starts at the centre and goes up, so it leaves the circle after one radius. Half the
    // height would give 25 instead of 50.
    GameObject* wide = scene.AddObject("wide", {500, 0, 0}, {100, 50, 1});
    scene.AddCollider(wide, ECollisionShape::Circle, "default");
    const RayHit hit =
        CollisionMgr::Instance()->RayCastFirstNamed({500, 0, 0}, {0, 1, 0}, scene.Space(), "wide");
    EXPECT_FLOAT_EQ(hit.distance, 50.0f) << "the radius is half the width";
}

TEST_P(Physics, ColliderRemembersItsSpace)
{
    // The object is destroyed under another root than the one its collider registered with. The
    // collider has to leave the list of its first space, or that list would keep a dangling
    // pointer.
    GameObject* object = Box("mover", {0, 0, 0});
    auto* other = new GameObject("other space");
    other->AddChild(object);
    GameObject::DestroyNow(object);
    EXPECT_TRUE(CollisionMgr::Instance()->GetColliders(scene.Space()).empty());
    GameObject::DestroyNow(other);
}

// ---- collision events ----

TEST_P(Physics, EventRules)
{
    // Three overlapping boxes show the responses: 0 sends nothing for a and b, 1 sends events for
    // a and c, and b and c, which have no response set, use the default and send events too. A log
    // entry reads listener>other.
    CollisionTable* table = CollisionTable::Instance();
    table->AddTag("A");
    table->AddTag("B");
    table->AddTag("C");
    table->SetResponse("A", "B", 0);
    table->SetResponse("A", "C", 1);
    GameObject* a = Box("a", {0, 0, 0}, "A", true);
    Box("b", {50, 0, 0}, "B", true);                 // No Collision with a
    Box("c", {0, 50, 0}, "C");                       // Ghost with a: events, a listens
    scene.AddBody(Box("quiet", {1000, 0, 0}), 0.0f); // touches nothing; its body makes the space step
    Box("deaf1", {2000, 0, 0});
    Box("deaf2", {2050, 0, 0}); // touching, but nobody listens
    // Overlaps a and has a recorder, but the inactive collider keeps it out of the log altogether.
    GameObject* off = Box("off", {-50, 0, 0}, "A", true);
    off->GetMainCollider()->SetActive(false);
    Step();
    EXPECT_EQ(scene.Log(), (std::vector<std::string>{"a>c", "b>c"})) << "c hears nothing: it does not listen";
    (void)a;
}

TEST_P(Physics, TwoCollidersOfOneObjectTellItTwice)
{
    // The two colliders form a pair like those of different objects. Both sides of the pair are
    // told, and both sides are this object, so its one recorder writes two entries. The body has
    // no inverse mass and is there to make the space step.
    GameObject* object = Box("self", {0, 0, 0}, "default", true);
    scene.AddCollider(object, ECollisionShape::Circle, "default", false, false);
    scene.AddBody(object, 0.0f);
    Step();
    EXPECT_EQ(scene.Log(), (std::vector<std::string>{"self>self", "self>self"}));
}

TEST_P(Physics, HandlersMayDestroyWhatThePassStillHolds)
{
    // All three boxes overlap, so more pairs than a and b are due in this pass. The handler runs
    // on the first event and destroys b, then takes away c's collider. The pass must then skip b's
    // half of the current pair and the pairs with c, without touching the freed objects.
    GameObject* a = Box("a", {0, 0, 0}, "default", true);
    GameObject* b = Box("b", {50, 0, 0});
    GameObject* c = Box("c", {0, 50, 0}, "default", true);
    // b's body is registered ahead of a's, so destroying b removes an entry in front of one that
    // must stay.
    RigidBody* bodyB = scene.AddBody(b, 1.0f);
    scene.AddBody(a, 1.0f);
    a->GetComponent<CollisionRecorder>()->action = [&](Kiv_CollisionEvent&)
    {
        scene.Destroy(b);
        b = nullptr;
        c->RemoveComponent(c->GetMainCollider());
    };
    (void)bodyB;
    Step();
    EXPECT_EQ(scene.Log(), std::vector<std::string>{"a>b"}) << "b's event is not sent: its collider is gone";
    EXPECT_EQ(CollisionMgr::Instance()->GetColliders(scene.Space()).size(), 1u);
    EXPECT_EQ(PhysicsManager::Instance()->GetBodies(scene.Space()).size(), 1u);
    // Runs a full step over the shortened lists, which would fail on an entry left behind by the
    // removals.
    Step();
}

TEST_P(Physics, RemovingASpaceForgetsIt)
{
    // This space is built by hand, outside the scene fixture, so the test can free it. The
    // transform is added before the collider and the body.
    auto* space = new GameObject("doomed");
    GameObject* object = space->AddChild(new GameObject("o"));
    object->AddComponent(new TransformComp())->Initialize();
    object->AddComponent(new AABBCollision())->Initialize();
    object->AddComponent(new RigidBody())->Initialize();
    ASSERT_TRUE(PhysicsManager::Instance()->HasSpace(space));
    // The managers hold the root's address, so they are told to forget it before the root is
    // freed.
    PhysicsManager::Instance()->RemoveSpace(space);
    GameObject::DestroyNow(space);
    EXPECT_FALSE(PhysicsManager::Instance()->HasSpace(space));
    EXPECT_FALSE(CollisionMgr::Instance()->HasSpace(space));
    PhysicsManager::Instance()->Update(); // must not reach the freed root
}

// ---- integration and resolution ----

TEST_P(Physics, IntegrationWithDragGravityAndTimeScale)
{
    // Gravity is added first, then drag, then the position moves with the new velocity: (0 - 10 *
    // 0.1) * 0.99 = -0.99, and the position becomes -0.099. Gravity is an acceleration here, so
    // the inverse mass of 2 does not enter.
    GameObject* falling = scene.AddObject("falling", {0, 0, 0}, {10, 10, 1});
    RigidBody* body = scene.AddBody(falling, 2.0f, {0, -10, 0});
    body->Initialize(); // a second registration changes nothing
    Step();
    EXPECT_FLOAT_EQ(body->mVelocity.value.y, -10.0f * 0.1f * 0.99f);
    EXPECT_FLOAT_EQ(Position(falling).y, body->mVelocity.value.y * 0.1f) << "integrated once";

    // With time stopped, gravity and movement add nothing, but drag is a factor per step and not
    // per second: -0.99 becomes -0.9801.
    FrameRateController::Instance()->timeScale = 0.0;
    const glm::vec3 before = Position(falling);
    const float speed = body->mVelocity.value.y;
    Step();
    EXPECT_EQ(Position(falling), before);
    EXPECT_FLOAT_EQ(body->mVelocity.value.y, speed * 0.99f) << "drag still applies";

    FrameRateController::Instance()->timeScale = 1.0;
    // An inverse mass of 0 marks a body that cannot be moved, so neither its gravity nor its
    // velocity of (5, 5) shifts it. SetMass refuses zero and negative masses and leaves the
    // inverse mass as it was.
    GameObject* anchored = scene.AddObject("anchored", {100, 0, 0}, {10, 10, 1});
    RigidBody* fixed = scene.AddBody(anchored, 0.0f, {0, -10, 0});
    fixed->mVelocity.value = {5, 5, 0};
    Step();
    EXPECT_EQ(Position(anchored), glm::vec3(100, 0, 0));
    EXPECT_FALSE(fixed->SetMass(0.0f));
    EXPECT_FALSE(fixed->SetMass(-2.0f));
    EXPECT_EQ(fixed->mInvMass.value, 0.0f);
}

TEST_P(Physics, EqualBodiesShareTheCorrection)
{
    // No time passes, so the positions can change through resolution alone. The boxes overlap by
    // 100 - 90 = 10, and equal inverse masses take half each: a goes to -5 and b to 95.
    FrameRateController::Instance()->frameTime = 0.0;
    GameObject* a = Box("a", {0, 0, 0});
    GameObject* b = Box("b", {90, 0, 0});
    RigidBody* bodyA = scene.AddBody(a, 1.0f);
    RigidBody* bodyB = scene.AddBody(b, 1.0f);
    bodyA->mVelocity.value = {-10, 0, 0}; // already moving apart: only positions change
    bodyB->mVelocity.value = {10, 0, 0};
    // Drag applies even to a step of zero length. A factor of 1 keeps it from disturbing the
    // velocities compared below.
    bodyA->mDrag.value = bodyB->mDrag.value = 1.0f;
    Step();
    EXPECT_FLOAT_EQ(Position(a).x, -5.0f);
    EXPECT_FLOAT_EQ(Position(b).x, 95.0f);
    EXPECT_EQ(bodyA->mVelocity.value.x, -10.0f);
    EXPECT_EQ(bodyB->mVelocity.value.x, 10.0f);
}

TEST_P(Physics, RestingOnAStaticFloor)
{
    // The overlap is 10 in y, and the floor has no inverse mass, so the crate takes the whole
    // correction from 90 to 100. Its speed of 100 downwards returns as 100 * min(0.8, 0.5) = 50
    // upwards.
    FrameRateController::Instance()->frameTime = 0.0;
    GameObject* floor = Box("floor", {0, 0, 0});
    GameObject* crate = Box("crate", {0, 90, 0});
    scene.AddBody(floor, 0.0f)->mRestitution.value = 0.8f;
    RigidBody* body = scene.AddBody(crate, 1.0f);
    body->mRestitution.value = 0.5f;
    body->mDrag.value = 1.0f;
    body->mVelocity.value = {0, -100, 0};
    Step();
    EXPECT_FLOAT_EQ(Position(crate).y, 100.0f);
    EXPECT_EQ(Position(floor), glm::vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(body->mVelocity.value.y, 50.0f) << "reflected with the smaller restitution";
}

TEST_P(Physics, GhostPairsPausedSpacesAndMasslessPairsAreNotResolved)
{
    // Two pairs overlap by 10 and neither may be pushed apart. The first is a ghost pair, which
    // still sends events. The second has inverse masses 1 and -1, and sharing a correction by
    // their sum would divide by zero.
    FrameRateController::Instance()->frameTime = 0.0;
    CollisionTable::Instance()->AddTag("default");
    CollisionTable::Instance()->AddTag("ghost");
    CollisionTable::Instance()->SetResponse("default", "ghost", 1);
    GameObject* a = Box("a", {0, 0, 0}, "default", true);
    GameObject* b = Box("b", {90, 0, 0}, "ghost");
    GameObject* c = Box("c", {0, 500, 0});
    GameObject* d = Box("d", {0, 590, 0});
    scene.AddBody(a, 1.0f);
    scene.AddBody(b, 1.0f);
    scene.AddBody(c, 1.0f);
    scene.AddBody(d, -1.0f); // the inverse masses sum to 0
    Step();
    EXPECT_EQ(scene.Log(), std::vector<std::string>{"a>b"}) << "b is told too, but does not record";
    EXPECT_EQ(Position(a), glm::vec3(0, 0, 0));
    EXPECT_EQ(Position(c), glm::vec3(0, 500, 0));
    EXPECT_TRUE(std::isfinite(Position(d).y));

    // A paused space sends no events and integrates nothing. At 100 units a second over 0.1 s, a
    // would otherwise move by 10. The log is cleared first so that it shows the paused step alone.
    pause->paused = true;
    scene.Log().clear();
    FrameRateController::Instance()->frameTime = 0.1;
    a->GetComponent<RigidBody>()->mVelocity.value = {100, 0, 0};
    Step();
    EXPECT_TRUE(scene.Log().empty());
    EXPECT_EQ(Position(a), glm::vec3(0, 0, 0));
}

// ---- ray casts ----

TEST_P(Physics, RayCastsFindEverythingNearestFirst)
{
    // Puts everything that stops a collision response in the ray's way: a tag pair with response
    // 0, a ghost collider and an inactive one. Ray casts ignore these settings, so four hits come
    // back.
    CollisionTable::Instance()->AddTag("default");
    CollisionTable::Instance()->AddTag("none");
    CollisionTable::Instance()->SetResponse("none", "default", 0);
    GameObject* me = Box("Player", {0, 0, 0});
    Box("far", {400, 0, 0}, "none");
    GameObject* ghost = Box("ghost", {200, 0, 0});
    ghost->GetMainCollider()->SetGhost(true);
    GameObject* inactive = Box("Player", {300, 0, 0});
    inactive->GetMainCollider()->SetActive(false);
    // This is a tag of the object, not of its collider. RayCastFirstWithTag looks at object tags,
    // as the search for "Enemy" below shows.
    inactive->AddTag("Enemy");
    std::vector<glm::vec3> lines;
    CollisionMgr* collisions = CollisionMgr::Instance();
    // The sink refers to a local vector, so it has to be taken out of the manager before the test
    // returns.
    collisions->SetDebugLineSink([&](const glm::vec3&, const glm::vec3& to, const glm::vec4&)
                                 { lines.push_back(to); });
    collisions->SetDebugDraw(true);

    // The ray starts inside the player's own box, so the first hit is that box's far side at 50.
    // The ghost's near side follows at 200 - 50 = 150.
    const std::vector<RayHit> hits = collisions->RayCastAll({0, 0, 0}, {1, 0, 0}, scene.Space());
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].object, me);
    EXPECT_FLOAT_EQ(hits[0].distance, 50.0f);
    EXPECT_FLOAT_EQ(hits[1].distance, 150.0f);
    EXPECT_EQ(hits[1].point, glm::vec3(150, 0, 0));
    EXPECT_EQ(collisions->RayCastIgnoringName({0, 0, 0}, {1, 0, 0}, scene.Space(), "Player").object, ghost);
    EXPECT_EQ(collisions->RayCastFirstWithTag({0, 0, 0}, {1, 0, 0}, scene.Space(), "Enemy").object, inactive);
    EXPECT_EQ(
        collisions->RayCastIgnoringName({250, 0, 0}, {1, 0, 0}, scene.Space(), "Player").object->GetName(),
        "far")
        << "the two nearest both carry the name: the second is returned";
    // The ray leaves through the player's box but meets nothing named "far". A search without a
    // result gives a null object and a distance of -1.
    const RayHit none = collisions->RayCastFirstNamed({0, 0, 0}, {-1, 0, 0}, scene.Space(), "far");
    EXPECT_EQ(none.object, nullptr);
    EXPECT_EQ(none.distance, -1.0f);
    EXPECT_TRUE(collisions->RayCastAll({0, 0, 0}, {0, 0, 0}, scene.Space()).empty());
    // The search for "far" found no match but its ray did hit the player, so it counts as a line.
    // The cast without a direction hit nothing and adds none.
    EXPECT_EQ(lines.size(), 5u) << "one line per cast that hit, the single-result ones too";
    collisions->SetDebugDraw(false);
    collisions->SetDebugLineSink({});
}

// ---- colliders made from archetypes ----

// Objects spawned from an archetype during play (waves, drops) join the space's collider cache a
// dozen at a time, among the slots their predecessors emptied; the cache's look-ahead over its
// slots stepped through the transform link of an emptied slot, which is null.
TEST(ColliderCache, ArchetypesWithATransformAndAColliderSpawnedIntoOneSpaceAllCollide)
{
    using namespace KivTest::SceneJson;
    KivTest::HarnessOptions options;
    // The archetype gives a crate of 20 by 20 at the origin with one box collider and no body.
    options.archetypes = {{"Crate", Object("Crate", json::array({Transform(0, 0, 0, 20, 20),
                                                                 {{"__type", "Kiv::AABBCollision"}}}))}};
    KivTest::EngineHarness engine(options);
    ASSERT_TRUE(engine.LoadScene("crates", SceneJson::Scene("crates", json::array({Space("Main", 0)}))));
    constexpr int kCrates = 16;
    for (int i = 0; i < kCrates; ++i)
    {
        GameObject* crate = Kiv::Scene::Instance()->CreateFromArchetype("Main", "Crate");
        ASSERT_NE(crate, nullptr);
        // Crates 20 wide stand 30 apart, which leaves gaps of 10. A ray along x from -100
        // therefore passes through all 16 separately.
        crate->GetTransform()->Local().position = {30.0f * static_cast<float>(i), 0.0f, 0.0f};
    }
    GameObject* space = Kiv::Scene::Instance()->GetSpace("Main");
    engine.Step();
    EXPECT_EQ(CollisionMgr::Instance()->RayCastAll({-100, 0, 0}, {1, 0, 0}, space).size(),
              static_cast<std::size_t>(kCrates));
    // Spawned again after half of them went: the emptied slots are looked ahead through as well.
    for (int i = 0; i < kCrates; i += 2)
        GameObject::DestroyNow(space->GetChildren()[static_cast<std::size_t>(kCrates - 1 - i)]);
    // The loop above went from the back of the child list (15, 13, down to 1), so a removal never
    // shifted an index still to be used. The eight replacements stay at the archetype's position,
    // on top of one another, and the ray still counts each of them: 8 + 8 = 16.
    for (int i = 0; i < kCrates / 2; ++i)
        Kiv::Scene::Instance()->CreateFromArchetype("Main", "Crate");
    engine.Step();
    EXPECT_EQ(CollisionMgr::Instance()->RayCastAll({-100, 0, 0}, {1, 0, 0}, space).size(),
              static_cast<std::size_t>(kCrates));
}
