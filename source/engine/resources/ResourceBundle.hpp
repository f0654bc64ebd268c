#pragma once
// A resource built out of other registered resources: a shader program linked from a vertex and
// a fragment stage, registered under a made-up path such as "Resources/Shaders/basic.shader".
#include "engine/manager/IBase.hpp"
#include "engine/serializer/Serializable.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{

class IResource;

class IResourceBundle : public IBase
{
    KIV_TYPE(IResourceBundle, IBase, "Kiv::IResourceBundle")
public:
    // Finds the member a saved id stands for (null when there is none).
    using IdResolver = std::function<std::shared_ptr<IResource>(unsigned id)>;

    IResourceBundle() = default;
    // An empty name takes the file path.
    IResourceBundle(std::string typeKey, std::string filePath, std::string name);
    IResourceBundle(const IResourceBundle&) = delete;
    IResourceBundle& operator=(const IResourceBundle&) = delete;
    ~IResourceBundle() override = default;

    // Makes the built resource and registers it under the bundle's path (main thread). Does not
    // look for one already registered: callers do.
    virtual std::shared_ptr<IResource> Build() { return {}; }

    // The three properties and "mBundleResourceIDs": the members' ids in order (null when none).
    json& ToJson(json& j) const;
    // Reads the properties and resolves every id but 0 and 0xCDCDCDCD; members that resolve to
    // nothing are left out.
    void FromJson(const json& j, const IdResolver& resolve);

    PROP_MAP mProps;
    Property<std::string> mBundleType{"mBundleType", mProps};
    Property<std::string> mFilePath{"mFilePath", mProps};
    Property<std::string> mBundleName{"mBundleName", mProps};
    std::vector<std::shared_ptr<IResource>> mBundleResources;
};

// Builds with the first importer, in extension order, that makes resources of the bundle's type
// key; registers the result under the bundle's path. Empty when no importer or no build.
std::shared_ptr<IResource> BuildBundle(const IResourceBundle& bundle, const std::string& typeKey);

template <class T> class TResourceBundle final : public IResourceBundle
{
public:
    using IResourceBundle::IResourceBundle;
    std::shared_ptr<IResource> Build() override { return BuildBundle(*this, GetTypeName<T>()); }
};

} // namespace Kiv
