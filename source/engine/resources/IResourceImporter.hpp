#pragma once
// Knows one kind of file: makes empty resources of its kind, fills their payload from the file
// (on a loader thread during a batch), and later does the main-thread GL work for what it loaded.
#include "engine/manager/IBase.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv
{

class IResource;
class IResourceBundle;

class IResourceImporter : public IBase
{
    KIV_TYPE(IResourceImporter, IBase, "Kiv::IResourceImporter")
public:
    using ResourceList = std::vector<std::shared_ptr<IResource>>;

    ~IResourceImporter() override = default;

    // Called once, when the importer is bound to an extension.
    virtual void OnRegistered() {}
    virtual std::shared_ptr<IResource> CreateResource() { return {}; }
    virtual std::shared_ptr<IResourceBundle> CreateBundle() { return {}; }
    // Fills the payload of the resource from its file path and returns it. May run on any loader
    // thread: touches only the resource and the decoder, never GL. Callers judge success by whether
    // the payload is set; an exception (a file that does not parse) is caught by the manager.
    virtual std::shared_ptr<IResource> Load(const std::shared_ptr<IResource>& resource) { return {}; }
    // Builds a resource out of registered ones (main thread).
    virtual std::shared_ptr<IResource> CreateFromResources(const ResourceList& members) { return {}; }
    // The type key of the resources this importer makes.
    virtual std::string GetResourceTypeName() const { return {}; }

    // Appends a loaded resource to the list PostLoad will work through (any thread).
    void AddPending(std::shared_ptr<IResource> resource);
    // Takes the pending list and runs PostLoad on it (main thread).
    void RunPostLoad();
    // Forgets the pending list without post-loading it (shutdown).
    void DropPending();
    std::size_t PendingCount() const;

protected:
    // The main-thread GL work for the resources loaded since the last call, in load order.
    virtual void PostLoad(const ResourceList& pending) {}

private:
    mutable std::mutex mPendingMutex;
    ResourceList mPending;
};

} // namespace Kiv
