// The broad-phase step must give exactly what the all-pairs step gives: the same events in the same
// order, the same final positions and velocities, the same ray-cast answers.
#include "engine/core/FrameRateController.hpp"
#include "engine/physics/ColliderSpace.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "support/PhysicsScenes.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Kiv;
using namespace KivTest;

namespace
{
struct Outcome
{
    std::vector<std::string> events;
    std::string state;
    std::vector<std::string> rays;
    int compactions = 0; // steps after which the space's collider list was shorter than before
};

using Builder = std::function<void(PhysicsScene&, std::uint32_t)>;

Outcome Simulate(CollisionAlgorithm algorithm, std::uint32_t seed, const Builder& build, int steps)
{
    CollisionMgr* collisions = CollisionMgr::Instance();
    collisions->SetAlgorithm(algorithm);
    // Every refresh also re-reads everything: a change the placement signals missed is reported.
    ColliderSpace::SetCheckSignals(true);
    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    FrameRateController::Instance()->timeScale = 1.0;
    SetSceneCollisionTable();
    Outcome run;
    {
        PhysicsScene scene;
        build(scene, seed);
        auto slots = [&]
        {
            const ColliderSpace* space = collisions->FindSpace(scene.Space());
            return space ? space->SlotCount() : 0;
        };
        for (int step = 0; step < steps; ++step)
        {
            const std::size_t before = slots();
            // A handler may have made the second space during an earlier step.
            for (GameObject* space : scene.Spaces())
                PhysicsManager::Instance()->StepSpace(space);
            run.compactions += slots() < before ? 1 : 0;
            scene.Log().push_back("--");
        }
        run.rays = CastProbeRays(scene, seed, 60);
        run.events = scene.Log();
        run.state = scene.Describe();
    }
    collisions->SetAlgorithm(CollisionAlgorithm::BroadPhase);
    ColliderSpace::SetCheckSignals(false);
    return run;
}

void BuildLevelOf400(PhysicsScene& scene, std::uint32_t seed)
{
    BuildLevel(scene, 400, seed);
    for (GameObject* object : scene.Objects())
        if (auto* recorder = object->GetComponent<CollisionRecorder>()) object->RemoveComponent(recorder);
    for (std::size_t i = 0; i < scene.Objects().size(); i += 2)
        scene.AddRecorder(scene.Objects()[i]);
}

struct Case
{
    const char* name;
    Builder build;
    std::uint32_t seeds;
    int steps;
    // What the scenes must be seen doing: compacting the collider list, moving objects elsewhere.
    bool compacts = false;
    bool movesAway = false;
};

const Case kCases[] = {
    {"anything", [](PhysicsScene& s, std::uint32_t seed) { BuildChaos(s, seed); }, 20, 40},
    // Objects, colliders and bodies removed by handlers mid-step until the lists are compacted.
    {"removal", [](PhysicsScene& s, std::uint32_t seed) { BuildChaos(s, seed, Mischief::Removal); }, 10, 40,
     true},
    // Colliders and bodies whose objects moved to another space, and colliders registered there.
    {"space changes",
     [](PhysicsScene& s, std::uint32_t seed) { BuildChaos(s, seed, Mischief::SpaceChanges); }, 10, 40, false,
     true},
    {"level", BuildLevelOf400, 3, 90},
};
} // namespace

TEST(BroadPhaseEquivalence, RandomisedScenesGiveIdenticalRuns)
{
    for (const Case& scenario : kCases)
    {
        std::size_t events = 0;
        int compactions = 0;
        bool movedAway = false;
        for (std::uint32_t seed = 1; seed <= scenario.seeds; ++seed)
        {
            SCOPED_TRACE(std::string(scenario.name) + ", seed " + std::to_string(seed));
            const Outcome fast =
                Simulate(CollisionAlgorithm::BroadPhase, seed, scenario.build, scenario.steps);
            const Outcome reference =
                Simulate(CollisionAlgorithm::AllPairs, seed, scenario.build, scenario.steps);
            ASSERT_EQ(fast.events, reference.events);
            ASSERT_EQ(fast.state, reference.state);
            ASSERT_EQ(fast.rays, reference.rays);
            events += fast.events.size();
            compactions += fast.compactions;
            movedAway = movedAway || fast.state.find(" elsewhere") != std::string::npos;
        }
        SCOPED_TRACE(scenario.name);
        EXPECT_GT(events, 100u * scenario.seeds); // the scenes do collide
        EXPECT_TRUE(!scenario.compacts || compactions > 0);
        EXPECT_TRUE(!scenario.movesAway || movedAway);
    }
}
