// The physics step and ray casts at scale: one level-like space of N colliders (a tenth dynamic
// bodies, the rest static scenery and triggers, half the objects listening for collisions), stepped
// with the broad phase and with the all-pairs reference.
#include "engine/core/FrameRateController.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "support/PhysicsScenes.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace Kiv;
using namespace KivTest;

namespace
{
std::unique_ptr<PhysicsScene> MakeLevel(int colliders)
{
    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    FrameRateController::Instance()->timeScale = 1.0;
    SetSceneCollisionTable();
    auto scene = std::make_unique<PhysicsScene>();
    BuildLevel(*scene, colliders, 7);
    // Let the bodies land, bounce and walk off ledges until the level is at rest (the events per
    // step stop changing after about 800 steps): the measured steps are the resting, touching ones
    // of a running level, the same whatever the number of iterations.
    for (int step = 0; step < 1000; ++step)
        PhysicsManager::Instance()->StepSpace(scene->Space());
    return scene;
}

int CountEvents(PhysicsScene& scene)
{
    int events = 0;
    for (GameObject* object : scene.Objects())
        if (auto* recorder = object->GetComponent<CollisionRecorder>()) events += recorder->count;
    return events;
}

void Step(benchmark::State& state, CollisionAlgorithm algorithm)
{
    auto scene = MakeLevel(static_cast<int>(state.range(0)));
    CollisionMgr::Instance()->SetAlgorithm(algorithm);
    const int before = CountEvents(*scene);
    for (auto _ : state)
        PhysicsManager::Instance()->StepSpace(scene->Space());
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(CountEvents(*scene) - before) /
                                                       static_cast<double>(state.iterations()));
    CollisionMgr::Instance()->SetAlgorithm(CollisionAlgorithm::BroadPhase);
}

void BM_PhysicsStep(benchmark::State& state)
{
    Step(state, CollisionAlgorithm::BroadPhase);
}

void BM_PhysicsStepAllPairs(benchmark::State& state)
{
    Step(state, CollisionAlgorithm::AllPairs);
}

void RayCast(benchmark::State& state, CollisionAlgorithm algorithm)
{
    auto scene = MakeLevel(static_cast<int>(state.range(0)));
    CollisionMgr::Instance()->SetAlgorithm(algorithm);
    CollisionMgr* collisions = CollisionMgr::Instance();
    // A character-height ray along a row of rooms, as an enemy looking for the player casts.
    const glm::vec3 origin(-700.0f, 40.0f, 0.0f);
    std::size_t hits = 0;
    for (auto _ : state)
    {
        auto found = collisions->RayCastAll(origin, {1.0f, 0.0f, 0.0f}, scene->Space());
        hits += found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    CollisionMgr::Instance()->SetAlgorithm(CollisionAlgorithm::BroadPhase);
}

void BM_RayCast(benchmark::State& state)
{
    RayCast(state, CollisionAlgorithm::BroadPhase);
}

void BM_RayCastAllPairs(benchmark::State& state)
{
    RayCast(state, CollisionAlgorithm::AllPairs);
}
} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAllPairs)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayCast)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayCastAllPairs)->Arg(10000)->Unit(benchmark::kMicrosecond);
