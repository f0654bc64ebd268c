#pragma once
// The fights as levels build them: the HUD every level shows (health bar, the special meter's
// stage, the combo count), the hero with its combo counter, the foot soldiers "Filemon" and
// "Mortadelo" (their archetypes are these objects at the origin), the trigger that wakes them and
// spikes. The dummy-combat scene (Combat.cpp) is the first level made of them.
#include "scenegen/SceneBuilder.hpp"

#include <string>
#include <vector>

namespace SceneGen
{

struct Content;

// The collision tag of every creature the hero fights: it stands on "Terrain" and passes through
// the hero (touches are reported), other creatures and triggers.
constexpr const char* kCreatureTag = "Creature";

// The HUD space "HUD" at a layer: its camera; top left the health bar ("HealthBar", on its plate)
// with the special meter's stage under it ("ComboCounter", whose picture PlayerSM chooses); top
// right the combo count ("CounterText", DejaVu Sans Bold).
json HudSpace(int layer = 1);
// The pictures the HUD and its splats take from the scene's resource list.
std::vector<std::string> HudTextures();
// The "HealthSplat" archetype: the splat sheet played once and then gone.
json HealthSplatArchetype();

// The hero's combo counter, and the hero carrying it.
json ComboCounterComp();
Obj FightingPlayer(float x, float y);

// The foot soldiers with their feet at (x, y), dormant until a trigger wakes them. A Filemon wears
// one of five looks (0 bare hands, 1 fish, 2 hammer, 3 shark, 4 sword).
Obj Filemon(float x, float y, unsigned look = 0, const std::string& name = "Filemon");
Obj Mortadelo(float x, float y, const std::string& name = "Mortadelo");
// The pictures they take from the resource list (hit sparks, shadow).
std::vector<std::string> CreatureTextures();

// A trigger of w x h standing on (x, y) that wakes the enemies of its space when the hero enters it.
Obj WakeTrigger(const std::string& name, float x, float y, float w, float h);
// Spikes w wide standing on (x, y), taking dmg from the hero at every touch.
Obj Spikes(const std::string& name, float x, float y, float w, int dmg);

// The collision responses of creatures with the hero, the scenery and triggers.
void SetCreatureCollisions(Content& content);

} // namespace SceneGen
