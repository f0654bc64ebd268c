/*
 * Collects content from the Add functions into one Content value and writes it out as JSON under
 * the game's Resources folder. AllContent passes the same object through them in turn, and
 * WriteContent then walks its maps, giving each scene and each space a file but gathering the
 * archetypes into one. Writing stops at the first failure, and the files written before it stay in
 * place.
 */
#include "scenegen/Content.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace SceneGen
{

void AddEngineContent(Content& content)
{
    content.archetypes["DestroyPart"] = Obj("DestroyPart").Add(Transform(0, 0, 1, 20, 20)).Json();
}

Content AllContent()
{
    // AddHeroContent is the first to name collision tags, so Hero, Terrain and Trigger follow
    // "default" in the table.
    Content content;
    AddEngineContent(content);
    AddHeroContent(content);
    AddRoomsContent(content);
    AddMenusContent(content);
    AddPropsContent(content);
    return content;
}

void SetCollisionResponse(Content& content, const std::string& a, const std::string& b, int response)
{
    // When a and b are the same tag, the second pass finds it listed already.
    for (const std::string& tag : {a, b})
        if (std::find(content.collisionTags.begin(), content.collisionTags.end(), tag) ==
            content.collisionTags.end())
            content.collisionTags.push_back(tag);
    // Sorting the two names gives (Trigger, Terrain) and (Terrain, Trigger) one entry, which a
    // later call overwrites.
    content.collisionPairs[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] = response;
}

namespace
{
bool WriteDocument(const std::filesystem::path& path, const json& document, std::string* error)
{
    // A folder that can't be created shows up below, as a stream that fails to open.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << document.dump(4);
    if (!out)
    {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

json CollisionTableJson(const Content& content)
{
    json tags = json::array({"default"});
    for (const std::string& tag : content.collisionTags)
        if (tag != "default") tags.push_back(tag);
    json pairs = json::array();
    for (const auto& [key, response] : content.collisionPairs)
        pairs.push_back({{"first", key.first}, {"second", key.second}, {"value", response}});
    return {{"pairs", pairs}, {"tags", tags}};
}
} // namespace

bool WriteContent(const Content& content, const std::string& gameFolder, std::string* error)
{
    const std::filesystem::path resources = std::filesystem::path(gameFolder) / "Resources";
    for (const auto& [name, scene] : content.scenes)
        if (!WriteDocument(resources / "Scenes" / (name + ".scene"), scene, error)) return false;
    for (const auto& [name, space] : content.spaces)
        if (!WriteDocument(resources / "Spaces" / (name + ".space"), space, error)) return false;
    if (!content.collisionTags.empty() &&
        !WriteDocument(resources / "Data" / "table.table", CollisionTableJson(content), error))
        return false;
    // Starting from an object makes an empty set save as {} and not null.
    json archetypes = json::object();
    for (const auto& [name, archetype] : content.archetypes)
        archetypes[name] = archetype;
    return WriteDocument(resources / "Archetypes" / "archetypes.archs", {{"archetypes", archetypes}}, error);
}

} // namespace SceneGen
