#pragma once
// Ready-made characters: the small rig the runtime's tests measure against, and the
// demo hero shipped under game/Resources/Spine.
#include "skeletongen/SkeletonBuilder.hpp"

#include <string>
#include <vector>

namespace SkeletonGen
{

// Bones root > hip > torso > (head, arm); regions "body", "head" (margin 2, rotated on the
// page), "sword" and an additive "glow" hidden in the setup pose; a "cape" mesh weighted
// from torso to arm. Animations in file order: "idle" 1.0 s, "run" 0.5 s (events "Step"
// at 0.1 and 0.35), "attack" 0.8 s (event "Hit" at 0.4), "hurt" 0.3 s.
CharacterSpec testRig();

// A side-view hero: legs, arms, head, sword with an "MC_FX" hit-effect slot and a cape.
// Animations in file order: "idle", "run", "attack" ("Hit" at 0.25), "jump", "hurt", "death".
CharacterSpec demoHero();

// The game's hero (Hero.cpp): its animations in the order its states number them.
CharacterSpec hero();

// The story (Story.cpp): "intro" with "Escena1" to "Escena4" (3 s each), "credits" with its
// 20 s roll, "final_anim" whose sixth animation "Final" (4 s) closes the game.
CharacterSpec intro();
CharacterSpec credits();
CharacterSpec finalAnim();

// Names accepted by character().
std::vector<std::string> characterNames();
// A character by name; false when there is none.
bool character(const std::string& name, CharacterSpec& out);

} // namespace SkeletonGen
