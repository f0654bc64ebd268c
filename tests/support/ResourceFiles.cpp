/*
 * Writes test files into a temporary folder and builds the JSON lists that name them, for a
 * resource manager to load. The sandbox makes that folder the working folder, and its writers
 * return the relative path they were given, so one string serves for writing, for the list and for
 * the manager's lookups. Failures to start or write surface as exceptions.
 */
#include "support/ResourceFiles.hpp"

#include <filesystem>
#include <fstream>
#include <stb_image_write.h>
#include <stdexcept>

namespace KivTest
{

// The folder must exist before it can become the working folder, so this relies on mFolder being
// declared before mWorkingFolder.
ResourceSandbox::ResourceSandbox() : mFolder("kivres"), mWorkingFolder(mFolder.Path()) {}

// The body runs before the members are destroyed, so the manager goes first, then the
// working-folder scope, then the folder itself.
ResourceSandbox::~ResourceSandbox()
{
    Kiv::ResourceManager::DestroyInstance();
}

Kiv::ResourceManager& ResourceSandbox::StartManager(int loaderThreads)
{
    Kiv::ResourceManager* manager = Kiv::ResourceManager::Instance();
    if (!manager->InitializeWithLoaders(loaderThreads))
        throw std::runtime_error("the resource manager did not start");
    return *manager;
}

// The path must be relative, since joining an absolute one would replace the folder.
std::string ResourceSandbox::Write(const std::string& path, const std::string& text) const
{
    WriteTextFile(mFolder.Path() / path, text);
    return path;
}

std::string ResourceSandbox::WritePng(const std::string& path, int width, int height, int channels) const
{
    WritePngFile(mFolder.Path() / path, width, height, channels);
    return path;
}

std::vector<std::string> ResourceSandbox::WriteJsonFiles(const std::string& stem, int count) const
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(Write(stem + std::to_string(i) + ".json", "{\"n\": " + std::to_string(i) + "}"));
    return paths;
}

// The mask wraps the sum into a byte: pixel (2, 3), channel 1 gives 74 + 273 + 53 + 11 = 411,
// stored as 155.
unsigned char PixelAt(int x, int y, int c)
{
    return static_cast<unsigned char>((x * 37 + y * 91 + c * 53 + 11) & 0xFF);
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("could not write " + path.string());
}

void WritePngFile(const std::filesystem::path& path, int width, int height, int channels)
{
    // Rows are packed without padding: at width 4 and 3 channels, pixel (1, 2) starts at (2 * 4 +
    // 1) * 3 = 27.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] = PixelAt(x, y, c);
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) == 0)
        throw std::runtime_error("could not write " + path.string());
}

// Ids pair with paths by index: three paths with ids {7} get 7, 0 and 0, and surplus ids are
// ignored.
Kiv::json ResourceList(const std::vector<std::string>& paths, const std::vector<unsigned>& ids)
{
    Kiv::json resources = Kiv::json::array();
    for (std::size_t i = 0; i < paths.size(); ++i)
        resources.push_back(
            {{"mFilePath", paths[i]}, {"mResourceID", i < ids.size() ? ids[i] : 0u}, {"mResourceName", ""}});
    Kiv::json typeEntry = {{"Type", "any"}, {"Resources", resources}};
    return {{"ResourceTypeMap", Kiv::json::array({typeEntry})},
            {"ResourceBundles", Kiv::json::array()},
            {"Version", 1}};
}

Kiv::json OlderResourceList(const std::vector<std::string>& paths)
{
    // Starting from array() keeps an empty path list as [] instead of null.
    Kiv::json files = Kiv::json::array();
    for (const std::string& path : paths)
        files.push_back({{"file", path}});
    return {{"resources", files}};
}

std::vector<std::string> RegisteredPaths(const Kiv::ResourceManager& manager, const std::string& typeKey)
{
    std::vector<std::string> paths;
    for (const auto& resource : manager.FindTypeList(typeKey))
        paths.push_back(resource->GetFilePath());
    return paths;
}

} // namespace KivTest
