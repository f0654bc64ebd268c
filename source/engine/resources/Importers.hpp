#pragma once
// The importers the manager binds at start-up: JSON documents (".json"), shader stages (".vert",
// ".frag"), PNG textures (".png") and shader programs (".shader", built from bundles, never read
// from a file).
#include "engine/resources/IResourceImporter.hpp"

namespace Kiv
{

// Parses the file into a JSON document. A file that does not open leaves a null document; a
// file that does not parse throws the JSON library's parse error.
class JsonImporter : public IResourceImporter
{
    KIV_TYPE(JsonImporter, IResourceImporter, "Kiv::JsonImporter")
public:
    std::shared_ptr<IResource> CreateResource() override;
    std::shared_ptr<IResource> Load(const std::shared_ptr<IResource>& resource) override;
    std::string GetResourceTypeName() const override;
};

// Reads the stage's source on the loader thread and compiles it in PostLoad. The stage is a
// fragment stage exactly when the extension is "frag", else a vertex stage.
class ShaderImporter : public IResourceImporter
{
    KIV_TYPE(ShaderImporter, IResourceImporter, "Kiv::ShaderImporter")
public:
    std::shared_ptr<IResource> CreateResource() override;
    std::shared_ptr<IResource> Load(const std::shared_ptr<IResource>& resource) override;
    std::string GetResourceTypeName() const override;

protected:
    void PostLoad(const ResourceList& pending) override;
};

// Decodes the PNG on the loader thread and uploads it in PostLoad. An image that cannot be read
// prints "Unable to load the texture - in texture LoadFromFile" and still gives a texture (without
// an image), so the file is not read again.
class SpriteImporter : public IResourceImporter
{
    KIV_TYPE(SpriteImporter, IResourceImporter, "Kiv::SpriteImporter")
public:
    std::shared_ptr<IResource> CreateResource() override;
    std::shared_ptr<IResource> Load(const std::shared_ptr<IResource>& resource) override;
    std::string GetResourceTypeName() const override;

protected:
    void PostLoad(const ResourceList& pending) override;
};

// Links a shader program from the first ".vert" and the first ".frag" member of a bundle.
class ShaderProgImporter : public IResourceImporter
{
    KIV_TYPE(ShaderProgImporter, IResourceImporter, "Kiv::ShaderProgImporter")
public:
    std::shared_ptr<IResource> CreateResource() override;
    std::shared_ptr<IResourceBundle> CreateBundle() override;
    // Empty when fewer than two members are given or a ".vert" or ".frag" stage is missing.
    std::shared_ptr<IResource> CreateFromResources(const ResourceList& members) override;
    std::string GetResourceTypeName() const override;
};

} // namespace Kiv
