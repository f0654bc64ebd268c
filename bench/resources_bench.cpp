// Batch loading on the resource manager's loader threads: 200 PNG files of 512 x 512 and 200
// JSON files, generated once into a temporary folder, loaded as one resource list with 1, 2, 4
// and 8 loader threads; and a scene switch whose new scene shares every file with the old one.
// Runs without a GL context: what is measured is reading and decoding, the part the loader
// threads share (uploads run on the main thread whatever the thread count).
#include "support/ResourceFiles.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
using Kiv::ResourceManager;

constexpr int kPngCount = 200;
constexpr int kJsonCount = 200;
constexpr int kImageSize = 512;

// A scene-like document of about 30 KB: objects with names, tags and components.
std::string JsonText(int n)
{
    Kiv::json objects = Kiv::json::array();
    for (int i = 0; i < 120; ++i)
    {
        Kiv::json position = {{"x", i * 1.5}, {"y", -i * 0.25}, {"z", 0.0}};
        Kiv::json transform = {{"__type", "Kiv::TransformComp"},
                               {"mLocal", {{"position", position}, {"rotation", 0.1 * i}}}};
        objects.push_back({{"name", "object" + std::to_string(n * 1000 + i)},
                           {"id", i},
                           {"tags", {{{"tag_name", "Enemy"}}}},
                           {"comps", Kiv::json::array({transform})}});
    }
    return Kiv::json{{"sceneName", "bench"}, {"spaces", objects}}.dump();
}

// The files and their resource list, made on first use and removed at exit.
struct BatchFiles
{
    KivTest::TempFolder folder{"kivbench"};
    Kiv::json list;

    BatchFiles()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < kPngCount; ++i)
        {
            paths.push_back((folder.Path() / ("sprites/s" + std::to_string(i) + ".png")).string());
            KivTest::WritePngFile(paths.back(), kImageSize, kImageSize, 4);
        }
        for (int i = 0; i < kJsonCount; ++i)
        {
            paths.push_back((folder.Path() / ("data/d" + std::to_string(i) + ".json")).string());
            KivTest::WriteTextFile(paths.back(), JsonText(i));
        }
        list = KivTest::ResourceList(paths);
    }
};

const BatchFiles& Files()
{
    static const BatchFiles files;
    return files;
}

ResourceManager& StartManager(int loaderThreads)
{
    ResourceManager::DestroyInstance();
    ResourceManager* manager = ResourceManager::Instance();
    manager->InitializeWithLoaders(loaderThreads);
    return *manager;
}

void BM_BatchLoad(benchmark::State& state)
{
    const BatchFiles& files = Files();
    ResourceManager& rm = StartManager(static_cast<int>(state.range(0)));
    // One untimed load first: the allocator and the decoders warm up outside the measurement.
    rm.FromJson(files.list);
    rm.Clear();
    rm.ReleaseKeepAlive();
    for (auto _ : state)
    {
        rm.FromJson(files.list);
        state.PauseTiming();
        rm.Clear();
        rm.ReleaseKeepAlive();
        state.ResumeTiming();
    }
    state.counters["files"] = kPngCount + kJsonCount;
    ResourceManager::DestroyInstance();
}
BENCHMARK(BM_BatchLoad)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Every file of the new scene is taken back from the keep-alive list. The counter is the time
// beyond the batch's fixed sleeps (10 ms, then 5 ms polls).
void BM_SceneSwitchSharingEveryFile(benchmark::State& state)
{
    const BatchFiles& files = Files();
    ResourceManager& rm = StartManager(ResourceManager::kLoaderThreadCount);
    rm.FromJson(files.list);
    double beyondWaits = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rm.Clear();
        rm.FromJson(files.list);
        rm.ReleaseKeepAlive();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        beyondWaits += elapsed - rm.LastBatchWaitSeconds();
    }
    state.counters["beyond_waits_ms"] =
        benchmark::Counter(beyondWaits * 1000.0 / static_cast<double>(state.iterations()));
    ResourceManager::DestroyInstance();
}
BENCHMARK(BM_SceneSwitchSharingEveryFile)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace
