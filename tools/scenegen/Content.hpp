#pragma once
// Everything scenegen writes: the shipped scenes, the archetypes file and the space files. Each
// family of content fills its share from a source file of its own, through one Add function
// listed in Content.cpp.
#include "scenegen/SceneBuilder.hpp"

#include <map>
#include <string>

namespace SceneGen
{

struct Content
{
    std::map<std::string, json> scenes;     // scene name -> scene document
    std::map<std::string, json> archetypes; // archetype name -> game object
    std::map<std::string, json> spaces;     // space file name -> {"SpaceName", "SpaceData"}
};

// The engine's own archetypes (the debris marker "DestroyPart").
void AddEngineContent(Content& content);

// The two connected test rooms of the follow camera, the doors and the cinematic.
void AddRoomsContent(Content& content);

// Every family's content.
Content AllContent();

// Writes Resources/Scenes/<name>.scene, Resources/Archetypes/archetypes.archs and
// Resources/Spaces/<name>.space under the game folder, in the engine's save form (indent 4).
// Files of other names are left alone. False with a message when a file cannot be written.
bool WriteContent(const Content& content, const std::string& gameFolder, std::string* error);

} // namespace SceneGen
