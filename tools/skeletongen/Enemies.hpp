#pragma once
// The enemy characters, one family per source file; Characters.cpp lists them by name. Every
// animation list is in the order the families' logic numbers it.
#include "skeletongen/SkeletonBuilder.hpp"

namespace SkeletonGen
{

// Filemon.cpp: the small foot soldier in five looks (30 animations: per look attack, hurt,
// collapse, idle, reassembly, walk) and the big one, Mortadelo (0 a still stand, then attack,
// "mortadelo_bones_generate", hurt, collapse, idle, walk).
CharacterSpec filemon();
CharacterSpec mortadelo();

// Tank.cpp: Bogatyr, the heavy enemy; "1_Bogatyr_Walk" to "13_Bogatyr_Statue_Detect" (15
// animations), events "HIT" and "Bogatyr_Move".
CharacterSpec tank();

// Summoner.cpp: Psoglav; 0 attack ("Summoner_hit"), 1 "Psoglav_Death", 2 "Psoglav_Dig_Spawn"
// ("Minion_spawn" twice before 1.95 s), 3 run, 4 "Psoglav_Hurt", 5 cornered wait, 6 wait, then
// "Psoglav_zDig_teleport" and "Psoglav_zDig_teleport2".
CharacterSpec summoner();

// Mavka.cpp: the ranged enemy; "01_mavka cry", "13_mavka_idle", "02_mavka_detect",
// "mavka_shot_full_loop", "mavka_super_charge_shot_full_loop", "09_mavka damage", "10_mavka_death".
CharacterSpec mavka();

// Vodyanoy.cpp: the water-spirit boss; 0 a still stand, 1 idle, 2 build-up, 3 smoke, 4 death.
CharacterSpec vodyanoy();

// ChickenHouse.cpp: 0 rest and 1 shake (not played by the house's logic), 2 walk,
// 3 "Chikinleghouse_Kick", 4 idle.
CharacterSpec chickenHouse();

} // namespace SkeletonGen
