// The loader threads: jobs that fail, the main-thread rule for post-loads, the batch's fixed
// mode, registration races, shutdown and a stress run. These suites need no GL context and are
// the ones the ThreadSanitizer build runs (their names start with "Threaded").
#include "support/ResourceFiles.hpp"

#include "engine/resources/LoaderPool.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace Kiv;
using namespace KivTest;

namespace
{
// Puts batches of small files through the resource manager, and bare jobs through a LoaderPool,
// then checks the outcome from the main thread. A manager test writes files into its sandbox,
// passes their paths to FromJson and compares what is registered with what its importer recorded.
// A counting importer has to be bound before StartManager, because the first binding of an
// extension stays. The checks read counters and lists right after FromJson, Stop or join, so they
// depend on those calls waiting for the work to end.
const std::string kJson = GetTypeName<JsonDocument>();

// rm is taken before StartManager runs, so a test can bind its importers first. Tests go on using
// it afterwards, so starting must keep the same instance.
class ThreadedLoading : public ::testing::Test
{
protected:
    ResourceSandbox sandbox;
    ResourceManager& rm = *ResourceManager::Instance();
};

TEST_F(ThreadedLoading, ABadJsonFileAmongGoodOnesEndsTheBatchAndTheThreadsLiveOn)
{
    sandbox.StartManager();
    auto files = sandbox.WriteJsonFiles("good", 20);
    // The JSON ends before its value, so parsing fails on a loader thread: 23 jobs go in and 20
    // resources come out.
    for (int i = 0; i < 3; ++i)
        files.push_back(sandbox.Write("bad" + std::to_string(i) + ".json", "{\"unclosed\": "));

    testing::internal::CaptureStdout();
    rm.FromJson(ResourceList(files));
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(RegisteredPaths(rm, kJson).size(), 20u);
    EXPECT_EQ(rm.FindByPath("bad1.json"), nullptr);
    EXPECT_NE(printed.find("Could not import \"bad1.json\""), std::string::npos) << printed;
    EXPECT_EQ(rm.LoaderThreadCount(), ResourceManager::kLoaderThreadCount);

    const auto more = sandbox.WriteJsonFiles("next", 10);
    rm.FromJson(ResourceList(more));
    EXPECT_EQ(RegisteredPaths(rm, kJson).size(), 30u) << "every loader still takes jobs";
}

TEST_F(ThreadedLoading, LoadsRunOnLoaderThreadsAndPostLoadsOnlyOnTheMainThread)
{
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    const auto files = sandbox.WriteJsonFiles("f", 32);
    rm.FromJson(ResourceList(files));

    int loads = 0;
    int postLoads = 0;
    // FromJson was called from this thread, so its id marks the main thread; a load recorded under
    // it would mean the batch had run without the loaders.
    for (const ImporterCall& call : importer->Calls())
    {
        if (call.what == "load")
        {
            ++loads;
            EXPECT_NE(call.thread, std::this_thread::get_id()) << call.path;
        }
        else
        {
            ++postLoads;
            EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.path;
        }
    }
    EXPECT_EQ(loads, 32);
    EXPECT_EQ(postLoads, 32);
}

TEST_F(ThreadedLoading, APostLoadAskedForOffTheMainThreadIsRefused)
{
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    rm.Load(sandbox.Write("a.json", "{}"));
    // Load post-loads a.json before it returns and leaves nothing pending, so a resource is put on
    // the importer's list by hand for the refused call to find.
    auto extra = std::make_shared<TResource<JsonDocument>>();
    extra->mFilePath.value = "extra.json";
    importer->AddPending(extra);

    BoxRecorder boxes;
    std::thread([this] { rm.PostLoadAll(); }).join();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].title, "ASSERT FAILED!");
    EXPECT_NE(boxes.Boxes()[0].text.find("Resource post-load off the main thread"), std::string::npos);
    EXPECT_EQ(importer->PendingCount(), 1u) << "nothing was post-loaded";
    rm.PostLoadAll();
    EXPECT_EQ(importer->PendingCount(), 0u);
}

// Switching the mode while a batch runs must not end the wait early: post-loads would then run
// while loaders still append to the pending lists.
TEST_F(ThreadedLoading, TheThreadingModeIsFixedForTheLengthOfABatch)
{
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    std::atomic<bool> switched{false};
    // This runs on loader threads. The exchange lets only the first load switch the mode, and the
    // pause keeps other loads unfinished at that moment: 40 files at 4 ms make 160 ms of work to
    // share out.
    importer->onLoad = [&](const std::string&)
    {
        if (!switched.exchange(true)) rm.SetMultithreading(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    const auto files = sandbox.WriteJsonFiles("slow", 40);
    rm.FromJson(ResourceList(files));

    EXPECT_EQ(RegisteredPaths(rm, kJson).size(), 40u);
    EXPECT_EQ(importer->PendingCount(), 0u);
    int postLoads = 0;
    for (const ImporterCall& call : importer->Calls())
        postLoads += call.what == "postload";
    EXPECT_EQ(postLoads, 40);
    EXPECT_FALSE(rm.UsesMultithreading());
}

TEST_F(ThreadedLoading, ConcurrentRegistrationsOfOnePathKeepTheFirst)
{
    sandbox.StartManager();
    constexpr int kThreads = 8;
    std::vector<ResourceManager::ResourcePtr> offered(kThreads);
    std::vector<ResourceManager::ResourcePtr> returned(kThreads);
    for (auto& resource : offered)
    {
        resource = std::make_shared<IResource>();
        resource->mFilePath.value = "same/path.json";
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                // The threads spin until all eight have arrived, so that the Register calls
                // overlap as much as possible instead of following the order of thread creation.
                ++ready;
                while (ready < kThreads)
                    std::this_thread::yield();
                // Each thread writes its own slot of a vector sized beforehand, so no lock is
                // needed.
                returned[i] = rm.Register("race", offered[i]);
            });
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(rm.FindTypeList("race").size(), 1u);
    // The losers get the winner's pointer back, so a caller has to go on with the returned
    // resource, not the one it offered.
    for (const auto& resource : returned)
        EXPECT_EQ(resource, rm.FindTypeList("race")[0]);
}

TEST_F(ThreadedLoading, APathListedManyTimesInABatchIsReadOnce)
{
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    const auto files = sandbox.WriteJsonFiles("dup", 3);
    std::vector<std::string> listed;
    for (int i = 0; i < 30; ++i)
        listed.push_back(files[i % 3]);
    rm.FromJson(ResourceList(listed));
    EXPECT_EQ(importer->loads, 3);
    EXPECT_EQ(RegisteredPaths(rm, kJson).size(), 3u);
}

TEST(ThreadedLoaderPool, StoppingFinishesTheQueuedJobsFirst)
{
    // Declared before the pool, so it is destroyed after it: the callback holds a reference to it.
    std::atomic<int> done{0};
    LoaderPool pool;
    ASSERT_TRUE(pool.Start(2,
                           [&](const LoaderPool::Job&)
                           {
                               std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               ++done;
                           }));
    // The jobs are empty since the callback ignores them. At 1 ms each, two threads need at least
    // 25 ms for 50, so Stop is normally called while jobs are still queued.
    pool.Enqueue(std::vector<LoaderPool::Job>(50));
    pool.Stop();
    EXPECT_EQ(done, 50);
    EXPECT_EQ(pool.ThreadCount(), 0);
    EXPECT_TRUE(pool.Idle());
}

TEST(ThreadedLoaderPool, ThrowingJobsLowerTheBusyCountAndLeaveTheThreadsRunning)
{
    std::atomic<int> done{0};
    std::atomic<int> calls{0};
    LoaderPool pool;
    ASSERT_TRUE(pool.Start(3,
                           [&](const LoaderPool::Job&)
                           {
                               // The post-increment hands out the numbers 0 to 59 once each over
                               // both batches, whichever thread asks. A third of them throw an
                               // exception, a third throw an int and 20 reach ++done.
                               const int n = calls++;
                               if (n % 3 == 0) throw std::runtime_error("decoder failed");
                               if (n % 3 == 1) throw 7; // not even a std::exception
                               ++done;
                           }));
    testing::internal::CaptureStdout();
    pool.Enqueue(std::vector<LoaderPool::Job>(30));
    // A throwing job that left the busy count raised would keep this loop from ever ending.
    while (!pool.Idle())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pool.Enqueue(std::vector<LoaderPool::Job>(30));
    pool.Stop();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 60);
    EXPECT_EQ(done, 20);
    EXPECT_NE(printed.find("failed: decoder failed"), std::string::npos);
}

TEST(ThreadedLoaderPool, AManagerDestroyedWithoutABatchJoinsItsThreads)
{
    ResourceSandbox sandbox;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(sandbox.StartManager().LoaderThreadCount(), ResourceManager::kLoaderThreadCount);
        ResourceManager::DestroyInstance();
    }
}

// Many scene switches over a pool of files: each scene names a random subset (with repeats) of
// good JSON files, broken JSON files and PNGs. A file the previous scene held is taken back from
// the keep-alive list, every other one is read: the importers' counts must say exactly that, and
// every path must be registered once with an id.
TEST(ThreadedStress, SceneSwitchesWithRepeatsAndTakeBacks)
{
    ResourceSandbox sandbox;
    ResourceManager& rm = *ResourceManager::Instance();
    CountingJson* json = BindCounting<CountingJson>(rm, "json");
    CountingSprite* sprites = BindCounting<CountingSprite>(rm, "png");
    sandbox.StartManager();

    std::vector<std::string> pool;
    std::set<std::string> bad;
    for (int i = 0; i < 40; ++i)
        pool.push_back(sandbox.Write("j" + std::to_string(i) + ".json", "[" + std::to_string(i) + "]"));
    for (int i = 0; i < 4; ++i)
        bad.insert(pool.emplace_back(sandbox.Write("bad" + std::to_string(i) + ".json", "[")));
    for (int i = 0; i < 8; ++i)
        pool.push_back(sandbox.WritePng("p" + std::to_string(i) + ".png", 8 + i, 5));

    // A fixed seed gives the same scenes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::set<std::string> held; // registered by the previous scene
    int expectedJson = 0;
    int expectedPng = 0;
    testing::internal::CaptureStdout();
    for (int round = 0; round < 60; ++round)
    {
        std::vector<std::string> listed;
        std::set<std::string> distinct;
        const int count = 5 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
        {
            listed.push_back(pool[random() % pool.size()]);
            distinct.insert(listed.back());
        }
        // A path counts once per scene however often it is listed. Broken files never enter held,
        // so they are expected to be read again in each scene that names them.
        for (const std::string& path : distinct)
            if (!held.count(path)) ++(ResourceExtension(path) == "png" ? expectedPng : expectedJson);

        // Order matters: Clear moves the old scene to the keep-alive list, FromJson takes back
        // what it names, and ReleaseKeepAlive drops the rest. A file used in rounds 1 and 3 but
        // not 2 is therefore read twice.
        rm.Clear();
        rm.FromJson(ResourceList(listed));
        rm.ReleaseKeepAlive();

        held.clear();
        for (const std::string& path : distinct)
        {
            const auto resource = rm.FindByPath(path);
            if (bad.count(path))
            {
                EXPECT_EQ(resource, nullptr) << path;
                continue;
            }
            ASSERT_NE(resource, nullptr) << path;
            EXPECT_NE(resource->GetId(), 0u);
            held.insert(path);
        }
        // Equal totals show that nothing beyond the listed good files is registered, such as a
        // duplicate or a leftover from the last scene.
        const auto registered =
            RegisteredPaths(rm, kJson).size() + RegisteredPaths(rm, "Kiv::Texture").size();
        EXPECT_EQ(registered, held.size()) << "round " << round;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(json->loads, expectedJson);
    EXPECT_EQ(sprites->loads, expectedPng);
}

} // namespace
