/*
 * Replaces the global operator new and delete so that a test can count heap allocations while an
 * AllocationCount is running. The new forms go through Allocate, which adds to a shared tally when
 * the flag is on; the delete forms release with the matching std::free and are not counted. The
 * constructor clears the tally, and Stop ends counting but leaves the number readable.
 */
#include "CountingNew.hpp"

#include <cstdlib>
#include <new>
#include <vector>

namespace
{
bool sCounting = false;
std::size_t sAllocations = 0;

void* Allocate(std::size_t size) noexcept
{
    if (sCounting) ++sAllocations;
    // malloc(0) may return null, which operator new would report as out of memory.
    return std::malloc(size ? size : 1);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace KivTest
{

AllocationCount::AllocationCount()
{
    sAllocations = 0;
    sCounting = true;
}

AllocationCount::~AllocationCount()
{
    Stop();
}

std::size_t AllocationCount::Allocations() const
{
    return sAllocations;
}

void AllocationCount::Stop()
{
    sCounting = false;
}

bool CountingSeesAllocations()
{
    AllocationCount count;
    // The volatile keeps the optimiser from eliding the allocation.
    std::vector<int>* volatile probe = new std::vector<int>(3);
    delete probe;
    // The vector object and its buffer may both count, so the test is for at least one.
    return count.Allocations() >= 1;
}

} // namespace KivTest
