#pragma once
// The engine system that owns every file-backed resource: textures, shader stages, shader
// programs and JSON documents. It picks an importer by file extension, keeps the resources by
// type key and path with numeric ids, keeps bundles, carries resources across a scene switch in
// a keep-alive list, reads and writes resource lists, and decodes batches of files on its loader
// threads. Every GL call (uploads, compiles, links) runs on the main thread in PostLoadAll.
#include "engine/core/ISystem.hpp"
#include "engine/resources/IResource.hpp"
#include "engine/resources/IResourceImporter.hpp"
#include "engine/resources/LoaderPool.hpp"
#include "engine/resources/ResourceBundle.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kiv
{

class Texture;
class ShaderProgram;
class DecoderPixelFormats;

class ResourceManager : public TSystem<ResourceManager>
{
    KIV_TYPE(ResourceManager, ISystem, "Kiv::ResourceManager")
public:
    using ResourcePtr = std::shared_ptr<IResource>;
    using ResourceList = std::vector<ResourcePtr>;
    using BundlePtr = std::shared_ptr<IResourceBundle>;

    static constexpr int kLoaderThreadCount = 8;

    // Stops and joins the loader threads (queued jobs are finished first), then releases every
    // resource. Resources holding GL objects must go while the context exists: the engine calls
    // ReleaseGpuResources before it deletes the graphics context.
    ~ResourceManager() override;

    // Binds "vert", "frag", "png", "shader" and "json" and starts the eight loader threads.
    bool Initialize() override;
    // The same with another number of loader threads (tests and benchmarks only).
    bool InitializeWithLoaders(int loaderThreads);
    void Update() override {}

    // Binds an importer to an extension (compared byte for byte). False for an empty extension or
    // no importer; an extension already bound keeps its importer and the call still returns true.
    bool RegisterImporter(const std::string& extension, std::unique_ptr<IResourceImporter> importer);
    IResourceImporter* FindImporter(const std::string& extension) const;
    // The first importer, in ascending extension order, whose resources have this type key.
    IResourceImporter* FindImporterForType(const std::string& typeKey) const;

    // Loads one file now, on the calling thread (main). Empty when the file does not open, has no
    // importer or fails to import; such a path is remembered and not tried again until Clear.
    ResourcePtr Load(const std::string& path);
    // Loads each path in order; false at the first that yields nothing. Post-loads either way.
    bool LoadList(const std::vector<std::string>& paths);
    // Turns a resource description (its mFilePath set) into a registered resource: an already
    // registered one of that path, one taken back from the keep-alive list, or the description
    // itself once its importer has filled it. Outside a batch the importer's PostLoad runs at once.
    ResourcePtr Import(const ResourcePtr& resource);
    // Imports the whole list (on the loader threads unless multithreading is off; the mode is
    // fixed for the batch), waits until every job is done, then runs PostLoadAll. A path listed
    // twice is imported once.
    void BatchLoad(const ResourceList& resources);
    // Registers the resource under the type key unless one of the same path is registered, which is
    // returned instead. Gives the resource an id when it has none.
    ResourcePtr Register(const std::string& typeKey, const ResourcePtr& resource);
    // Every importer's PostLoad on what it loaded since, in extension order (main thread only).
    void PostLoadAll();

    ResourcePtr FindByTypeAndPath(const std::string& typeKey, const std::string& path) const;
    // The type key comes from the importer of the path's extension.
    ResourcePtr FindByPath(const std::string& path) const;
    ResourcePtr FindById(unsigned id) const;
    // A copy of the registered list of a type (empty when the type has none).
    ResourceList FindTypeList(const std::string& typeKey) const;

    template <class T> std::shared_ptr<TResource<T>> GetResource(const std::string& path) const
    {
        return std::dynamic_pointer_cast<TResource<T>>(FindByTypeAndPath(GetTypeName<T>(), path));
    }
    std::shared_ptr<TResource<Texture>> GetTexture(const std::string& path) const;
    std::shared_ptr<TResource<ShaderProgram>> GetShaderProgram(const std::string& path) const;

    // Fills a bundle (a plain one at "Resources/Bundles/" + name when none is given) with the
    // registered resources of the member paths and adds it. Empty when a member is not registered.
    BundlePtr CreateBundle(const std::string& typeKey, const std::string& name,
                           const std::vector<std::string>& memberPaths, BundlePtr bundle = nullptr);
    // The registered bundle with the same path, or this one, now registered. Builds nothing.
    BundlePtr AddBundle(const BundlePtr& bundle);
    BundlePtr FindBundle(const std::string& filePath) const;

    // Scene switch: moves every registered resource to the keep-alive list, drops the bundles,
    // restarts ids at 1 and forgets the paths that failed to load. Returns the number moved.
    std::size_t Clear();
    ResourcePtr TakeFromKeepAlive(const std::string& path);
    // Releases what the new scene did not take back.
    void ReleaseKeepAlive();
    std::size_t KeepAliveCount() const;

    // Writes the current resource-list form {"ResourceTypeMap", "ResourceBundles", "Version": 1}.
    json& ToJson(json& j) const;
    // Reads either resource-list form and loads what it names; bundle member ids are resolved
    // through the ids of this document. JSON errors propagate.
    void FromJson(const json& document);
    // Reads a resource-list file. False when it does not open, is null, or is not a readable list
    // (the reason is printed).
    bool LoadFromFile(const std::string& path);

    // Releases every resource, bundle, kept and pending resource now (main thread, no batch), so
    // textures and programs are deleted while the GL context still exists.
    void ReleaseGpuResources();

    void SetMultithreading(bool on) { mbUseMultithreading = on; }
    bool UsesMultithreading() const { return mbUseMultithreading; }
    bool IsBatchRunning() const { return mbBatchRunning; }
    int LoaderThreadCount() const { return mLoaders.ThreadCount(); }
    unsigned NextResourceId() const;
    // Seconds the last BatchLoad spent in its fixed sleeps (benchmarks subtract them).
    double LastBatchWaitSeconds() const { return mLastBatchWait; }

private:
    friend class TSystem<ResourceManager>;
    ResourceManager();

    // Sets the batch flag for the length of a batch, clearing it however the batch ends.
    class BatchScope;

    // An importer with its type key, asked for once when it is bound.
    struct Binding
    {
        std::unique_ptr<IResourceImporter> importer;
        std::string typeKey;
    };

    // The resources of one type key: in registration order, and by path for the look-ups (a scene
    // switch looks every listed file up several times).
    struct TypeTable
    {
        ResourceList ordered;
        std::unordered_map<std::string, ResourcePtr> byPath;
    };

    using PathMap = std::unordered_map<std::string, ResourcePtr>;
    // The resources a list names, by the ids it gives them.
    using ListedIds = std::unordered_map<unsigned, ResourcePtr>;

    const Binding* FindBinding(const std::string& path) const;
    ResourcePtr ImportJob(const ResourcePtr& resource, bool deferPostLoad);
    // The first steps of an import: the registered resource of the path, or the kept one, now
    // registered again. Null when the file must be read.
    ResourcePtr FindOrTakeBack(const std::string& path, const Binding& binding);
    void ReturnToKeepAlive(ResourcePtr resource);
    // Appends a map to the keep-alive list (the caller holds the keep-alive mutex).
    void KeepAll(PathMap resources);
    bool IsKnownFailure(const std::string& path) const;
    void RememberFailure(const std::string& path);
    void WaitForLoaders();
    void SleepMs(int ms);
    // One entry of a list: a file that is registered or kept alive is settled at once, any other
    // becomes a job of the batch.
    void ReadListedResource(const json& element, ResourceList& jobs, ListedIds& listed);
    void ReadBundle(const json& element, const ListedIds& listed);

    std::atomic<bool> mbUseMultithreading{true};
    unsigned mNextResourceID = 1;
    std::map<std::string, Binding> mImporters;
    std::map<std::string, TypeTable> mResources;
    std::vector<BundlePtr> mBundles;
    // Kept resources by path: one map per type and scene switch (Clear hands whole maps over),
    // oldest first, so a path kept twice is taken back in the order it was kept.
    std::vector<PathMap> mKeepAlive;
    std::size_t mKeepAliveCount = 0;
    mutable std::shared_mutex mResourcesLock;
    mutable std::mutex mKeepAliveMutex;

    mutable std::mutex mFailedMutex;
    std::set<std::string> mFailedPaths;

    std::atomic<bool> mbBatchRunning{false};
    double mLastBatchWait = 0.0;
    std::unique_ptr<DecoderPixelFormats> mDecoderFormats;
    LoaderPool mLoaders;
};

} // namespace Kiv
