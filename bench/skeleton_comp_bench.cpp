// The skeleton component per frame: N demo heroes (14 bones, 13 regions, one weighted mesh) in a
// headless engine, each one's Update (advance, apply, pose in its object's frame) and Draw (the
// batched vertices of every slot; no GL without a context), as the graphics pass runs them.
#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "support/EngineHarness.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

static void BM_SkeletonCompFrame(benchmark::State& bench)
{
    using namespace Kiv;
    using nlohmann::json;
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources/Spine"};
    KivTest::EngineHarness engine(options);
    json heroes = json::array();
    for (int64_t i = 0; i < bench.range(0); ++i)
        heroes.push_back(KivTest::SceneJson::Object(
            "hero" + std::to_string(i),
            json::array({KivTest::SceneJson::Transform(static_cast<float>(i), 0, 0, 2, 2),
                         {{"__type", "Kiv::SpineSkeletonComp"},
                          {"m_filename", "demo_hero"},
                          {"curr_animation", i % 3}}})));
    if (!engine.LoadScene("bench", KivTest::SceneJson::Scene(
                                       "bench", json::array({KivTest::SceneJson::Space("Main", 0, heroes)}))))
    {
        bench.SkipWithError("the demo hero did not load");
        return;
    }
    std::vector<SpineSkeletonComp*> comps;
    for (int64_t i = 0; i < bench.range(0); ++i)
        comps.push_back(engine.Find("hero" + std::to_string(i))->GetComponent<SpineSkeletonComp>());
    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    // Spread the heroes over their loops so they do not all key the same frame.
    for (std::size_t i = 0; i < comps.size(); ++i)
        for (std::size_t frame = 0; frame < i % 40; ++frame)
            comps[i]->Update();
    std::size_t batches = 0;
    for (auto _ : bench)
        for (SpineSkeletonComp* comp : comps)
        {
            comp->Update();
            comp->Draw(false);
            batches += comp->LastDrawBatches().size();
        }
    FrameRateController::Instance()->frameTime = 0.0;
    bench.counters["skeletons"] = static_cast<double>(bench.range(0));
    bench.counters["batches/frame"] = static_cast<double>(batches) / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_SkeletonCompFrame)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);
