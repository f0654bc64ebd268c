#pragma once
// The largest single allocation made while a piece of code runs, seen through the sanitizer's
// malloc hooks, for tests that a damaged file takes no more memory than an ordinary one. Only the
// AddressSanitizer builds have the hooks: elsewhere the answer is -1 and such a check is skipped.
#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_LARGEST_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIV_LARGEST_ALLOCATION_HOOKS 1
#endif

#if defined(KIV_LARGEST_ALLOCATION_HOOKS)
// The sanitizer runtimes have it; GCC's headers do not declare it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace KivTest
{

namespace detail
{
inline std::atomic<bool> gWatching{false};
inline std::atomic<std::size_t> gLargest{0};
inline void OnMalloc(const volatile void*, std::size_t size)
{
    if (!gWatching.load(std::memory_order_relaxed)) return;
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
}
inline void OnFree(const volatile void*) {}
} // namespace detail

// Runs work and returns the largest allocation made meanwhile (on any thread), or -1 without hooks.
template <class Work> long long LargestAllocationDuring(Work&& work)
{
#if defined(KIV_LARGEST_ALLOCATION_HOOKS)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(detail::OnMalloc, detail::OnFree) != 0;
    detail::gLargest = 0;
    detail::gWatching = installed;
    work();
    detail::gWatching = false;
    return installed ? static_cast<long long>(detail::gLargest.load()) : -1;
#else
    work();
    return -1;
#endif
}

} // namespace KivTest
