#include "engine/resources/Importers.hpp"

#include "engine/core/Paths.hpp"
#include "engine/gfx/resources/Shader.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/IResource.hpp"
#include "engine/resources/ResourceBundle.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace Kiv
{
namespace
{
template <class T>
TResource<T>* Typed(const std::shared_ptr<IResource>& resource)
{
    return dynamic_cast<TResource<T>*>(resource.get());
}

// Calls work on the payload of every pending resource that is a TResource<T> with one.
template <class T, class Work>
void ForEachPayload(const IResourceImporter::ResourceList& pending, Work work)
{
    for (const auto& resource : pending)
        if (T* payload = PayloadOf<T>(resource))
            work(*payload);
}

// The first member whose extension is exactly the given one.
std::shared_ptr<IResource> FirstWithExtension(const IResourceImporter::ResourceList& members, const char* extension)
{
    auto it = std::find_if(members.begin(), members.end(), [extension](const std::shared_ptr<IResource>& member) {
        return member && ResourceExtension(member->GetFilePath()) == extension;
    });
    return it == members.end() ? nullptr : *it;
}
} // namespace

std::shared_ptr<IResource> JsonImporter::CreateResource()
{
    return std::make_shared<TResource<JsonDocument>>();
}

std::shared_ptr<IResource> JsonImporter::Load(const std::shared_ptr<IResource>& resource)
{
    auto* typed = Typed<JsonDocument>(resource);
    if (!typed)
        return resource;
    auto document = std::make_unique<JsonDocument>();
    std::ifstream in(NormalizePath(resource->GetFilePath()), std::ios::binary);
    if (in.good())
        *document = JsonDocument::parse(in);
    typed->SetData(std::move(document));
    return resource;
}

std::string JsonImporter::GetResourceTypeName() const
{
    return GetTypeName<JsonDocument>();
}

std::shared_ptr<IResource> ShaderImporter::CreateResource()
{
    return std::make_shared<TResource<Shader>>();
}

std::shared_ptr<IResource> ShaderImporter::Load(const std::shared_ptr<IResource>& resource)
{
    auto* typed = Typed<Shader>(resource);
    if (!typed)
        return resource;
    const std::string& path = resource->GetFilePath();
    const int kind = ResourceExtension(path) == "frag" ? Shader::kFragment : Shader::kVertex;
    auto shader = std::make_unique<Shader>(NormalizePath(path), kind);
    shader->ReadFile();
    typed->SetData(std::move(shader));
    return resource;
}

std::string ShaderImporter::GetResourceTypeName() const
{
    return GetTypeName<Shader>();
}

void ShaderImporter::PostLoad(const ResourceList& pending)
{
    ForEachPayload<Shader>(pending, [](Shader& shader) { shader.Compile(); });
}

std::shared_ptr<IResource> SpriteImporter::CreateResource()
{
    return std::make_shared<TResource<Texture>>();
}

std::shared_ptr<IResource> SpriteImporter::Load(const std::shared_ptr<IResource>& resource)
{
    auto* typed = Typed<Texture>(resource);
    if (!typed)
        return resource;
    auto texture = std::make_unique<Texture>();
    if (!texture->LoadImage(NormalizePath(resource->GetFilePath())))
        std::fputs("Unable to load the texture - in texture LoadFromFile", stdout);
    typed->SetData(std::move(texture));
    return resource;
}

std::string SpriteImporter::GetResourceTypeName() const
{
    return GetTypeName<Texture>();
}

void SpriteImporter::PostLoad(const ResourceList& pending)
{
    ForEachPayload<Texture>(pending, [](Texture& texture) { texture.Upload(); });
}

std::shared_ptr<IResource> ShaderProgImporter::CreateResource()
{
    return std::make_shared<TResource<ShaderProgram>>();
}

std::shared_ptr<IResourceBundle> ShaderProgImporter::CreateBundle()
{
    return std::make_shared<TResourceBundle<ShaderProgram>>();
}

std::shared_ptr<IResource> ShaderProgImporter::CreateFromResources(const ResourceList& members)
{
    const auto present = std::count_if(members.begin(), members.end(), [](const auto& m) { return m != nullptr; });
    if (present < 2)
        return {};
    Shader* vertex = PayloadOf<Shader>(FirstWithExtension(members, "vert"));
    Shader* fragment = PayloadOf<Shader>(FirstWithExtension(members, "frag"));
    if (!vertex || !fragment)
        return {};
    auto resource = std::make_shared<TResource<ShaderProgram>>();
    resource->SetData(std::make_unique<ShaderProgram>(vertex, fragment));
    return resource;
}

std::string ShaderProgImporter::GetResourceTypeName() const
{
    return GetTypeName<ShaderProgram>();
}

} // namespace Kiv
