// The game's hero ("hero"): a hooded swordsman in a cape, seen from the side facing right, with
// the animation list the hero's states play by number. The numbers are the contract: the states
// ask for 0 idle, 1 run, 2 turn, 3 and 28 the opening hits, 4 and 5 the next two, 6 the charge,
// 9 the charged release (also the smash), 10 hurt, 11 dash, 13 jump, 14 fall, 15 land, 16 the
// jump off a wall, 18 and 32 the air attacks, 19 the wall slide, 21 idle at an edge, 23 death,
// 24 the ending attack, 26 and 27 the prayer; the slots between them hold short placeholders.
// The attack animations carry the "Hit/Hit" events the hit probe answers and the sound events
// of their impacts; the run carries its footsteps.
#include "skeletongen/Characters.hpp"

#include <string>

namespace SkeletonGen
{
namespace
{
// Starts and ends slowly. As a key's fourth value it shapes the span that begins at that key, so a
// three-key sway needs it on the first two keys and not on the last.
const Curve kEase = Curve::bezier(0.25f, 0, 0.75f, 1);

// A bone must be added after its parent, because setupWorld() reads the parent's finished
// transform. Positions are in the parent's turned axes: the torso stands at 90 degrees, so x = 34
// on an arm is 34 up the spine and y = 4 is 4 towards his back.
void addBones(CharacterSpec& hero)
{
    // The leg lengths and the hip height belong together: 56 - 27 - 27 leaves the shin ends 2
    // above the root, and the 3 that limb() adds past the bone takes the boots to about ground
    // level.
    hero.bone({.name = "root"})
        .bone({.name = "hip", .parent = "root", .y = 56})
        .bone({.name = "thigh_back", .parent = "hip", .x = -4, .rotation = -90, .length = 27})
        .bone({.name = "shin_back", .parent = "thigh_back", .x = 27, .length = 27})
        .bone({.name = "thigh_front", .parent = "hip", .x = 4, .rotation = -90, .length = 27})
        .bone({.name = "shin_front", .parent = "thigh_front", .x = 27, .length = 27})
        .bone({.name = "torso", .parent = "hip", .rotation = 90, .length = 40})
        .bone({.name = "head", .parent = "torso", .x = 42, .rotation = -90, .length = 22})
        .bone({.name = "arm_back", .parent = "torso", .x = 34, .y = 4, .rotation = 172, .length = 21})
        .bone({.name = "forearm_back", .parent = "arm_back", .x = 21, .rotation = 15, .length = 19})
        .bone({.name = "arm_front", .parent = "torso", .x = 34, .y = -4, .rotation = -172, .length = 21})
        .bone({.name = "forearm_front", .parent = "arm_front", .x = 21, .rotation = 25, .length = 19})
        .bone({.name = "sword", .parent = "forearm_front", .x = 19, .rotation = 65, .length = 58});
}

// A limb segment: a picture centred half way along its bone.
PartSpec limb(const std::string& bone, const std::string& image, int length, int thickness, Rgba color)
{
    // The slot takes the bone's name, so colour keys for "sword" find the blade. The extra 6 of
    // width goes 3 past either joint: a thigh of 27 gets a picture from -3 to 30, and the overlap
    // keeps the joint closed when it bends.
    return {.slot = bone,
            .bone = bone,
            .image = image,
            .width = length + 6,
            .height = thickness,
            .color = color,
            .x = length / 2.0f};
}

// Parts are drawn in the order they are added, far limbs first and the near arm last, so the hand
// covers the grip of the sword. Both arms and both legs name the same images; pictures() keeps one
// picture per name, taken from the first part that uses it.
void addParts(CharacterSpec& hero)
{
    const Rgba skin{232, 190, 150, 255}, tunic{46, 84, 120, 255}, tunicDark{30, 56, 84, 255};
    const Rgba trousers{70, 58, 50, 255}, boots{52, 36, 26, 255}, hood{96, 30, 38, 255};
    const Rgba steel{206, 212, 226, 255};
    // The cape has one column, so one side edge of its picture follows the torso and the other the
    // hip. The slash starts hidden and appears when an attachment key names "slash". The tunic's
    // margin of 1 packs 26 x 44 as 24 x 42.
    hero.part(limb("arm_back", "sleeve", 21, 10, tunicDark))
        .part(limb("forearm_back", "hand", 19, 8, skin))
        .part(limb("thigh_back", "thigh", 27, 13, trousers))
        .part(limb("shin_back", "boot", 27, 11, boots))
        .mesh({.slot = "cape",
               .bone = "torso",
               .secondBone = "hip",
               .image = "cape",
               .width = 24,
               .height = 44,
               .color = {150, 34, 44, 255},
               .columns = 1,
               .rows = 3,
               .x = 16,
               .y = 13})
        .part(limb("thigh_front", "thigh", 27, 13, trousers))
        .part(limb("shin_front", "boot", 27, 11, boots))
        .part({.slot = "torso",
               .bone = "torso",
               .image = "tunic",
               .width = 26,
               .height = 44,
               .color = tunic,
               .x = 20,
               .rotation = -90,
               .margin = 1})
        .part({.slot = "hood",
               .bone = "head",
               .image = "hood",
               .width = 32,
               .height = 30,
               .color = hood,
               .x = 9,
               .y = 2,
               .rotation = -90})
        .part({.slot = "head",
               .bone = "head",
               .image = "face",
               .width = 18,
               .height = 20,
               .color = skin,
               .x = 15,
               .y = 0,
               .rotation = -90,
               .rotateInAtlas = true})
        .part(limb("sword", "blade", 58, 7, steel))
        .part({.slot = "MC_FX",
               .bone = "sword",
               .image = "slash",
               .width = 70,
               .height = 28,
               .color = {255, 236, 160, 210},
               .x = 34,
               .blend = "additive",
               .visible = false})
        .part(limb("arm_front", "sleeve", 21, 10, tunic))
        .part(limb("forearm_front", "hand", 19, 8, skin));
}

void addEvents(CharacterSpec& hero)
{
    // The Spine reader looks up an animation's events in this list and rejects unknown names, so a
    // name passed to event() must stand here with exactly the same spelling.
    for (const char* name :
         {"Hit/Hit", "Hit/up_AB", "Sounds/AB_hit_soundefectMC", "Sounds/hit_2_soundeffectMC",
          "Sounds/hit_3_strong__soundeffectMC", "Sounds/Footstep"})
        hero.defineEvent({.name = name});
}

// A short still pose for a number no state plays.
void placeholder(CharacterSpec& hero, int number)
{
    // The second, equal key gives the animation its length of 0.1 s. The number keeps the name
    // unique: animations are stored by name, so a repeated one would replace the earlier and shift
    // the numbers after it.
    hero.animation(std::to_string(number) + "_MC_Unused").rotate("torso", {{0, 0}, {0.1f, 0}});
}

// A sword stroke: wind up, strike at `hitTime`, recover; the slash shows around the strike.
AnimationSpec& stroke(CharacterSpec& hero, const std::string& name, float hitTime, float length, float windUp,
                      float follow)
{
    // Angles are added to the setup pose. For 2_MC_Combo_A (hit 0.12, length 0.35) the arm reaches
    // 110 at 0.072, sweeps to -60 at 0.12 and rests at 0.35, with the slash shown from 0.07 to
    // 0.22. A hitTime under 0.05 would give the slash a negative time, and hitTime + 0.1 beyond
    // length would stretch the animation. A caller's own rotate for either front arm bone or the
    // torso replaces the one set here.
    return hero.animation(name)
        .rotate("arm_front", {{0, 0, 0, kEase}, {hitTime * 0.6f, windUp}, {hitTime, follow}, {length, 0}})
        .rotate("forearm_front", {{0, 0}, {hitTime * 0.6f, 25}, {hitTime, -15}, {length, 0}})
        .rotate("torso", {{0, 0}, {hitTime * 0.6f, 8}, {hitTime, -14}, {length, 0}})
        .translate("hip", {{0, 0, 0}, {hitTime, 6, -3}, {length, 0, 0}})
        .attachment("MC_FX", {{hitTime - 0.05f, "slash"}, {hitTime + 0.1f, ""}})
        .event(hitTime, "Hit/Hit");
}

// Legs running: a stride of `period` seconds.
AnimationSpec& stride(AnimationSpec& animation, float period, float swing)
{
    // The back leg plays the front leg's keys half a period late, and the last keys repeat the
    // first to close the loop. With 0.6 and 38 the front thigh goes 38, -38, 38 at 0, 0.3 and 0.6
    // while the back one does the opposite.
    const float half = period / 2.0f, quarter = period / 4.0f;
    return animation.rotate("thigh_front", {{0, swing}, {half, -swing}, {period, swing}})
        .rotate("shin_front", {{0, 0}, {quarter, 45}, {half, 10}, {half + quarter, 55}, {period, 0}})
        .rotate("thigh_back", {{0, -swing}, {half, swing}, {period, -swing}})
        .rotate("shin_back", {{0, 10}, {quarter, 55}, {half, 0}, {half + quarter, 45}, {period, 10}});
}

void addMovement(CharacterSpec& hero)
{
    // A rotate key uses only its first value; the 0 before kEase is there to reach the fourth
    // place.
    hero.animation("0_MC_Idle")
        .translate("hip", {{0, 0, 0, kEase}, {0.7f, 0, -2, kEase}, {1.4f, 0, 0}})
        .rotate("torso", {{0, 0, 0, kEase}, {0.7f, -3, 0, kEase}, {1.4f, 0}})
        .rotate("head", {{0, 0, 0, kEase}, {0.7f, 4, 0, kEase}, {1.4f, 0}})
        .rotate("arm_front", {{0, 0, 0, kEase}, {0.7f, 6, 0, kEase}, {1.4f, 0}});
    // The footsteps fall at 0 and 0.3, when the thighs are furthest apart and the hip is lowest.
    // These times are written for a period of 0.6 and must change with it. The single torso key
    // holds the forward lean throughout.
    stride(hero.animation("1_MC_Run"), 0.6f, 38)
        .translate("hip", {{0, 0, 0}, {0.15f, 0, 4}, {0.3f, 0, 0}, {0.45f, 0, 4}, {0.6f, 0, 0}})
        .rotate("arm_front", {{0, -35}, {0.3f, 30}, {0.6f, -35}})
        .rotate("arm_back", {{0, 30}, {0.3f, -30}, {0.6f, 30}})
        .rotate("torso", {{0, -10}})
        .event(0.0f, "Sounds/Footstep")
        .event(0.3f, "Sounds/Footstep");
}

void addAir(CharacterSpec& hero)
{
    hero.animation("13_MC_Jump")
        .translate("hip", {{0, 0, -6}, {0.15f, 0, 6}, {0.5f, 0, 0}})
        .rotate("thigh_front", {{0, 20}, {0.25f, 55}, {0.5f, 30}})
        .rotate("shin_front", {{0, 30}, {0.25f, 95}, {0.5f, 40}})
        .rotate("thigh_back", {{0, -15}, {0.25f, 10}, {0.5f, -5}})
        .rotate("shin_back", {{0, 40}, {0.25f, 70}, {0.5f, 50}})
        .rotate("arm_front", {{0, 60}, {0.5f, 40}})
        .rotate("arm_back", {{0, -60}, {0.5f, -40}});
    // The front leg and the back shin start at the values the jump ends on (30, 40 and 50), so the
    // legs do not kick when the fall follows. Keep the two in step.
    hero.animation("14_MC_Fall")
        .rotate("thigh_front", {{0, 30}, {0.4f, 15}})
        .rotate("shin_front", {{0, 40}, {0.4f, 20}})
        .rotate("thigh_back", {{0, -10}, {0.4f, -20}})
        .rotate("shin_back", {{0, 50}, {0.4f, 30}})
        .rotate("arm_front", {{0, 80}, {0.4f, 100}})
        .rotate("arm_back", {{0, -80}, {0.4f, -100}});
    // It opens in the deepest crouch and ends with its keys at 0, the pose in which the idle
    // starts.
    hero.animation("15_MC_Land")
        .translate("hip", {{0, 0, -10}, {0.15f, 0, 0}})
        .rotate("thigh_front", {{0, 40}, {0.15f, 0}})
        .rotate("shin_front", {{0, 60}, {0.15f, 0}})
        .rotate("torso", {{0, -12}, {0.15f, 0}});
    hero.animation("16_MC_Wall_Jump")
        .rotate("torso", {{0, -20}, {0.4f, -5}})
        .rotate("thigh_front", {{0, 70}, {0.4f, 30}})
        .rotate("shin_front", {{0, 80}, {0.4f, 30}})
        .rotate("thigh_back", {{0, 40}, {0.4f, 0}})
        .rotate("arm_front", {{0, 120}, {0.4f, 60}});
}

void addAttacks(CharacterSpec& hero)
{
    // The number at the front of a name is not the animation number: this one is 2, and
    // 2_MC_Combo_A below is 3. The hip turn is kept beside stroke()'s hip movement because rotate
    // and translate are separate timelines.
    stroke(hero, "2.5_MC_Turn_attack", 0.15f, 0.3f, 90, -70).rotate("hip", {{0, 0}, {0.15f, 20}, {0.3f, 0}});
    stroke(hero, "2_MC_Combo_A", 0.12f, 0.35f, 110, -60);
    // The signs are reversed, -50 then 100, so this blow rises where the one before falls. Its
    // sound at 0.1 comes ahead of the hit at 0.15; event() sorts by time, so adding it last does
    // no harm.
    stroke(hero, "3_MC_Combo_AA", 0.15f, 0.4f, -50, 100).event(0.1f, "Sounds/hit_2_soundeffectMC");
    stroke(hero, "4_MC_Combo_AAA", 0.2f, 0.5f, 140, -90).event(0.15f, "Sounds/hit_3_strong__soundeffectMC");
    // The arm is up after 0.3 s and creeps from 150 to 160 until 1.5 s, so a long charge keeps
    // moving a little. The release in addCharged() starts from arm 150 and torso 14, close to
    // where this ends.
    hero.animation("6_MC_Charge")
        .translate("hip", {{0, 0, 0}, {0.3f, -6, -6}})
        .rotate("arm_front", {{0, 0}, {0.3f, 150}, {1.5f, 160}})
        .rotate("torso", {{0, 0}, {0.3f, 12}, {1.5f, 14}})
        .rotate("thigh_front", {{0, 0}, {0.3f, 30}})
        .rotate("shin_front", {{0, 0}, {0.3f, 40}});
}

void addCharged(CharacterSpec& hero)
{
    // The first event falls at the top of the swing, the hit at the bottom. The two events at 0.35
    // keep the order in which they are added, the hit before its sound.
    hero.animation("5_AB_Combo_no_root_no_charge")
        .rotate("arm_front", {{0, 150}, {0.1f, 170}, {0.35f, -120}, {0.8f, 0}})
        .rotate("torso", {{0, 14}, {0.35f, -20}, {0.8f, 0}})
        .attachment("MC_FX", {{0.3f, "slash"}, {0.5f, ""}})
        .event(0.1f, "Hit/up_AB")
        .event(0.35f, "Hit/Hit")
        .event(0.35f, "Sounds/AB_hit_soundefectMC");
}

void addHurtAndDash(CharacterSpec& hero)
{
    // Colours are RRGGBBAA: less green and blue turns the torso and face reddish at 0.1 s, and the
    // last white key takes the tint off again. Positive angles tip him backwards, as he faces
    // right.
    hero.animation("10_MC_Hurt")
        .rotate("torso", {{0, 0}, {0.1f, 18}, {0.35f, 0}})
        .rotate("head", {{0, 0}, {0.1f, 12}, {0.35f, 0}})
        .color("torso", {{0, "ffffffff"}, {0.1f, "ff9090ff"}, {0.35f, "ffffffff"}})
        .color("head", {{0, "ffffffff"}, {0.1f, "ff9090ff"}, {0.35f, "ffffffff"}});
    // A single key holds a pose but adds no length; the second, equal torso key is what makes the
    // dash last 0.2 s.
    hero.animation("11_MC_Dash")
        .rotate("torso", {{0, -35}, {0.2f, -35}})
        .translate("hip", {{0, 0, -8}})
        .rotate("thigh_front", {{0, 60}})
        .rotate("shin_front", {{0, 70}})
        .rotate("thigh_back", {{0, -40}})
        .rotate("arm_front", {{0, -100}})
        .rotate("arm_back", {{0, -120}});
}

void addWallSlide(CharacterSpec& hero)
{
    // The repeated torso key sets the length here too, 0.5 s.
    hero.animation("19_MC_Wall_Slide")
        .rotate("torso", {{0, 10}, {0.5f, 10}})
        .rotate("arm_front", {{0, 100}})
        .rotate("arm_back", {{0, 80}})
        .rotate("thigh_front", {{0, 50}})
        .rotate("shin_front", {{0, 60}})
        .rotate("thigh_back", {{0, 20}});
}

void addEdgeIdle(CharacterSpec& hero)
{
    hero.animation("21_MC_Edge_Idle")
        .rotate("torso", {{0, -8, 0, kEase}, {0.5f, 8, 0, kEase}, {1.0f, -8}})
        .rotate("arm_front", {{0, 70, 0, kEase}, {0.5f, 110, 0, kEase}, {1.0f, 70}})
        .rotate("arm_back", {{0, -70, 0, kEase}, {0.5f, -110, 0, kEase}, {1.0f, -70}});
}

void addDeathAndEnding(CharacterSpec& hero)
{
    // The hip sinks by 44 from its height of 56 while the torso tips back to nearly flat. The
    // sword's first colour key is plain white, so the blade stays visible until 0.6 and fades out
    // by 1.0.
    hero.animation("23_MC_Death")
        .translate("hip", {{0, 0, 0}, {0.5f, -10, -36}, {1.0f, -14, -44}})
        .rotate("torso", {{0, 0}, {0.5f, 60}, {1.0f, 85}})
        .rotate("head", {{0, 0}, {1.0f, 10}})
        .rotate("thigh_front", {{0, 0}, {0.5f, 40}, {1.0f, 60}})
        .rotate("thigh_back", {{0, 0}, {0.5f, 30}, {1.0f, 70}})
        .color("sword", {{0.6f, "ffffffff"}, {1.0f, "ffffff00"}});
    // Two blows land at 1.0 and 2.0, the slash showing 0.05 s before each. The hip has no key at
    // 2.0: it glides from 20 back to 0 between 1.0 and 3.0 and is at 10 for the second blow.
    AnimationSpec& ending = hero.animation("19_FInal_woof");
    ending.rotate("arm_front", {{0, 0}, {0.8f, 170}, {1.0f, -120}, {1.8f, 170}, {2.0f, -120}, {3.0f, 0}})
        .rotate("torso", {{0, 0}, {0.8f, 16}, {1.0f, -20}, {1.8f, 16}, {2.0f, -20}, {3.0f, 0}})
        .translate("hip", {{0, 0, 0}, {0.8f, 0, 30}, {1.0f, 20, 0}, {3.0f, 0, 0}})
        .attachment("MC_FX", {{0.95f, "slash"}, {1.2f, ""}, {1.95f, "slash"}, {2.2f, ""}})
        .event(1.0f, "Hit/Hit")
        .event(2.0f, "Hit/Hit");
}

void addPrayer(CharacterSpec& hero)
{
    hero.animation("26_MC_Meditate")
        .translate("hip", {{0, 0, -22}, {1.0f, 0, -20}, {2.0f, 0, -22}})
        .rotate("thigh_front", {{0, 80}})
        .rotate("shin_front", {{0, -150}})
        .rotate("thigh_back", {{0, 80}})
        .rotate("shin_back", {{0, -150}})
        .rotate("arm_front", {{0, 60}})
        .rotate("arm_back", {{0, 60}})
        .rotate("head", {{0, -15}, {1.0f, -12}, {2.0f, -15}});
    // The first keys repeat the hip, leg and arm values of the pose above, so he rises from it
    // without a jump. Change them together.
    hero.animation("21_Meditate_end")
        .translate("hip", {{0, 0, -22}, {0.5f, 0, 0}})
        .rotate("thigh_front", {{0, 80}, {0.5f, 0}})
        .rotate("shin_front", {{0, -150}, {0.5f, 0}})
        .rotate("thigh_back", {{0, 80}, {0.5f, 0}})
        .rotate("shin_back", {{0, -150}, {0.5f, 0}})
        .rotate("arm_front", {{0, 60}, {0.5f, 0}})
        .rotate("arm_back", {{0, 60}, {0.5f, 0}});
}
} // namespace

// An animation's number is its place in the order of these calls, which skeletonJson() keeps.
// Adding, removing or moving one shifts the numbers after it, hence the placeholders. Bones, parts
// and events are kept in other lists and do not affect the count.
CharacterSpec hero()
{
    CharacterSpec hero("hero");
    addBones(hero);
    addParts(hero);
    addEvents(hero);
    addMovement(hero); // 0, 1
    addAttacks(hero);  // 2 to 6
    placeholder(hero, 7);
    placeholder(hero, 8);
    addCharged(hero);     // 9
    addHurtAndDash(hero); // 10, 11
    placeholder(hero, 12);
    addAir(hero); // 13 to 16
    placeholder(hero, 17);
    stroke(hero, "26_Up_Air", 0.12f, 0.35f, -40, 150); // 18
    addWallSlide(hero);                                // 19
    placeholder(hero, 20);
    addEdgeIdle(hero); // 21
    placeholder(hero, 22);
    addDeathAndEnding(hero); // 23, 24
    placeholder(hero, 25);
    addPrayer(hero);                                         // 26, 27
    stroke(hero, "22_MC_Combo_A_2", 0.12f, 0.35f, 60, -110); // 28
    // Fills 29 to 31, so that the next stroke lands on 32.
    for (int unused = 29; unused <= 31; ++unused)
        placeholder(hero, unused);
    // The single thigh key keeps the front leg raised during the swing; stroke() sets no leg keys,
    // so nothing is replaced.
    stroke(hero, "13_MC_Air_Attack", 0.1f, 0.3f, 120, -80).rotate("thigh_front", {{0, 40}}); // 32
    stroke(hero, "MC_Puppet_Air_Attack", 0.15f, 0.4f, 160, -100)                             // 33
        .rotate("hip", {{0, 0}, {0.2f, -30}, {0.4f, 0}});
    return hero;
}

} // namespace SkeletonGen
