/*
 * Loads spaces from JSON files and saves them again. Reading checks only the outer shape of the
 * document and passes the inner data on as a SpaceFile, which BuildSpace turns into objects.
 * Loading into a live space chains these steps: read the file, adapt the data to that space, build
 * a throwaway copy, and only then replace the contents.
 */
#include "engine/logic/level/SpaceFile.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/Paths.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/SpaceComps.hpp"

#include <cstdio>
#include <filesystem>

namespace Kiv
{
namespace
{
using json = nlohmann::json;

// Returns the empty optional so that a failed check in ReadSpaceFile can print and leave in one
// statement. WriteSpaceFile uses it for the printed line alone.
std::optional<SpaceFile> Refuse(const std::string& name, const std::string& why)
{
    std::printf("Space file \"%s\" refused: %s\n", name.c_str(), why.c_str());
    return std::nullopt;
}

// The space's own render and pause components, under the names files store them by.
bool IsSpaceComponentType(const std::string& type)
{
    return type == GetTypeName<SpaceRenderComp>() || type == GetTypeName<SpacePauseComp>();
}

// The data with the space components left out and the space's own name and layer, so reading it
// into a live space neither doubles its space components nor renames or moves it.
json DataForLiveSpace(const json& data, const GameObject& space)
{
    // Works on a copy, so the data passed in stays as it was. For a live space named "Hud", data
    // named "Menu" with a SpaceRenderComp, a SpacePauseComp and one other component comes out
    // named "Hud" with only that other component.
    json kept = data;
    kept["name"] = space.GetName();
    kept["spaceid"] = space.GetSpaceId();
    const json* comps = data.contains("comps") ? &data["comps"] : nullptr;
    if (!comps || !comps->is_array()) return kept;
    json filtered = json::array();
    for (const json& component : *comps)
    {
        const json* type =
            component.is_object() && component.contains("__type") ? &component["__type"] : nullptr;
        // The type must be known to be text before it is fetched, since fetching another kind as a
        // string throws. An entry without a readable type is kept, so it is the trial read that
        // judges it and it does not silently vanish here.
        if (type && type->is_string() && IsSpaceComponentType(type->get<std::string>())) continue;
        filtered.push_back(component);
    }
    kept["comps"] = std::move(filtered);
    return kept;
}
} // namespace

std::string SpaceFilePath(const std::string& name)
{
    // The empty path is the signal for a refused name, and callers test for it before they touch
    // the disk. An accepted name such as "room_1" gives "room_1.space" in the spaces folder.
    if (!IsPlainName(name)) return {};
    return std::string(kSpacesFolder) + name + ".space";
}

std::optional<SpaceFile> ReadSpaceFile(const std::string& name)
{
    const std::string path = SpaceFilePath(name);
    if (path.empty()) return Refuse(name, "not a plain name (letters, digits, \"_\" and \"-\")");
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) return Refuse(name, "cannot open " + path);
    json document;
    try
    {
        document = json::parse(*text);
    }
    catch (const json::exception& e)
    {
        return Refuse(name, std::string("not JSON: ") + e.what());
    }
    if (!document.is_object()) return Refuse(name, "not a JSON object");
    if (!document.contains("SpaceData") || !document["SpaceData"].is_object())
        return Refuse(name, "\"SpaceData\" is missing or not an object");
    SpaceFile file;
    if (document.contains("SpaceName"))
    {
        if (!document["SpaceName"].is_string()) return Refuse(name, "\"SpaceName\" is not text");
        file.spaceName = document["SpaceName"].get<std::string>();
    }
    // The data is moved out, not copied, as the local document is not used again. A file without
    // "SpaceName" gets this far too and keeps the default name.
    file.spaceData = std::move(document["SpaceData"]);
    return file;
}

GameObject* BuildSpace(const SpaceFile& file)
{
    auto* space = new GameObject("Unnamed");
    try
    {
        space->FromJson(file.spaceData);
    }
    catch (const json::exception& e)
    {
        std::printf("Space \"%s\" could not be read: %s\n", file.spaceName.c_str(), e.what());
        // The read may have filled in part of the object before it threw, so the whole object is
        // discarded. On success it is the caller that decides what becomes of it;
        // ReadSpaceFileInto destroys it again.
        GameObject::DestroyNow(space);
        return nullptr;
    }
    return space;
}

bool ReadSpaceFileInto(const std::string& name, GameObject& space)
{
    const std::optional<SpaceFile> file = ReadSpaceFile(name);
    if (!file) return false;
    SpaceFile checked{file->spaceName, DataForLiveSpace(file->spaceData, space)};
    // A trial read into a detached object proves the data reads, before the live space changes.
    GameObject* trial = BuildSpace(checked);
    if (!trial) return false;
    GameObject::DestroyNow(trial);
    // The old children have to go before the read; the other way round, this call would take the
    // newly read ones with it. The read then uses the very data that the trial has just accepted.
    space.DestroyChildren();
    space.FromJson(checked.spaceData);
    return true;
}

bool WriteSpaceFile(const std::string& name, const std::string& spaceName, const GameObject& space)
{
    const std::string path = SpaceFilePath(name);
    if (path.empty())
    {
        Refuse(name, "not a plain name (letters, digits, \"_\" and \"-\")");
        return false;
    }
    std::error_code ignored;
    // The error code keeps a file system failure from being thrown. It can be ignored because a
    // folder that is still missing shows up as a failed write below.
    std::filesystem::create_directories(kSpacesFolder, ignored);
    std::string text;
    try
    {
        // The whole text is made before the file is touched, so a space that cannot be turned into
        // JSON leaves the existing file alone.
        text = json{{"SpaceName", spaceName}, {"SpaceData", space.GetJson()}}.dump();
    }
    catch (const json::exception& e) // text that is not UTF-8 cannot be written as JSON
    {
        std::printf("Space file \"%s\" not written: %s\n", name.c_str(), e.what());
        return false;
    }
    if (WriteTextFileAtomically(path, text)) return true;
    std::printf("Space file \"%s\" could not be written to %s\n", name.c_str(), path.c_str());
    return false;
}

} // namespace Kiv
