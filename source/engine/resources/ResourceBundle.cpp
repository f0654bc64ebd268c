/*
 * Saves a bundle as its properties plus member ids, restores the members through a resolver the
 * caller supplies, and builds by handing them to the importer of its type key.
 */
#include "engine/resources/ResourceBundle.hpp"

#include "engine/resources/IResource.hpp"
#include "engine/resources/IResourceImporter.hpp"
#include "engine/resources/ResourceManager.hpp"

namespace Kiv
{
namespace
{
// Ids a bundle never points at: "none" and the fill pattern of uninitialised memory in files
// written by debug builds.
bool IsPlaceholderId(unsigned id)
{
    return id == 0 || id == 0xCDCDCDCDu;
}
} // namespace

IResourceBundle::IResourceBundle(std::string typeKey, std::string filePath, std::string name)
{
    mBundleType.value = std::move(typeKey);
    mFilePath.value = std::move(filePath);
    // The fallback reads the property, not the parameter, which has been moved from by now.
    mBundleName.value = name.empty() ? mFilePath.value : std::move(name);
}

json& IResourceBundle::ToJson(json& j) const
{
    mProps.ToJson(j);
    json ids; // stays null without members
    for (const auto& member : mBundleResources)
        if (member) ids.push_back(member->GetId());
    j["mBundleResourceIDs"] = std::move(ids);
    return j;
}

void IResourceBundle::FromJson(const json& j, const IdResolver& resolve)
{
    // Emptied first, so reading into a used bundle replaces its members instead of adding to them.
    mBundleResources.clear();
    ReadPropMap(j, mProps);
    const json& ids = JsonRules::Member(j, "mBundleResourceIDs");
    if (ids.is_null()) return;
    for (const json& element : JsonRules::RequireArray(ids))
    {
        const unsigned id = JsonRules::ReadUnsigned(element);
        // With 7 known and 9 unknown, the ids [0, 7, 3452816845, 9] give one member, the resource
        // of 7.
        if (IsPlaceholderId(id)) continue;
        if (auto member = resolve(id)) mBundleResources.push_back(std::move(member));
    }
}

std::shared_ptr<IResource> BuildBundle(const IResourceBundle& bundle, const std::string& typeKey)
{
    ResourceManager* manager = ResourceManager::Instance();
    IResourceImporter* importer = manager->FindImporterForType(typeKey);
    if (!importer) return {};
    std::shared_ptr<IResource> built = importer->CreateFromResources(bundle.mBundleResources);
    if (!built) return {};
    // Must be set before Register, which files the resource under its path. If that path is taken,
    // Register returns the resource already there and the new build is dropped.
    built->mFilePath.value = bundle.mFilePath.value;
    return manager->Register(typeKey, built);
}

} // namespace Kiv
