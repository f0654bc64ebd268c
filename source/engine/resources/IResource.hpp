#pragma once
// One file-backed resource: its id, file path and display name (the part a resource list saves)
// and the payload an importer filled in. TResource<T> is the typed form.
#include "engine/manager/IBase.hpp"
#include "engine/serializer/Serializable.hpp"

#include <memory>
#include <string>

namespace Kiv
{

// The JSON document payload. Its type key is a fixed spelling shared by the resource-list writer
// and reader.
using JsonDocument = nlohmann::json;
template <> struct TypeNameOf<JsonDocument>
{
    static std::string Get();
    static std::string Parent() { return "NULL"; }
};

class IResource
{
    KIV_ROOT_TYPE_INFO(IResource, "Kiv::IResource")
public:
    IResource() = default;
    // The property map holds the members' addresses: resources never copy or move.
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;
    virtual ~IResource() = default;

    virtual TypeNode* GetType() const { return ::Kiv::GetType<IResource>(); }
    // Whether an importer has filled the payload; a plain IResource never has one.
    virtual bool HasData() const { return false; }

    unsigned GetId() const { return mResourceID.value; }
    const std::string& GetFilePath() const { return mFilePath.value; }
    const std::string& GetResourceName() const { return mResourceName.value; }

    PROP_MAP mProps;
    // 0 until the manager registers the resource.
    Property<unsigned> mResourceID{"mResourceID", mProps};
    // The path the loader was given (or a bundle's made-up path); the look-up key.
    Property<std::string> mFilePath{"mFilePath", mProps};
    Property<std::string> mResourceName{"mResourceName", mProps};
};

template <class T> class TResource final : public IResource
{
public:
    using KivSelf = TResource;
    static std::string KivTypeName() { return "Kiv::TResource<" + GetTypeName<T>() + ">"; }
    static std::string KivParentName() { return GetTypeName<IResource>(); }
    TypeNode* GetType() const override { return ::Kiv::GetType<TResource>(); }

    bool HasData() const override { return mData != nullptr; }
    // A null payload leaves the resource as it is; otherwise the old payload is destroyed.
    void SetData(std::unique_ptr<T> data)
    {
        if (data) mData = std::move(data);
    }
    T* GetData() const { return mData.get(); }

private:
    std::unique_ptr<T> mData;
};

// The payload of a resource when it is a TResource<T>, else null.
template <class T> T* PayloadOf(const std::shared_ptr<IResource>& resource)
{
    auto* typed = dynamic_cast<TResource<T>*>(resource.get());
    return typed ? typed->GetData() : nullptr;
}

// The text after the last "." of a path; empty when there is none.
std::string ResourceExtension(const std::string& path);

} // namespace Kiv
