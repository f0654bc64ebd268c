/*
 * Splits the making of a shader stage or texture in two: Read does the file work on whichever
 * thread runs the load, and Finish does the GL work later on the main thread. JSON documents need
 * only Read. Shader programs use neither and are linked from the payloads of two stages.
 */
#include "engine/resources/Importers.hpp"

#include "engine/resources/ResourceBundle.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace Kiv
{
namespace
{
// The first member whose extension is exactly the given one.
std::shared_ptr<IResource> FirstWithExtension(const IResourceImporter::ResourceList& members,
                                              const char* extension)
{
    auto it = std::find_if(members.begin(), members.end(),
                           [extension](const std::shared_ptr<IResource>& member)
                           { return member && ResourceExtension(member->GetFilePath()) == extension; });
    return it == members.end() ? nullptr : *it;
}
} // namespace

std::unique_ptr<JsonDocument> JsonImporter::Read(const std::string& path)
{
    auto document = std::make_unique<JsonDocument>();
    std::ifstream in(path, std::ios::binary);
    // A new document is JSON null, so a file that does not open still yields a payload and the
    // resource can be registered.
    if (in.good()) *document = JsonDocument::parse(in);
    return document;
}

std::unique_ptr<Shader> ShaderImporter::Read(const std::string& path)
{
    const int kind = ResourceExtension(path) == "frag" ? Shader::kFragment : Shader::kVertex;
    auto shader = std::make_unique<Shader>(path, kind);
    shader->ReadFile();
    return shader;
}

void ShaderImporter::Finish(Shader& shader)
{
    shader.Compile();
}

std::unique_ptr<Texture> SpriteImporter::Read(const std::string& path)
{
    auto texture = std::make_unique<Texture>();
    if (!texture->LoadImage(path)) std::fputs("Unable to load the texture - in texture LoadFromFile", stdout);
    return texture;
}

void SpriteImporter::Finish(Texture& texture)
{
    texture.Upload();
}

std::shared_ptr<IResourceBundle> ShaderProgImporter::CreateBundle()
{
    return std::make_shared<TResourceBundle<ShaderProgram>>();
}

std::shared_ptr<IResource> ShaderProgImporter::CreateFromResources(const ResourceList& members)
{
    const auto present =
        std::count_if(members.begin(), members.end(), [](const auto& m) { return m != nullptr; });
    // Counts the non-null members. Two ".vert" stages pass this test and are turned away below,
    // where no ".frag" is found.
    if (present < 2) return {};
    // PayloadOf gives null for a null resource as well as for one of another type, so one check
    // covers both cases.
    Shader* vertex = PayloadOf<Shader>(FirstWithExtension(members, "vert"));
    Shader* fragment = PayloadOf<Shader>(FirstWithExtension(members, "frag"));
    if (!vertex || !fragment) return {};
    auto resource = std::make_shared<TResource<ShaderProgram>>();
    // The program is handed raw pointers; the stage resources go on owning the shaders.
    resource->SetData(std::make_unique<ShaderProgram>(vertex, fragment));
    return resource;
}

} // namespace Kiv
