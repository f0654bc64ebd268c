#pragma once
// The hero as every level places it, and the pieces of a level it plays on: the object named and
// tagged "Player" with its transform, body, main collider, skeleton, sounds, health, state machine
// (tuned as the game plays it) and shadow, and builders of the solid blocks, walls and triggers
// its probes look for. Level families build on these; the movement course (Hero.cpp) is the first.
#include "scenegen/SceneBuilder.hpp"

#include <string>
#include <vector>

namespace SceneGen
{

// Collision tags: the hero's collider, solid scenery, and triggers that only report touches.
constexpr const char* kHeroTag = "Hero";
constexpr const char* kTerrainTag = "Terrain";
constexpr const char* kTriggerTag = "Trigger";

// The hero's object size: its collider is half as wide and 0.8 as tall (60 x 160), centred 80
// above the object's position, which is where its feet stand.
constexpr float kHeroScaleX = 120.0f;
constexpr float kHeroScaleY = 200.0f;

// The hero standing with its feet at (x, y); z puts it in front of the scenery.
Obj PlayerObject(float x, float y, float z = 1.5f);
// Its parts, for levels that want to change one.
json PlayerSMComp();
json HeroEmitterComp();
json PlayerShadowComp();
// The textures the hero's components take from the scene's resource list.
std::vector<std::string> HeroTextures();

// A solid block centred at (x, y) of size w x h, drawn with a picture tiled every `tile` units.
// Tagged "Floor" and "Ground" by default (a floor the hero stands on and idles on).
Obj SolidBlock(const std::string& name, float x, float y, float w, float h,
               std::vector<std::string> tags = {"Floor", "Ground"},
               const std::string& picture = "Resources/Sprites/Demo/stone.png", float tile = 100.0f);
// A wall the hero slides on and jumps off: a solid block tagged "Wall".
Obj WallBlock(const std::string& name, float x, float y, float w, float h);
// An object at (x, y) whose ghost collider of size w x h, centred `lift` above it, reports touches;
// the caller adds the component that reacts and any picture.
Obj Trigger(const std::string& name, float x, float y, float w, float h, float lift = 0.0f, float z = 0.5f);

} // namespace SceneGen
