/*
 * Stages are loaded and registered before a bundle is made, because a bundle is filled by looking
 * its stage paths up in the manager. The three bundles are then all checked before the first is
 * built, so a missing stage leaves no program linked. Main thread only: the load ends in a
 * post-load and the build links.
 */
#include "engine/resources/DefaultShaders.hpp"

#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/resources/ResourceManager.hpp"

namespace Kiv
{
namespace
{
const char* const kPrograms[] = {"basic", "lines", "text"};

std::string ShaderPath(const std::string& program, const char* extension)
{
    return "Resources/Shaders/" + program + "." + extension;
}
} // namespace

std::shared_ptr<IResourceBundle> CreateShaderProgramBundle(const std::string& name,
                                                           const std::vector<std::string>& stagePaths)
{
    const std::string typeKey = GetTypeName<ShaderProgram>();
    // The empty display name makes the bundle take its path, here the name, for both.
    auto bundle = std::make_shared<TResourceBundle<ShaderProgram>>(typeKey, name, "");
    return ResourceManager::Instance()->CreateBundle(typeKey, name, stagePaths, bundle);
}

bool LoadDefaultShaderPrograms()
{
    ResourceManager* manager = ResourceManager::Instance();
    std::vector<std::string> stages;
    for (const char* program : kPrograms)
    {
        stages.push_back(ShaderPath(program, "vert"));
        stages.push_back(ShaderPath(program, "frag"));
    }
    if (!manager->LoadList(stages)) return false;

    std::vector<std::shared_ptr<IResourceBundle>> bundles;
    for (const char* program : kPrograms)
        bundles.push_back(CreateShaderProgramBundle(
            ShaderPath(program, "shader"), {ShaderPath(program, "vert"), ShaderPath(program, "frag")}));
    for (const auto& bundle : bundles)
        if (!bundle) return false;

    bool ok = true;
    // Programs registered by an earlier call are skipped, so calling this twice in a row links
    // nothing anew.
    for (const auto& bundle : bundles)
        if (!manager->FindByPath(bundle->mFilePath.value) && !bundle->Build()) ok = false;
    return ok;
}

} // namespace Kiv
