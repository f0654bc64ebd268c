#pragma once
// Space files: one space kept on its own, "Resources/Spaces/" + name + ".space", a JSON object
// {"SpaceName": the name given when it was written, "SpaceData": the space's root object JSON}.
// Shown by the temporary spaces, kept by the menus, exported and imported by the editor.
// Reading checks everything before the scene is touched: a file that is missing, not JSON or
// malformed is refused with a printed line and changes nothing.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Kiv
{

class GameObject;

constexpr const char* kSpacesFolder = "Resources/Spaces/";

struct SpaceFile
{
    std::string spaceName;    // "SpaceName"; empty when the file has none
    nlohmann::json spaceData; // "SpaceData": always an object
};

// "Resources/Spaces/" + name + ".space", or empty when the name is not a plain name.
std::string SpaceFilePath(const std::string& name);

// The file's content. Nothing (with a printed line) when the name is not plain, the file does not
// open or is not JSON, "SpaceData" is not an object, or "SpaceName" is there but is not text.
std::optional<SpaceFile> ReadSpaceFile(const std::string& name);

// A new space root read from "SpaceData", not yet in the scene and not initialised (its name and
// layer are the ones stored). Null, with a printed line, when the data is not a valid object.
GameObject* BuildSpace(const SpaceFile& file);

// Reads the file into an existing space, keeping the space's name, layer and its own space
// components: its children are destroyed and replaced by the file's, the file's other components
// and tags are added. The file is read and checked in full first: on any failure the space is
// left as it was and false is returned. The space is not initialised again.
bool ReadSpaceFileInto(const std::string& name, GameObject& space);

// Writes {"SpaceName": spaceName, "SpaceData": the space's JSON} compactly, through a temporary
// file (the folder is made when missing). False, with a printed line, when the name is not plain
// or the file cannot be written; an old file is then left as it was.
bool WriteSpaceFile(const std::string& name, const std::string& spaceName, const GameObject& space);

} // namespace Kiv
