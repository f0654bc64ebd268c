/*
 * Gives the resource tests a throwaway folder, files to load from it, and resource lists in two
 * JSON layouts. ResourceSandbox ties the folder to the life of the ResourceManager singleton, so
 * its files outlast the manager. The write helpers return the path they were given, relative to
 * the folder, ready to go into ResourceList or OlderResourceList.
 */
#include "ResourceTestSupport.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image_write.h>

namespace KivTest
{

// mWorkingFolder is built from mFolder.Path(), so mFolder must stay declared before it.
ResourceSandbox::ResourceSandbox()
    : mFolder("kivres"), mWorkingFolder(mFolder.Path())
{
}

// The body runs before the members are destroyed, so the manager goes while its folder still
// exists.
ResourceSandbox::~ResourceSandbox()
{
    Kiv::ResourceManager::DestroyInstance();
}

Kiv::ResourceManager& ResourceSandbox::StartManager(int loaderThreads)
{
    Kiv::ResourceManager* manager = Kiv::ResourceManager::Instance();
    EXPECT_TRUE(manager->InitializeWithLoaders(loaderThreads));
    return *manager;
}

std::string ResourceSandbox::Write(const std::string& path, const std::string& text) const
{
    const std::filesystem::path full = mFolder.Path() / path;
    std::filesystem::create_directories(full.parent_path());
    WriteFile(full.string(), text);
    return path;
}

unsigned char PixelAt(int x, int y, int c)
{
    // Keeps the low 8 bits: PixelAt(2, 3, 1) is 74 + 273 + 53 + 11 = 411, which becomes 155.
    return static_cast<unsigned char>((x * 37 + y * 91 + c * 53 + 11) & 0xFF);
}

std::string ResourceSandbox::WritePng(const std::string& path, int width, int height, int channels) const
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] = PixelAt(x, y, c);
    const std::filesystem::path full = mFolder.Path() / path;
    std::filesystem::create_directories(full.parent_path());
    // Rows are packed without padding, hence the stride of width * channels.
    EXPECT_NE(stbi_write_png(full.c_str(), width, height, channels, pixels.data(), width * channels), 0);
    return path;
}

Kiv::json ResourceList(const std::vector<std::string>& paths, const std::vector<unsigned>& ids)
{
    Kiv::json resources = Kiv::json::array();
    // Paths beyond the end of ids get ID 0, and surplus ids are ignored.
    for (std::size_t i = 0; i < paths.size(); ++i)
        resources.push_back(
            {{"mFilePath", paths[i]}, {"mResourceID", i < ids.size() ? ids[i] : 0u}, {"mResourceName", ""}});
    Kiv::json typeEntry = {{"Type", "any"}, {"Resources", resources}};
    return {{"ResourceTypeMap", Kiv::json::array({typeEntry})}, {"ResourceBundles", Kiv::json::array()}, {"Version", 1}};
}

Kiv::json OlderResourceList(const std::vector<std::string>& paths)
{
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
