/*
 * Passes loaded resources from the loader threads to the main thread through one list under a
 * mutex.
 */
#include "engine/resources/IResourceImporter.hpp"

#include "engine/resources/IResource.hpp"

namespace Kiv
{

void IResourceImporter::AddPending(std::shared_ptr<IResource> resource)
{
    std::lock_guard lock(mPendingMutex);
    mPending.push_back(std::move(resource));
}

void IResourceImporter::RunPostLoad()
{
    ResourceList pending;
    {
        // Only the swap is locked, so loaders can go on appending while PostLoad runs; what they
        // add waits for the next round.
        std::lock_guard lock(mPendingMutex);
        pending.swap(mPending);
    }
    PostLoad(pending);
}

void IResourceImporter::DropPending()
{
    // Declared before the lock and so destroyed after it: the resources are released with the
    // mutex free.
    ResourceList dropped;
    std::lock_guard lock(mPendingMutex);
    dropped.swap(mPending);
}

std::size_t IResourceImporter::PendingCount() const
{
    std::lock_guard lock(mPendingMutex);
    return mPending.size();
}

} // namespace Kiv
