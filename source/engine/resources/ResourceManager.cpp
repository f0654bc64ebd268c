/*
 * Turns paths into shared resources, one for each type key and path. An import looks in the
 * tables, then in the keep-alive list, and only then has the importer read the file, register the
 * result and queue its GL work. A batch runs such jobs on the loader threads or in place and does
 * the GL work once all are done. Clear moves the tables to the keep-alive list, from which later
 * loads take resources back unread. Tables, keep-alive list and failed paths have a lock each;
 * importers and bundles have none, so they must not change while loaders run.
 */
#include "engine/resources/ResourceManager.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/MessageBox.hpp"
#include "engine/core/Paths.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/Importers.hpp"

#include <SDL_image.h>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>
#include <unordered_set>

namespace Kiv
{
namespace
{
constexpr unsigned kLastId = std::numeric_limits<unsigned>::max();

// The id after this one; the counter stays at the largest id instead of wrapping to 0, which
// would mean "no id".
unsigned NextIdAfter(unsigned id)
{
    return id == kLastId ? kLastId : id + 1;
}

// The list with each path once, in first-seen order: two jobs for one file would read it twice.
ResourceManager::ResourceList UniqueJobs(const ResourceManager::ResourceList& resources)
{
    ResourceManager::ResourceList jobs;
    std::unordered_set<std::string_view> seen; // views of the paths the list's resources hold
    // Null entries are dropped. Paths are compared as spelled: "a.png", "./a.png", "a.png" gives
    // two jobs.
    for (const auto& resource : resources)
        if (resource && seen.insert(resource->GetFilePath()).second) jobs.push_back(resource);
    return jobs;
}

bool FileOpens(const std::string& path)
{
    // Tries the normalized path, the same form the importers read from.
    std::FILE* file = std::fopen(NormalizePath(path).c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

const json& ArrayOrNull(const json& object, const char* key)
{
    const json& value = JsonRules::Member(object, key);
    // Looping over a JSON null takes no steps, so callers can iterate the result without a check
    // of their own.
    return value.is_null() ? value : JsonRules::RequireArray(value);
}

std::string StringOrEmpty(const json& object, const char* key)
{
    const json& value = JsonRules::Member(object, key);
    return value.is_null() ? std::string() : JsonRules::ReadString(value);
}
} // namespace

// Keeps the batch flag up while a batch runs, which makes Import put off its GL work. The
// destructor lowers it when an exception leaves the batch early; after a call to End it merely
// lowers it again.
class ResourceManager::BatchScope
{
public:
    explicit BatchScope(std::atomic<bool>& flag) : mFlag(flag) { mFlag = true; }
    ~BatchScope() { End(); }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
    void End() { mFlag = false; }

private:
    std::atomic<bool>& mFlag;
};

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
    // The loaders finish their queued jobs before they are joined, and those jobs use the tables
    // and importers, so nothing may be released before this.
    mLoaders.Stop();
    ReleaseGpuResources();
}

bool ResourceManager::Initialize()
{
    return InitializeWithLoaders(kLoaderThreadCount);
}

bool ResourceManager::InitializeWithLoaders(int loaderThreads)
{
    // Each extension gets its own importer object and so its own pending list, even the two shader
    // kinds.
    if (!RegisterImporter("vert", std::make_unique<ShaderImporter>()) ||
        !RegisterImporter("frag", std::make_unique<ShaderImporter>()))
        return false;
    if (!RegisterImporter("png", std::make_unique<SpriteImporter>()) ||
        !RegisterImporter("shader", std::make_unique<ShaderProgImporter>()) ||
        !RegisterImporter("json", std::make_unique<JsonImporter>()))
        return false;
    // A repeated call comes this far because bound extensions count as success; with the threads
    // already running there is nothing more to start.
    if (mLoaders.ThreadCount() > 0) return true;
    // SDL_image sets up its PNG decoder on first use without a lock: do it here, before any loader.
    IMG_Init(IMG_INIT_PNG);
    mDecoderFormats = std::make_unique<DecoderPixelFormats>();
    // Loader jobs pass true whatever the batch flag says: GL work must stay queued for the main
    // thread.
    return mLoaders.Start(loaderThreads, [this](const ResourcePtr& job) { ImportJob(job, true); });
}

bool ResourceManager::RegisterImporter(const std::string& extension,
                                       std::unique_ptr<IResourceImporter> importer)
{
    // With the empty extension refused, a path without a dot can never match an importer.
    if (extension.empty() || !importer) return false;
    if (mImporters.count(extension)) return true; // the first binding stays; the offered importer is dropped
    // Asked for before the importer is moved into the binding, as the pointer is null afterwards.
    std::string typeKey = importer->GetResourceTypeName();
    Binding& binding = mImporters[extension] = Binding{std::move(importer), std::move(typeKey)};
    binding.importer->OnRegistered();
    return true;
}

IResourceImporter* ResourceManager::FindImporter(const std::string& extension) const
{
    auto it = mImporters.find(extension);
    return it == mImporters.end() ? nullptr : it->second.importer.get();
}

const ResourceManager::Binding* ResourceManager::FindBinding(const std::string& path) const
{
    auto it = mImporters.find(ResourceExtension(path));
    return it == mImporters.end() ? nullptr : &it->second;
}

IResourceImporter* ResourceManager::FindImporterForType(const std::string& typeKey) const
{
    // Several extensions may share a type key. "vert" and "frag" do, and the first in extension
    // order, "frag", is the one returned.
    for (const auto& [extension, binding] : mImporters)
        if (binding.typeKey == typeKey) return binding.importer.get();
    return nullptr;
}

ResourceManager::ResourcePtr ResourceManager::Load(const std::string& path)
{
    // A path that failed once is refused without touching the disk until Clear forgets the
    // failures.
    if (IsKnownFailure(path)) return {};
    // This comes before the look-up, so a path with no file behind it, such as a program's made-up
    // path, fails here even when it is registered; FindByPath finds those.
    if (!FileOpens(path))
    {
        std::printf("Could not open the resource file \"%s\"\n", path.c_str());
        RememberFailure(path);
        return {};
    }
    if (auto found = FindByPath(path)) return found;
    IResourceImporter* importer = FindImporter(ResourceExtension(path));
    ResourcePtr resource = importer ? importer->CreateResource() : nullptr;
    if (!resource)
    {
        RememberFailure(path);
        return {};
    }
    resource->mFilePath.value = path;
    ResourcePtr imported = Import(resource);
    if (!imported) RememberFailure(path);
    return imported;
}

bool ResourceManager::LoadList(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        if (!Load(path))
        {
            // The paths loaded before this one stay registered, so GL work still queued for them
            // is done before giving up.
            PostLoadAll();
            return false;
        }
    }
    PostLoadAll();
    return true;
}

ResourceManager::ResourcePtr ResourceManager::Import(const ResourcePtr& resource)
{
    // Outside a batch the GL work runs at once, so the caller gets a finished resource and must be
    // on the main thread. During a batch it waits for PostLoadAll.
    return ImportJob(resource, mbBatchRunning);
}

ResourceManager::ResourcePtr ResourceManager::FindOrTakeBack(const std::string& path, const Binding& binding)
{
    const std::string& typeKey = binding.typeKey;
    // No lock is held from this look-up to Register, so another thread may register the path in
    // between. Its resource then wins, and the kept one goes back to the keep-alive list.
    if (auto found = FindByTypeAndPath(typeKey, path)) return found;
    ResourcePtr kept = TakeFromKeepAlive(path);
    if (!kept) return {};
    // It keeps its id and payload and is not post-loaded again.
    ResourcePtr registered = Register(typeKey, kept);
    if (registered != kept) ReturnToKeepAlive(kept); // released on the main thread, GL objects and all
    return registered;
}

ResourceManager::ResourcePtr ResourceManager::ImportJob(const ResourcePtr& resource, bool deferPostLoad)
{
    const Binding* binding = resource ? FindBinding(resource->GetFilePath()) : nullptr;
    if (!binding) return {};
    const std::string& path = resource->GetFilePath();
    // Callers must go on with the returned pointer: it can be another resource than the one passed
    // in, which is then left unread.
    if (ResourcePtr ready = FindOrTakeBack(path, *binding)) return ready;
    IResourceImporter* importer = binding->importer.get();
    try
    {
        // No lock is held during the file work, so loaders decode side by side. Two of them may
        // read the same path; Register settles which result stays.
        importer->Load(resource);
    }
    catch (const std::exception& e)
    {
        std::printf("Could not import \"%s\": %s\n", path.c_str(), e.what());
        return {};
    }
    if (!resource->HasData()) return {};
    ResourcePtr registered = Register(binding->typeKey, resource);
    if (registered != resource) return registered; // a job for the same path registered first
    // Queued first because RunPostLoad works only through the pending list. It takes the whole
    // list, so anything else waiting in this importer is finished too.
    importer->AddPending(resource);
    if (!deferPostLoad) importer->RunPostLoad();
    return registered;
}

void ResourceManager::BatchLoad(const ResourceList& resources)
{
    mLastBatchWait = 0.0;
    BatchScope batch(mbBatchRunning);
    // The mode is read once: a batch that started on the loader threads waits for all of them.
    const bool threaded = mbUseMultithreading && mLoaders.ThreadCount() > 0;
    // Must come before the split into modes, since both rely on a list without null entries.
    ResourceList jobs = UniqueJobs(resources);
    if (threaded)
    {
        // Files that are registered or kept alive need no reading: settling them here, before the
        // loaders start, spares the loaders eight-way contention over the tables for no work.
        std::erase_if(jobs,
                      [this](const ResourcePtr& job)
                      {
                          // Jobs without an importer are erased too, as no loader could do
                          // anything with them.
                          const Binding* binding = FindBinding(job->GetFilePath());
                          return !binding || FindOrTakeBack(job->GetFilePath(), *binding);
                      });
        if (!jobs.empty()) mLoaders.Enqueue(jobs);
    }
    else
        for (const auto& job : jobs)
            ImportJob(job, true);
    SleepMs(10);
    // Once the pool is idle, each job has registered and queued its result or failed, so the
    // post-load below misses none.
    if (threaded) WaitForLoaders();
    // Lowered before the post-load, so an Import made from here on does its GL work at once again.
    batch.End();
    PostLoadAll();
}

void ResourceManager::WaitForLoaders()
{
    while (!mLoaders.Idle())
        SleepMs(5);
}

void ResourceManager::SleepMs(int ms)
{
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Adds the measured time, as a sleep may last longer than asked. A threaded batch that finds
    // the loaders busy twice sleeps 10 + 5 + 5 ms, so the sum is at least 0.02 seconds.
    mLastBatchWait += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ResourceManager::ResourcePtr ResourceManager::Register(const std::string& typeKey,
                                                       const ResourcePtr& resource)
{
    // The exclusive lock covers both the path check and the insertion. Of two threads with the
    // same path, the second gets the resource of the first.
    std::unique_lock lock(mResourcesLock);
    TypeTable& table = mResources[typeKey];
    auto [it, inserted] = table.byPath.try_emplace(resource->GetFilePath(), resource);
    if (!inserted) return it->second;
    // byPath serves the look-ups and ordered keeps the registration order for saving, so the two
    // have to be filled together.
    table.ordered.push_back(resource);
    unsigned& id = resource->mResourceID.value;
    // A resource without an id takes the counter's value; one that brings an id keeps it and may
    // push the counter on. With the counter at 5, id 9 stays and the next new resource gets 10,
    // while id 3 stays and leaves the counter at 5.
    if (id == 0)
    {
        id = mNextResourceID;
        mNextResourceID = NextIdAfter(mNextResourceID);
    }
    else if (id >= mNextResourceID)
    {
        mNextResourceID = NextIdAfter(id);
    }
    return resource;
}

void ResourceManager::PostLoadAll()
{
    // Returning here leaves the pending lists as they are, so a later call on the main thread
    // still finds the work.
    if (!IsMainThread())
    {
        KIV_ASSERT(false, "Resource post-load off the main thread");
        return;
    }
    for (const auto& [extension, binding] : mImporters)
        binding.importer->RunPostLoad();
}

ResourceManager::ResourcePtr ResourceManager::FindByTypeAndPath(const std::string& typeKey,
                                                                const std::string& path) const
{
    // Shared, so loaders can look up side by side; Register, Clear and ReleaseGpuResources take
    // this lock exclusively.
    std::shared_lock lock(mResourcesLock);
    auto table = mResources.find(typeKey);
    if (table == mResources.end()) return {};
    auto it = table->second.byPath.find(path);
    return it == table->second.byPath.end() ? nullptr : it->second;
}

ResourceManager::ResourcePtr ResourceManager::FindByPath(const std::string& path) const
{
    // The extension picks the importer and with it the type table. A resource filed under another
    // type key is not found this way.
    const Binding* binding = FindBinding(path);
    return binding ? FindByTypeAndPath(binding->typeKey, path) : nullptr;
}

ResourceManager::ResourcePtr ResourceManager::FindById(unsigned id) const
{
    std::shared_lock lock(mResourcesLock);
    // Ids have no index, so this walks the tables. If two resources carry the same id, the first
    // by type key and then by registration order is returned.
    for (const auto& [typeKey, table] : mResources)
        for (const auto& resource : table.ordered)
            if (resource->GetId() == id) return resource;
    return {};
}

ResourceManager::ResourceList ResourceManager::FindTypeList(const std::string& typeKey) const
{
    std::shared_lock lock(mResourcesLock);
    auto it = mResources.find(typeKey);
    // Returns a copy made under the lock, so the caller can walk it while other threads register.
    return it == mResources.end() ? ResourceList() : it->second.ordered;
}

std::shared_ptr<TResource<Texture>> ResourceManager::GetTexture(const std::string& path) const
{
    return GetResource<Texture>(path);
}

std::shared_ptr<TResource<ShaderProgram>> ResourceManager::GetShaderProgram(const std::string& path) const
{
    return GetResource<ShaderProgram>(path);
}

unsigned ResourceManager::NextResourceId() const
{
    std::shared_lock lock(mResourcesLock);
    return mNextResourceID;
}

ResourceManager::BundlePtr ResourceManager::CreateBundle(const std::string& typeKey, const std::string& name,
                                                         const std::vector<std::string>& memberPaths,
                                                         BundlePtr bundle)
{
    // Only a bundle made here gets this path: the name "ui" becomes "Resources/Bundles/ui". A
    // bundle passed in keeps its own.
    if (!bundle) bundle = std::make_shared<IResourceBundle>(typeKey, "Resources/Bundles/" + name, name);
    for (const std::string& path : memberPaths)
    {
        ResourcePtr member = FindByPath(path);
        // One unregistered member gives up the whole bundle before it is added. A bundle passed in
        // keeps the members pushed so far.
        if (!member) return {};
        bundle->mBundleResources.push_back(std::move(member));
    }
    return AddBundle(bundle);
}

ResourceManager::BundlePtr ResourceManager::AddBundle(const BundlePtr& bundle)
{
    if (!bundle) return {};
    // The first bundle under a path stays, so callers have to use the returned one.
    if (BundlePtr registered = FindBundle(bundle->mFilePath.value)) return registered;
    mBundles.push_back(bundle);
    return bundle;
}

ResourceManager::BundlePtr ResourceManager::FindBundle(const std::string& filePath) const
{
    for (const auto& bundle : mBundles)
        if (bundle->mFilePath.value == filePath) return bundle;
    return {};
}

std::size_t ResourceManager::Clear()
{
    std::map<std::string, TypeTable> moved;
    {
        std::unique_lock lock(mResourcesLock);
        moved.swap(mResources);
        // Numbering starts over while kept resources hold on to their ids, so one taken back later
        // can share its id with a newer resource.
        mNextResourceID = 1;
    }
    std::size_t count = 0;
    {
        std::lock_guard lock(mKeepAliveMutex);
        for (auto& [typeKey, table] : moved)
        {
            // Counted before the next line moves the map away.
            count += table.byPath.size();
            KeepAll(std::move(table.byPath));
        }
        // The count stands for the resources in all kept maps together, so whatever adds or takes
        // one must adjust it under this mutex.
        mKeepAliveCount += count;
    }
    mBundles.clear();
    std::lock_guard lock(mFailedMutex);
    // Gives paths that failed before another try, for instance when the file has appeared since.
    mFailedPaths.clear();
    return count;
}

ResourceManager::ResourcePtr ResourceManager::TakeFromKeepAlive(const std::string& path)
{
    std::lock_guard lock(mKeepAliveMutex);
    // The path alone decides, and the oldest map wins when a path was kept more than once. A map
    // emptied this way stays in the list until ReleaseKeepAlive.
    for (PathMap& kept : mKeepAlive)
    {
        auto it = kept.find(path);
        if (it == kept.end()) continue;
        ResourcePtr resource = std::move(it->second);
        kept.erase(it);
        --mKeepAliveCount;
        return resource;
    }
    return {};
}

void ResourceManager::KeepAll(PathMap resources)
{
    if (!resources.empty()) mKeepAlive.push_back(std::move(resources));
}

void ResourceManager::ReturnToKeepAlive(ResourcePtr resource)
{
    std::lock_guard lock(mKeepAliveMutex);
    // A map of its own, so that a resource already kept under the same path does not stand in the
    // way.
    PathMap single;
    single.emplace(resource->GetFilePath(), std::move(resource));
    KeepAll(std::move(single));
    ++mKeepAliveCount;
}

void ResourceManager::ReleaseKeepAlive()
{
    std::vector<PathMap> released;
    {
        std::lock_guard lock(mKeepAliveMutex);
        released.swap(mKeepAlive);
        mKeepAliveCount = 0;
    }
    // The last references go here, outside the lock, on the calling (main) thread.
}

std::size_t ResourceManager::KeepAliveCount() const
{
    std::lock_guard lock(mKeepAliveMutex);
    return mKeepAliveCount;
}

bool ResourceManager::IsKnownFailure(const std::string& path) const
{
    std::lock_guard lock(mFailedMutex);
    return mFailedPaths.count(path) != 0;
}

void ResourceManager::RememberFailure(const std::string& path)
{
    std::lock_guard lock(mFailedMutex);
    mFailedPaths.insert(path);
}

json& ResourceManager::ToJson(json& j) const
{
    JsonRules::MakeObject(j);
    json typeMap; // null when nothing is registered
    {
        std::shared_lock lock(mResourcesLock);
        for (const auto& [typeKey, table] : mResources)
        {
            if (table.ordered.empty()) continue;
            json resources = json::array();
            // Registration order is saved, and the reader makes its jobs in that same order.
            for (const auto& resource : table.ordered)
            {
                json entry;
                resource->mProps.ToJson(entry);
                resources.push_back(std::move(entry));
            }
            // The first push_back turns the null into an array.
            typeMap.push_back({{"Type", typeKey}, {"Resources", std::move(resources)}});
        }
    }
    json bundles = json::array();
    for (const auto& bundle : mBundles)
    {
        json entry;
        bundle->ToJson(entry);
        bundles.push_back(std::move(entry));
    }
    j["ResourceTypeMap"] = std::move(typeMap);
    j["ResourceBundles"] = std::move(bundles);
    // The reader checks only that this key is there, not its value.
    j["Version"] = 1;
    return j;
}

void ResourceManager::FromJson(const json& document)
{
    // The steps below run for this form too; the keys it lacks give loops without a step.
    if (JsonRules::Member(document, "Version").is_null())
    {
        // The older form {"resources": [{"file": path}]}: each file loads (and post-loads) at once.
        for (const json& element : ArrayOrNull(document, "resources"))
            Load(JsonRules::ReadString(JsonRules::Member(element, "file")));
    }
    ResourceList jobs;
    ListedIds listed;
    for (const json& typeEntry : ArrayOrNull(document, "ResourceTypeMap"))
        for (const json& element : ArrayOrNull(typeEntry, "Resources"))
            ReadListedResource(element, jobs, listed);
    // Bundles are read only after this, because their members are looked up in the tables the
    // batch fills.
    BatchLoad(jobs);
    for (const json& element : ArrayOrNull(document, "ResourceBundles"))
        ReadBundle(element, listed);
}

void ResourceManager::ReadListedResource(const json& element, ResourceList& jobs, ListedIds& listed)
{
    const std::string path = StringOrEmpty(element, "mFilePath");
    const Binding* binding = FindBinding(path);
    // A resource at hand keeps its own id, and the document's id is only noted in listed. If the
    // document says 4 and the resource has 9, listed leads from 4 to it and the 9 stays.
    if (ResourcePtr ready = binding ? FindOrTakeBack(path, *binding) : nullptr)
    {
        const json& id = JsonRules::Member(element, "mResourceID");
        if (!id.is_null() && JsonRules::ReadUnsigned(id) != 0)
            listed.try_emplace(JsonRules::ReadUnsigned(id), std::move(ready));
        return;
    }
    ResourcePtr resource = binding ? binding->importer->CreateResource() : nullptr;
    if (!resource) resource = std::make_shared<IResource>(); // no importer: dropped by the batch
    ReadPropMap(element, resource->mProps);
    // A repeated id keeps its first resource. Another resource may end up registered for this
    // path, so ReadBundle uses the entry only for its path and looks that up again.
    if (resource->GetId() != 0) listed.try_emplace(resource->GetId(), resource);
    jobs.push_back(std::move(resource));
}

void ResourceManager::ReadBundle(const json& element, const ListedIds& listed)
{
    IResourceImporter* importer = FindImporterForType(StringOrEmpty(element, "mBundleType"));
    if (!importer) return;
    BundlePtr bundle = importer->CreateBundle();
    // An importer without a bundle kind of its own gets a plain bundle, which is kept in the list
    // but whose Build makes nothing.
    if (!bundle) bundle = std::make_shared<IResourceBundle>();
    // An id this document lists means the resource it lists under that id: a resource taken back
    // from the keep-alive list keeps its old id, which may now be another resource's.
    bundle->FromJson(element,
                     [this, &listed](unsigned id)
                     {
                         auto it = listed.find(id);
                         return it != listed.end() ? FindByPath(it->second->GetFilePath()) : FindById(id);
                     });
    if (FindBundle(bundle->mFilePath.value)) return;
    // Added before the build, so the bundle stays listed even when no resource comes of it.
    mBundles.push_back(bundle);
    // A program the batch took back from the keep-alive list is already registered, and one the
    // list did not name is taken back here: neither is linked again.
    const std::string& type = bundle->mBundleType.value;
    const std::string& path = bundle->mFilePath.value;
    if (FindByTypeAndPath(type, path)) return;
    if (ResourcePtr kept = TakeFromKeepAlive(path))
        Register(type, kept);
    else
        bundle->Build();
}

bool ResourceManager::LoadFromFile(const std::string& path)
{
    const auto text = ReadTextFile(NormalizePath(path));
    if (!text) return false;
    try
    {
        const json document = json::parse(*text);
        // A file that holds just null parses but counts as a failure.
        if (document.is_null()) return false;
        // Inside the try as well: if an entry makes this throw halfway, whatever was registered by
        // then stays.
        FromJson(document);
    }
    catch (const json::exception& e)
    {
        std::printf("The resource list \"%s\" could not be read: %s\n", path.c_str(), e.what());
        return false;
    }
    return true;
}

void ResourceManager::ReleaseGpuResources()
{
    // Unlike Clear, this keeps no resource for later, and it leaves the next id and the failed
    // paths as they are. The local holds the tables until the function ends, so the resources are
    // released with the lock free.
    std::map<std::string, TypeTable> resources;
    {
        std::unique_lock lock(mResourcesLock);
        resources.swap(mResources);
    }
    ReleaseKeepAlive();
    std::vector<BundlePtr> bundles;
    bundles.swap(mBundles);
    // Whatever a post-load has not reached yet goes too.
    for (const auto& [extension, binding] : mImporters)
        binding.importer->DropPending();
}

} // namespace Kiv
