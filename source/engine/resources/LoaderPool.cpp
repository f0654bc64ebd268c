#include "engine/resources/LoaderPool.hpp"

#include "engine/resources/IResource.hpp"

#include <SDL_thread.h>
#include <cstdio>
#include <exception>

namespace Kiv
{

LoaderPool::~LoaderPool()
{
    Stop();
}

LoaderPool::BusyGuard::~BusyGuard()
{
    std::lock_guard busy(mPool.mBusyMutex);
    --mPool.mBusy;
}

bool LoaderPool::Start(int count, Work work)
{
    if (!mThreads.empty()) return false;
    {
        std::lock_guard lock(mQueueMutex);
        mbStop = false;
    }
    mWork = std::move(work);
    try
    {
        for (int i = 0; i < count; ++i)
            mThreads.emplace_back(&LoaderPool::Run, this);
    }
    catch (const std::exception& e)
    {
        std::printf("Could not start the resource loader threads: %s\n", e.what());
        Stop();
        return false;
    }
    return true;
}

void LoaderPool::Stop()
{
    {
        std::lock_guard lock(mQueueMutex);
        mbStop = true;
    }
    mQueueCondition.notify_all();
    for (std::thread& thread : mThreads)
        if (thread.joinable()) thread.join();
    mThreads.clear();
}

void LoaderPool::Enqueue(const std::vector<Job>& jobs)
{
    {
        std::lock_guard lock(mQueueMutex);
        mJobs.insert(mJobs.end(), jobs.begin(), jobs.end());
    }
    mQueueCondition.notify_all();
}

bool LoaderPool::Idle() const
{
    {
        std::lock_guard lock(mQueueMutex);
        if (!mJobs.empty()) return false;
    }
    std::lock_guard busy(mBusyMutex);
    return mBusy == 0;
}

void LoaderPool::Run()
{
    for (;;)
    {
        std::unique_lock lock(mQueueMutex);
        mQueueCondition.wait(lock, [this] { return !mJobs.empty() || mbStop; });
        if (mJobs.empty())
        {
            // SDL keeps per-thread error text for threads it did not start (a decoder that failed
            // set one); it is freed only on request.
            lock.unlock();
            SDL_TLSCleanup();
            return; // stopping, and nothing is left to do
        }
        {
            std::lock_guard busy(mBusyMutex);
            ++mBusy;
        }
        BusyGuard guard(*this);
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        lock.unlock();
        RunJob(job);
        // The job is released before the guard lowers the busy count: once the pool is idle, no
        // loader thread holds a resource any more.
    }
}

void LoaderPool::RunJob(const Job& job) const
{
    const char* path = job ? job->GetFilePath().c_str() : "";
    try
    {
        mWork(job);
    }
    catch (const std::exception& e)
    {
        std::printf("Loading \"%s\" failed: %s\n", path, e.what());
    }
    catch (...)
    {
        std::printf("Loading \"%s\" failed\n", path);
    }
}

} // namespace Kiv
