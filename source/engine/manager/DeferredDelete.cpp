/*
 * Counts nested scopes and queues deletions until the count returns to zero: with two scopes open,
 * closing the inner gives 1 and frees nothing, closing the outer gives 0 and flushes.
 */
#include "engine/manager/DeferredDelete.hpp"

#include <utility>
#include <vector>

namespace Kiv
{
namespace
{
struct Grave
{
    void* pointer;
    void (*deleter)(void*);
};

int gDepth = 0;

std::vector<Grave>& Graves()
{
    static std::vector<Grave> graves;
    return graves;
}
} // namespace

DeletionScope::DeletionScope()
{
    ++gDepth;
}

DeletionScope::~DeletionScope()
{
    if (--gDepth == 0) Flush();
}

bool DeletionScope::Active()
{
    return gDepth > 0;
}

void DeletionScope::Flush()
{
    // A destructor may destroy more things; keep going until nothing is left.
    while (!Graves().empty())
    {
        // The batch is detached first, so entries pushed by a destructor cannot invalidate the
        // loop.
        std::vector<Grave> batch;
        batch.swap(Graves());
        for (const Grave& grave : batch)
            grave.deleter(grave.pointer);
    }
}

void Detail::Defer(void* pointer, void (*deleter)(void*))
{
    Graves().push_back({pointer, deleter});
}

} // namespace Kiv
