// The broad-phase step must give exactly what the all-pairs step gives: the same events in the same
// order, the same final positions and velocities, the same ray-cast answers.
#include "engine/core/FrameRateController.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "support/PhysicsScenes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivTest;

namespace
{
struct Outcome
{
    std::vector<std::string> events;
    std::string state;
    std::vector<std::string> rays;
};

Outcome Simulate(CollisionAlgorithm algorithm, std::uint32_t seed, void (*build)(PhysicsScene&, std::uint32_t), int steps)
{
    CollisionMgr::Instance()->SetAlgorithm(algorithm);
    // Every refresh also re-reads everything: a change the placement signals missed is reported.
    ColliderSpace::SetCheckSignals(true);
    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    FrameRateController::Instance()->timeScale = 1.0;
    SetSceneCollisionTable();
    Outcome run;
    {
        PhysicsScene scene;
        build(scene, seed);
        for (int step = 0; step < steps; ++step)
        {
            PhysicsManager::Instance()->StepSpace(scene.Space());
            scene.Log().push_back("--");
        }
        run.rays = CastProbeRays(scene, seed, 60);
        run.events = scene.Log();
        run.state = scene.Describe();
    }
    CollisionMgr::Instance()->SetAlgorithm(CollisionAlgorithm::BroadPhase);
    ColliderSpace::SetCheckSignals(false);
    return run;
}

void BuildLevelOf400(PhysicsScene& scene, std::uint32_t seed)
{
    BuildLevel(scene, 400, seed);
    for (GameObject* object : scene.Objects())
        if (auto* recorder = object->GetComponent<CollisionRecorder>())
            object->RemoveComponent(recorder);
    for (std::size_t i = 0; i < scene.Objects().size(); i += 2)
        scene.AddRecorder(scene.Objects()[i]);
}
} // namespace

TEST(BroadPhaseEquivalence, ChaoticHandlersGiveIdenticalRuns)
{
    std::size_t events = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Outcome fast = Simulate(CollisionAlgorithm::BroadPhase, seed, BuildChaos, 40);
        const Outcome reference = Simulate(CollisionAlgorithm::AllPairs, seed, BuildChaos, 40);
        ASSERT_EQ(fast.events, reference.events);
        ASSERT_EQ(fast.state, reference.state);
        ASSERT_EQ(fast.rays, reference.rays);
        events += fast.events.size();
    }
    EXPECT_GT(events, 2000u); // the scenes do collide
}

TEST(BroadPhaseEquivalence, LevelScenesGiveIdenticalRuns)
{
    for (std::uint32_t seed = 1; seed <= 3; ++seed)
    {
        const Outcome fast = Simulate(CollisionAlgorithm::BroadPhase, seed, BuildLevelOf400, 90);
        const Outcome reference = Simulate(CollisionAlgorithm::AllPairs, seed, BuildLevelOf400, 90);
        ASSERT_EQ(fast.events, reference.events);
        ASSERT_EQ(fast.state, reference.state);
        ASSERT_EQ(fast.rays, reference.rays);
    }
}
