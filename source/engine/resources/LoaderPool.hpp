#pragma once
// The resource manager's loader threads: one FIFO job queue under a mutex and a condition
// variable, and a count of busy threads under its own mutex. A thread raises the busy count
// before it takes a job off the queue (both under the queue mutex), so a waiter that sees an
// empty queue and then a zero busy count knows every job has finished.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kiv
{

class IResource;

class LoaderPool
{
public:
    using Job = std::shared_ptr<IResource>;
    using Work = std::function<void(const Job&)>;

    LoaderPool() = default;
    // Stops and joins the threads (they finish the queued jobs first).
    ~LoaderPool();
    LoaderPool(const LoaderPool&) = delete;
    LoaderPool& operator=(const LoaderPool&) = delete;

    // Starts count threads that run work on each job. False when the pool already runs or a thread
    // cannot be started; the threads started by then are stopped and joined again.
    bool Start(int count, Work work);
    // Sets the stop flag under the queue mutex, wakes every thread and joins them all. Jobs still
    // queued are done first. The pool can be started again afterwards.
    void Stop();

    void Enqueue(const std::vector<Job>& jobs);
    // The queue is empty and no thread is busy. Takes the two mutexes one after the other.
    bool Idle() const;
    int ThreadCount() const { return static_cast<int>(mThreads.size()); }

private:
    // Lowers the busy count when a job's turn ends, however it ends.
    class BusyGuard
    {
    public:
        explicit BusyGuard(LoaderPool& pool) : mPool(pool) {}
        ~BusyGuard();
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        LoaderPool& mPool;
    };

    void Run();
    void RunJob(const Job& job) const;

    mutable std::mutex mQueueMutex;
    std::condition_variable mQueueCondition;
    std::deque<Job> mJobs;
    bool mbStop = false;

    mutable std::mutex mBusyMutex;
    int mBusy = 0;

    Work mWork;
    std::vector<std::thread> mThreads;
};

} // namespace Kiv
