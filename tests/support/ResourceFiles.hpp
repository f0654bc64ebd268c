#pragma once
// Shared set-up of the resource tests and benchmarks: files (text, PNG) written for the
// resource manager to load, builders of resource-list documents, a temporary working folder with
// a manager started in it, and importers that count what reaches them. Failures to write a file
// throw, so a test fails and a benchmark stops instead of measuring nothing.
#include "engine/resources/Importers.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "support/TestSupport.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KivTest
{

// The byte of channel c of pixel (x, y) in the test images.
unsigned char PixelAt(int x, int y, int c);

// Writes a text file, making its folders.
void WriteTextFile(const std::filesystem::path& path, const std::string& text);
// A PNG of the given size and channel count (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA) whose pixels
// follow PixelAt, making its folders.
void WritePngFile(const std::filesystem::path& path, int width, int height, int channels = 4);

// A temporary working folder; the resource manager is destroyed before the folder goes.
class ResourceSandbox
{
public:
    ResourceSandbox();
    ~ResourceSandbox();
    ResourceSandbox(const ResourceSandbox&) = delete;
    ResourceSandbox& operator=(const ResourceSandbox&) = delete;

    // The manager with its importers and the given number of loader threads (throws when it does not
    // start).
    Kiv::ResourceManager& StartManager(int loaderThreads = Kiv::ResourceManager::kLoaderThreadCount);

    // Write a file relative to the working folder and return the relative path.
    std::string Write(const std::string& path, const std::string& text) const;
    std::string WritePng(const std::string& path, int width, int height, int channels = 4) const;
    // count small JSON documents named stem + i + ".json".
    std::vector<std::string> WriteJsonFiles(const std::string& stem, int count) const;

    const std::filesystem::path& Folder() const { return mFolder.Path(); }

private:
    TempFolder mFolder;
    ScopedWorkingFolder mWorkingFolder;
};

// A current-form resource list naming the paths (with the ids given, 0 when none).
Kiv::json ResourceList(const std::vector<std::string>& paths, const std::vector<unsigned>& ids = {});
// The older form {"resources": [{"file": path}]}.
Kiv::json OlderResourceList(const std::vector<std::string>& paths);

// One importer call as a counting importer saw it.
struct ImporterCall
{
    std::string what; // "load" or "postload"
    std::string path;
    std::thread::id thread;
};

// An importer of the engine's kind Base that counts and records its loads and post-loads.
template <class Base> class CountingImporter : public Base
{
public:
    std::shared_ptr<Kiv::IResource> Load(const std::shared_ptr<Kiv::IResource>& resource) override
    {
        ++loads;
        Record("load", resource->GetFilePath());
        if (onLoad) onLoad(resource->GetFilePath());
        return Base::Load(resource);
    }

    std::vector<ImporterCall> Calls() const
    {
        std::lock_guard lock(mCallsMutex);
        return mCalls;
    }

    std::atomic<int> loads{0};
    // Runs inside Load, before the file is read (on whichever thread loads).
    std::function<void(const std::string& path)> onLoad;

protected:
    void PostLoad(const Kiv::IResourceImporter::ResourceList& pending) override
    {
        for (const auto& resource : pending)
            Record("postload", resource->GetFilePath());
        Base::PostLoad(pending);
    }

private:
    void Record(const char* what, const std::string& path)
    {
        std::lock_guard lock(mCallsMutex);
        mCalls.push_back({what, path, std::this_thread::get_id()});
    }

    mutable std::mutex mCallsMutex;
    std::vector<ImporterCall> mCalls;
};

using CountingJson = CountingImporter<Kiv::JsonImporter>;
using CountingSprite = CountingImporter<Kiv::SpriteImporter>;

// Binds a counting importer to an extension before the manager binds its own (the first binding
// wins) and returns it.
template <class Importer> Importer* BindCounting(Kiv::ResourceManager& manager, const std::string& extension)
{
    auto importer = std::make_unique<Importer>();
    Importer* raw = importer.get();
    manager.RegisterImporter(extension, std::move(importer));
    return raw;
}

// The registered paths of a type, in registration order.
std::vector<std::string> RegisteredPaths(const Kiv::ResourceManager& manager, const std::string& typeKey);

} // namespace KivTest
