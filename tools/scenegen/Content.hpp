#pragma once
// Everything scenegen writes: the shipped scenes, the archetypes file and the space files. Each
// family of content fills its share from a source file of its own, through one Add function
// listed in Content.cpp.
#include "scenegen/SceneBuilder.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace SceneGen
{

// The responses of the collision table between two tags.
constexpr int kNoCollision = 0;
constexpr int kGhost = 1; // events only
constexpr int kCollision = 2;

struct Content
{
    std::map<std::string, json> scenes;     // scene name -> scene document
    std::map<std::string, json> archetypes; // archetype name -> game object
    std::map<std::string, json> spaces;     // space file name -> {"SpaceName", "SpaceData"}
    // The collision table's tags (after "default", in the order first named) and the response of
    // each pair, keyed by the two tags in ascending order.
    std::vector<std::string> collisionTags;
    std::map<std::pair<std::string, std::string>, int> collisionPairs;
};

// Sets the response between two collision tags (listing them when new).
void SetCollisionResponse(Content& content, const std::string& a, const std::string& b, int response);

// The engine's own archetypes (the debris marker "DestroyPart").
void AddEngineContent(Content& content);

// The hero's movement course and the collision tags of the hero and its scenery (Hero.cpp).
void AddHeroContent(Content& content);
// The menu spaces' files and the title screen (Menus.cpp).
void AddMenusContent(Content& content);

// The level props, the story's stages and the intro (Props.cpp).
void AddPropsContent(Content& content);
// The two connected test rooms of the follow camera, the doors and the cinematic.
void AddRoomsContent(Content& content);

// Every family's content.
Content AllContent();

// Writes Resources/Scenes/<name>.scene, Resources/Archetypes/archetypes.archs,
// Resources/Spaces/<name>.space and, when any tag is set, Resources/Data/table.table under the game
// folder, in the engine's save form (indent 4).
// Files of other names are left alone. False with a message when a file cannot be written.
bool WriteContent(const Content& content, const std::string& gameFolder, std::string* error);

} // namespace SceneGen
