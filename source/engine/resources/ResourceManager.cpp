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
    std::unordered_set<std::string> seen;
    for (const auto& resource : resources)
        if (resource && seen.insert(resource->GetFilePath()).second)
            jobs.push_back(resource);
    return jobs;
}

bool FileOpens(const std::string& path)
{
    std::FILE* file = std::fopen(NormalizePath(path).c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

const json& ArrayOrNull(const json& object, const char* key)
{
    const json& value = JsonRules::Member(object, key);
    return value.is_null() ? value : JsonRules::RequireArray(value);
}

std::string StringOrEmpty(const json& object, const char* key)
{
    const json& value = JsonRules::Member(object, key);
    return value.is_null() ? std::string() : JsonRules::ReadString(value);
}
} // namespace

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
    mLoaders.Stop();
    ReleaseGpuResources();
}

bool ResourceManager::Initialize()
{
    return InitializeWithLoaders(kLoaderThreadCount);
}

bool ResourceManager::InitializeWithLoaders(int loaderThreads)
{
    if (!RegisterImporter("vert", std::make_unique<ShaderImporter>()) ||
        !RegisterImporter("frag", std::make_unique<ShaderImporter>()))
        return false;
    if (!RegisterImporter("png", std::make_unique<SpriteImporter>()) ||
        !RegisterImporter("shader", std::make_unique<ShaderProgImporter>()) ||
        !RegisterImporter("json", std::make_unique<JsonImporter>()))
        return false;
    if (mLoaders.ThreadCount() > 0)
        return true;
    // SDL_image sets up its PNG decoder on first use without a lock: do it here, before any loader.
    IMG_Init(IMG_INIT_PNG);
    mDecoderFormats = std::make_unique<DecoderPixelFormats>();
    return mLoaders.Start(loaderThreads, [this](const ResourcePtr& job) { ImportJob(job, true); });
}

bool ResourceManager::RegisterImporter(const std::string& extension, std::unique_ptr<IResourceImporter> importer)
{
    if (extension.empty() || !importer)
        return false;
    auto [it, inserted] = mImporters.try_emplace(extension, std::move(importer));
    if (inserted)
        it->second->OnRegistered();
    return true;
}

IResourceImporter* ResourceManager::FindImporter(const std::string& extension) const
{
    auto it = mImporters.find(extension);
    return it == mImporters.end() ? nullptr : it->second.get();
}

IResourceImporter* ResourceManager::FindImporterForType(const std::string& typeKey) const
{
    for (const auto& [extension, importer] : mImporters)
        if (importer->GetResourceTypeName() == typeKey)
            return importer.get();
    return nullptr;
}

ResourceManager::ResourcePtr ResourceManager::Load(const std::string& path)
{
    if (IsKnownFailure(path))
        return {};
    if (!FileOpens(path))
    {
        std::printf("Could not open the resource file \"%s\"\n", path.c_str());
        RememberFailure(path);
        return {};
    }
    if (auto found = FindByPath(path))
        return found;
    IResourceImporter* importer = FindImporter(ResourceExtension(path));
    ResourcePtr resource = importer ? importer->CreateResource() : nullptr;
    if (!resource)
    {
        RememberFailure(path);
        return {};
    }
    resource->mFilePath.value = path;
    ResourcePtr imported = Import(resource);
    if (!imported)
        RememberFailure(path);
    return imported;
}

bool ResourceManager::LoadList(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        if (!Load(path))
        {
            PostLoadAll();
            return false;
        }
    }
    PostLoadAll();
    return true;
}

ResourceManager::ResourcePtr ResourceManager::Import(const ResourcePtr& resource)
{
    return ImportJob(resource, mbBatchRunning);
}

ResourceManager::ResourcePtr ResourceManager::ImportJob(const ResourcePtr& resource, bool deferPostLoad)
{
    if (!resource)
        return {};
    const std::string& path = resource->GetFilePath();
    IResourceImporter* importer = FindImporter(ResourceExtension(path));
    if (!importer)
        return {};
    const std::string typeKey = importer->GetResourceTypeName();
    if (auto found = FindByTypeAndPath(typeKey, path))
        return found;
    if (auto kept = TakeFromKeepAlive(path))
    {
        // It keeps its id and payload and is not post-loaded again.
        ResourcePtr registered = Register(typeKey, kept);
        if (registered != kept)
            ReturnToKeepAlive(kept); // released on the main thread, GL objects and all
        return registered;
    }
    try
    {
        importer->Load(resource);
    }
    catch (const std::exception& e)
    {
        std::printf("Could not import \"%s\": %s\n", path.c_str(), e.what());
        return {};
    }
    if (!resource->HasData())
        return {};
    ResourcePtr registered = Register(typeKey, resource);
    if (registered != resource)
        return registered; // a job for the same path registered first
    importer->AddPending(resource);
    if (!deferPostLoad)
        importer->RunPostLoad();
    return registered;
}

void ResourceManager::BatchLoad(const ResourceList& resources)
{
    mLastBatchWait = 0.0;
    BatchScope batch(mbBatchRunning);
    // The mode is read once: a batch that started on the loader threads waits for all of them.
    const bool threaded = mbUseMultithreading && mLoaders.ThreadCount() > 0;
    const ResourceList jobs = UniqueJobs(resources);
    if (threaded)
        mLoaders.Enqueue(jobs);
    else
        for (const auto& job : jobs)
            ImportJob(job, true);
    SleepMs(10);
    if (threaded)
        WaitForLoaders();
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
    mLastBatchWait += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ResourceManager::ResourcePtr ResourceManager::Register(const std::string& typeKey, const ResourcePtr& resource)
{
    std::unique_lock lock(mResourcesLock);
    ResourceList& list = mResources[typeKey];
    for (const auto& registered : list)
        if (registered->GetFilePath() == resource->GetFilePath())
            return registered;
    list.push_back(resource);
    unsigned& id = resource->mResourceID.value;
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
    if (!IsMainThread())
    {
        KIV_ASSERT(false, "Resource post-load off the main thread");
        return;
    }
    for (const auto& [extension, importer] : mImporters)
        importer->RunPostLoad();
}

ResourceManager::ResourcePtr ResourceManager::FindByTypeAndPath(const std::string& typeKey,
                                                                 const std::string& path) const
{
    std::shared_lock lock(mResourcesLock);
    auto it = mResources.find(typeKey);
    if (it == mResources.end())
        return {};
    for (const auto& resource : it->second)
        if (resource->GetFilePath() == path)
            return resource;
    return {};
}

ResourceManager::ResourcePtr ResourceManager::FindByPath(const std::string& path) const
{
    IResourceImporter* importer = FindImporter(ResourceExtension(path));
    return importer ? FindByTypeAndPath(importer->GetResourceTypeName(), path) : nullptr;
}

ResourceManager::ResourcePtr ResourceManager::FindById(unsigned id) const
{
    std::shared_lock lock(mResourcesLock);
    for (const auto& [typeKey, list] : mResources)
        for (const auto& resource : list)
            if (resource->GetId() == id)
                return resource;
    return {};
}

ResourceManager::ResourceList ResourceManager::FindTypeList(const std::string& typeKey) const
{
    std::shared_lock lock(mResourcesLock);
    auto it = mResources.find(typeKey);
    return it == mResources.end() ? ResourceList() : it->second;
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
    if (!bundle)
        bundle = std::make_shared<IResourceBundle>(typeKey, "Resources/Bundles/" + name, name);
    for (const std::string& path : memberPaths)
    {
        ResourcePtr member = FindByPath(path);
        if (!member)
            return {};
        bundle->mBundleResources.push_back(std::move(member));
    }
    return AddBundle(bundle);
}

ResourceManager::BundlePtr ResourceManager::AddBundle(const BundlePtr& bundle)
{
    if (!bundle)
        return {};
    if (BundlePtr registered = FindBundle(bundle->mFilePath.value))
        return registered;
    mBundles.push_back(bundle);
    return bundle;
}

ResourceManager::BundlePtr ResourceManager::FindBundle(const std::string& filePath) const
{
    for (const auto& bundle : mBundles)
        if (bundle->mFilePath.value == filePath)
            return bundle;
    return {};
}

std::size_t ResourceManager::Clear()
{
    std::list<ResourcePtr> moved;
    {
        std::unique_lock lock(mResourcesLock);
        for (auto& [typeKey, list] : mResources)
            moved.insert(moved.end(), list.begin(), list.end());
        mResources.clear();
        mNextResourceID = 1;
    }
    const std::size_t count = moved.size();
    {
        std::lock_guard lock(mKeepAliveMutex);
        mKeepAlive.splice(mKeepAlive.end(), moved);
    }
    mBundles.clear();
    std::lock_guard lock(mFailedMutex);
    mFailedPaths.clear();
    return count;
}

ResourceManager::ResourcePtr ResourceManager::TakeFromKeepAlive(const std::string& path)
{
    std::lock_guard lock(mKeepAliveMutex);
    for (auto it = mKeepAlive.begin(); it != mKeepAlive.end(); ++it)
    {
        if ((*it)->GetFilePath() == path)
        {
            ResourcePtr kept = std::move(*it);
            mKeepAlive.erase(it);
            return kept;
        }
    }
    return {};
}

void ResourceManager::ReturnToKeepAlive(ResourcePtr resource)
{
    std::lock_guard lock(mKeepAliveMutex);
    mKeepAlive.push_back(std::move(resource));
}

void ResourceManager::ReleaseKeepAlive()
{
    std::list<ResourcePtr> released;
    {
        std::lock_guard lock(mKeepAliveMutex);
        released.swap(mKeepAlive);
    }
    // The last references go here, outside the lock, on the calling (main) thread.
}

std::size_t ResourceManager::KeepAliveCount() const
{
    std::lock_guard lock(mKeepAliveMutex);
    return mKeepAlive.size();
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
        for (const auto& [typeKey, list] : mResources)
        {
            if (list.empty())
                continue;
            json resources = json::array();
            for (const auto& resource : list)
            {
                json entry;
                resource->mProps.ToJson(entry);
                resources.push_back(std::move(entry));
            }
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
    j["Version"] = 1;
    return j;
}

void ResourceManager::FromJson(const json& document)
{
    if (JsonRules::Member(document, "Version").is_null())
    {
        // The older form {"resources": [{"file": path}]}: each file loads (and post-loads) at once.
        for (const json& element : ArrayOrNull(document, "resources"))
            Load(JsonRules::ReadString(JsonRules::Member(element, "file")));
    }
    ResourceList jobs;
    std::unordered_map<unsigned, std::string> pathsById;
    for (const json& typeEntry : ArrayOrNull(document, "ResourceTypeMap"))
        for (const json& element : ArrayOrNull(typeEntry, "Resources"))
            jobs.push_back(ReadListedResource(element, pathsById));
    BatchLoad(jobs);
    for (const json& element : ArrayOrNull(document, "ResourceBundles"))
        ReadBundle(element, pathsById);
}

ResourceManager::ResourcePtr ResourceManager::ReadListedResource(
    const json& element, std::unordered_map<unsigned, std::string>& pathsById)
{
    IResourceImporter* importer = FindImporter(ResourceExtension(StringOrEmpty(element, "mFilePath")));
    ResourcePtr resource = importer ? importer->CreateResource() : nullptr;
    if (!resource)
        resource = std::make_shared<IResource>(); // no importer: dropped by the batch
    ReadPropMap(element, resource->mProps);
    if (resource->GetId() != 0)
        pathsById.try_emplace(resource->GetId(), resource->GetFilePath());
    return resource;
}

void ResourceManager::ReadBundle(const json& element, const std::unordered_map<unsigned, std::string>& pathsById)
{
    IResourceImporter* importer = FindImporterForType(StringOrEmpty(element, "mBundleType"));
    if (!importer)
        return;
    BundlePtr bundle = importer->CreateBundle();
    if (!bundle)
        bundle = std::make_shared<IResourceBundle>();
    // An id this document lists means the resource it lists under that id: a resource taken back
    // from the keep-alive list keeps its old id, which may now be another resource's.
    bundle->FromJson(element, [this, &pathsById](unsigned id) {
        auto it = pathsById.find(id);
        return it != pathsById.end() ? FindByPath(it->second) : FindById(id);
    });
    if (FindBundle(bundle->mFilePath.value))
        return;
    mBundles.push_back(bundle);
    // A program taken back from the keep-alive list is already registered: it is not linked again.
    if (!FindByTypeAndPath(bundle->mBundleType.value, bundle->mFilePath.value))
        bundle->Build();
}

bool ResourceManager::LoadFromFile(const std::string& path)
{
    const auto text = ReadTextFile(NormalizePath(path));
    if (!text)
        return false;
    try
    {
        const json document = json::parse(*text);
        if (document.is_null())
            return false;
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
    std::map<std::string, ResourceList> resources;
    {
        std::unique_lock lock(mResourcesLock);
        resources.swap(mResources);
    }
    ReleaseKeepAlive();
    std::vector<BundlePtr> bundles;
    bundles.swap(mBundles);
    // Whatever a post-load has not reached yet goes too.
    for (const auto& [extension, importer] : mImporters)
        importer->DropPending();
}

} // namespace Kiv
