#pragma once
// Counts heap allocations for tests that require a loop to allocate nothing once warmed up.
//
// Linking this library replaces the global operator new and delete of the whole test program.
// The replacements allocate with malloc, so the sanitizers still see every block; only their
// check that a block goes back through the same family of new and delete is lost there.
#include <cstddef>

namespace KivTest
{

// Counts the allocations made while it lives (one counter at a time).
class AllocationCount
{
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::size_t Allocations() const;
    // Stops counting; Allocations() keeps the count so far.
    void Stop();

private:
    bool mStopped = false;
};

// True when the counter sees an allocation made through new (the library is linked and the
// optimiser did not elide the probe).
bool CountingSeesAllocations();

} // namespace KivTest
