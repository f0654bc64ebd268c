#pragma once
// The importers the manager binds at start-up: JSON documents (".json"), shader stages (".vert",
// ".frag"), PNG textures (".png") and shader programs (".shader", built from bundles, never read
// from a file).
#include "engine/core/Paths.hpp"
#include "engine/gfx/resources/Shader.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/IResource.hpp"
#include "engine/resources/IResourceImporter.hpp"

namespace Kiv
{

// What every importer of one payload type shares: it makes empty TResource<T>, reports T's type
// key, fills the payload with Read (on a loader thread) and finishes each payload loaded since
// the last post-load with Finish (on the main thread).
template <class T> class TImporter : public IResourceImporter
{
public:
    std::shared_ptr<IResource> CreateResource() override { return std::make_shared<TResource<T>>(); }
    std::string GetResourceTypeName() const override { return GetTypeName<T>(); }
    std::shared_ptr<IResource> Load(const std::shared_ptr<IResource>& resource) override
    {
        if (auto* typed = dynamic_cast<TResource<T>*>(resource.get()))
            typed->SetData(Read(NormalizePath(resource->GetFilePath())));
        return resource;
    }

protected:
    // The payload made from the file; null leaves the resource empty (it is then not registered).
    virtual std::unique_ptr<T> Read(const std::string& path) { return nullptr; }
    virtual void Finish(T& payload) {}

    void PostLoad(const ResourceList& pending) override
    {
        for (const auto& resource : pending)
            if (T* payload = PayloadOf<T>(resource)) Finish(*payload);
    }
};

// Parses the file into a JSON document. A file that does not open leaves a null document; a
// file that does not parse throws the JSON library's parse error.
class JsonImporter : public TImporter<JsonDocument>
{
    KIV_TYPE(JsonImporter, IResourceImporter, "Kiv::JsonImporter")
protected:
    std::unique_ptr<JsonDocument> Read(const std::string& path) override;
};

// Reads the stage's source on the loader thread and compiles it in the post-load. The stage is a
// fragment stage exactly when the extension is "frag", else a vertex stage.
class ShaderImporter : public TImporter<Shader>
{
    KIV_TYPE(ShaderImporter, IResourceImporter, "Kiv::ShaderImporter")
protected:
    std::unique_ptr<Shader> Read(const std::string& path) override;
    void Finish(Shader& shader) override;
};

// Decodes the PNG on the loader thread and uploads it in the post-load. An image that cannot be
// read prints "Unable to load the texture - in texture LoadFromFile" and still gives a texture
// (without an image), so the file is not read again.
class SpriteImporter : public TImporter<Texture>
{
    KIV_TYPE(SpriteImporter, IResourceImporter, "Kiv::SpriteImporter")
protected:
    std::unique_ptr<Texture> Read(const std::string& path) override;
    void Finish(Texture& texture) override;
};

// Links a shader program from the first ".vert" and the first ".frag" member of a bundle; no file
// is ever read.
class ShaderProgImporter : public TImporter<ShaderProgram>
{
    KIV_TYPE(ShaderProgImporter, IResourceImporter, "Kiv::ShaderProgImporter")
public:
    std::shared_ptr<IResourceBundle> CreateBundle() override;
    // Empty when fewer than two members are given or a ".vert" or ".frag" stage is missing.
    std::shared_ptr<IResource> CreateFromResources(const ResourceList& members) override;
};

} // namespace Kiv
