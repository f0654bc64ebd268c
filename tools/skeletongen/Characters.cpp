/*
 * Describes two characters as plain data and finds any known character by name. Each description
 * is filled in the same order: bones from the root outwards, then the pictures hung on them, then
 * events, then the animations that key bones, slots and events by name. Those names are bare
 * strings, so renaming a bone or slot means changing its keys as well. The lookup goes through one
 * table of functions, and a character is built only when it is asked for.
 */
#include "skeletongen/Characters.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{

// Small round numbers keep the expected poses easy to work out by hand. Between them the four
// animations use rotate, translate, scale, shear, attachment, colour and event keys, with both a
// bezier and a stepped curve.
CharacterSpec testRig()
{
    CharacterSpec rig("test_rig");
    // Positions and angles are relative to the parent. The torso's 90 degrees turn its x axis
    // upwards, so the head's x of 40 puts it at height 40 + 40 = 80 and the arm's x of 30 at
    // height 70. Their -90 cancels the torso's turn, which leaves the arm pointing along x.
    rig.bone({.name = "root"})
        .bone({.name = "hip", .parent = "root", .y = 40})
        .bone({.name = "torso", .parent = "hip", .rotation = 90, .length = 40})
        .bone({.name = "head", .parent = "torso", .x = 40, .rotation = -90})
        .bone({.name = "arm", .parent = "torso", .x = 30, .rotation = -90, .length = 30});
    // The body's -90 undoes the torso's turn so that the picture stands upright. Its x of 20 is
    // half the bone's length: centred at height 60 and 40 tall, it covers the torso from 40 to 80.
    // On the arm, the sword reaches from 0 to 40 and the glow sits at its far end.
    rig.part({.slot = "body",
              .bone = "torso",
              .image = "body",
              .width = 20,
              .height = 40,
              .color = {200, 60, 60, 255},
              .x = 20,
              .rotation = -90})
        .part({.slot = "head",
               .bone = "head",
               .image = "head",
               .width = 24,
               .height = 24,
               .color = {240, 200, 150, 255},
               .y = 12,
               .margin = 2,
               .rotateInAtlas = true})
        .mesh({.slot = "cape",
               .bone = "torso",
               .secondBone = "arm",
               .image = "cape",
               .width = 30,
               .height = 10,
               .color = {60, 60, 200, 255},
               .columns = 2,
               .rows = 1,
               .x = 30,
               .y = -15})
        .part({.slot = "sword",
               .bone = "arm",
               .image = "sword",
               .width = 40,
               .height = 8,
               .color = {180, 180, 200, 255},
               .x = 20})
        .part({.slot = "glow",
               .bone = "arm",
               .image = "glow",
               .width = 16,
               .height = 16,
               .color = {255, 255, 120, 255},
               .x = 40,
               .blend = "additive",
               .slotColor = "ffffff80",
               .visible = false});
    rig.defineEvent({.name = "Hit", .intValue = 1}).defineEvent({.name = "Step", .stringValue = "left"});

    // A key with a curve needs its third place filled, the one that holds y in translate keys,
    // hence the extra 0. The last key equals the first, so the loop closes without a jump.
    rig.animation("idle").rotate("torso",
                                 {{0, 0, 0, Curve::bezier(0.25f, 0, 0.75f, 1)}, {0.5f, 10}, {1.0f, 0}});
    rig.animation("run")
        .rotate("arm", {{0, 20}, {0.25f, -20}, {0.5f, 20}})
        .translate("hip", {{0, 0, 0}, {0.25f, 0, 4}, {0.5f, 0, 0}})
        .event(0.1f, "Step")
        .event({.time = 0.35f, .name = "Step", .stringValue = "right"});
    // The stepped curve holds the arm at 0 until 0.2, where it jumps to -60. The glow is shown at
    // 0.3, ahead of "Hit" at 0.4, which falls on the sword's red key.
    rig.animation("attack")
        .rotate("arm", {{0, 0, 0, Curve::stepped()}, {0.2f, -60}, {0.8f, 0}})
        .attachment("glow", {{0.3f, "glow"}, {0.6f, ""}})
        .color("sword", {{0, "ffffffff"}, {0.4f, "ff0000ff"}, {0.8f, "ffffffff"}})
        .event(0.4f, "Hit");
    // The torso's x axis runs up the body, so 0.8 in x shortens it while 1.2 in y widens it. The
    // head's shear does not return to 0.
    rig.animation("hurt")
        .scale("torso", {{0, 1, 1}, {0.15f, 0.8f, 1.2f}, {0.3f, 1, 1}})
        .shear("head", {{0, 0, 0}, {0.3f, 10, 0}});
    return rig;
}

CharacterSpec demoHero()
{
    CharacterSpec hero("demo_hero");
    // Hip height and leg lengths belong together: 62 less two bones of 30 leaves 2, which the shin
    // picture covers by reaching 32 along its bone, down to height 0. Angles add up along the
    // chain: the front arm hangs at 90 - 175 = -85, the forearm at -65 and the sword at 5, almost
    // level.
    hero.bone({.name = "root"})
        .bone({.name = "hip", .parent = "root", .y = 62})
        .bone({.name = "leg_back", .parent = "hip", .x = -4, .rotation = -90, .length = 30})
        .bone({.name = "shin_back", .parent = "leg_back", .x = 30, .length = 30})
        .bone({.name = "leg_front", .parent = "hip", .x = 4, .rotation = -90, .length = 30})
        .bone({.name = "shin_front", .parent = "leg_front", .x = 30, .length = 30})
        .bone({.name = "torso", .parent = "hip", .rotation = 90, .length = 42})
        .bone({.name = "head", .parent = "torso", .x = 44, .rotation = -90, .length = 20})
        .bone({.name = "arm_back", .parent = "torso", .x = 36, .y = 4, .rotation = 175, .length = 22})
        .bone({.name = "forearm_back", .parent = "arm_back", .x = 22, .length = 20})
        .bone({.name = "arm_front", .parent = "torso", .x = 36, .y = -4, .rotation = -175, .length = 22})
        .bone({.name = "forearm_front", .parent = "arm_front", .x = 22, .rotation = 20, .length = 20})
        .bone({.name = "sword", .parent = "forearm_front", .x = 20, .rotation = 70, .length = 50});

    const Rgba skin{236, 196, 160, 255}, tunic{60, 110, 70, 255}, dark{40, 60, 45, 255};
    const Rgba leather{110, 70, 40, 255}, steel{200, 205, 220, 255};
    // Parts are listed from the back limbs to the front arm. Back and front limbs share the
    // pictures "arm_upper", "forearm", "thigh" and "shin" and give the same size for both uses, so
    // change a size in both places.
    hero.part({.slot = "arm_back",
               .bone = "arm_back",
               .image = "arm_upper",
               .width = 26,
               .height = 10,
               .color = dark,
               .x = 11})
        .part({.slot = "forearm_back",
               .bone = "forearm_back",
               .image = "forearm",
               .width = 24,
               .height = 9,
               .color = skin,
               .x = 10})
        .part({.slot = "leg_back",
               .bone = "leg_back",
               .image = "thigh",
               .width = 32,
               .height = 13,
               .color = dark,
               .x = 15})
        .part({.slot = "shin_back",
               .bone = "shin_back",
               .image = "shin",
               .width = 34,
               .height = 11,
               .color = leather,
               .x = 15})
        .mesh({.slot = "cape",
               .bone = "torso",
               .secondBone = "hip",
               .image = "cape",
               .width = 22,
               .height = 40,
               .color = {150, 30, 40, 255},
               .columns = 1,
               .rows = 3,
               .x = 18,
               .y = 12})
        .part({.slot = "leg_front",
               .bone = "leg_front",
               .image = "thigh",
               .width = 32,
               .height = 13,
               .color = dark,
               .x = 15})
        .part({.slot = "shin_front",
               .bone = "shin_front",
               .image = "shin",
               .width = 34,
               .height = 11,
               .color = leather,
               .x = 15})
        .part({.slot = "torso",
               .bone = "torso",
               .image = "torso",
               .width = 26,
               .height = 46,
               .color = tunic,
               .x = 21,
               .rotation = -90,
               .margin = 1})
        .part({.slot = "head",
               .bone = "head",
               .image = "head",
               .width = 26,
               .height = 28,
               .color = skin,
               .x = 12,
               .rotation = -90,
               .rotateInAtlas = true})
        .part({.slot = "sword",
               .bone = "sword",
               .image = "sword",
               .width = 56,
               .height = 8,
               .color = steel,
               .x = 24})
        .part({.slot = "MC_FX",
               .bone = "sword",
               .image = "slash",
               .width = 60,
               .height = 24,
               .color = {255, 240, 150, 200},
               .x = 30,
               .blend = "additive",
               .visible = false})
        .part({.slot = "arm_front",
               .bone = "arm_front",
               .image = "arm_upper",
               .width = 26,
               .height = 10,
               .color = tunic,
               .x = 11})
        .part({.slot = "forearm_front",
               .bone = "forearm_front",
               .image = "forearm",
               .width = 24,
               .height = 9,
               .color = skin,
               .x = 10});
    hero.defineEvent({.name = "Hit", .intValue = 1}).defineEvent({.name = "Step"});

    // Flat at both ends: a move starts and stops gently and is halfway at half its time.
    const Curve ease = Curve::bezier(0.25f, 0, 0.75f, 1);
    hero.animation("idle")
        .translate("hip", {{0, 0, 0, ease}, {0.6f, 0, -2, ease}, {1.2f, 0, 0}})
        .rotate("torso", {{0, 0, 0, ease}, {0.6f, -3, 0, ease}, {1.2f, 0}})
        .rotate("head", {{0, 0, 0, ease}, {0.6f, 4, 0, ease}, {1.2f, 0}})
        .rotate("arm_front", {{0, 0, 0, ease}, {0.6f, 5, 0, ease}, {1.2f, 0}});
    // The legs run the same cycle 0.3 s apart, shins included: the back shin's 10, 60, 0, 40 is
    // the front shin's sequence from 0.3 on. "Step" falls where the legs are widest apart; a key
    // at 0.6 would repeat the one at 0 when looping. The torso's single key holds the lean
    // throughout.
    hero.animation("run")
        .translate("hip", {{0, 0, 0}, {0.15f, 0, 4}, {0.3f, 0, 0}, {0.45f, 0, 4}, {0.6f, 0, 0}})
        .rotate("leg_front", {{0, 35}, {0.3f, -35}, {0.6f, 35}})
        .rotate("shin_front", {{0, 0}, {0.15f, 40}, {0.3f, 10}, {0.45f, 60}, {0.6f, 0}})
        .rotate("leg_back", {{0, -35}, {0.3f, 35}, {0.6f, -35}})
        .rotate("shin_back", {{0, 10}, {0.15f, 60}, {0.3f, 0}, {0.45f, 40}, {0.6f, 10}})
        .rotate("arm_front", {{0, -30}, {0.3f, 30}, {0.6f, -30}})
        .rotate("arm_back", {{0, 30}, {0.3f, -30}, {0.6f, 30}})
        .rotate("torso", {{0, -8}})
        .event(0.0f, "Step")
        .event(0.3f, "Step");
    // The arm winds up to 120, then speeds up through 180 degrees between 0.15 and 0.3. The slash
    // at 0.2 and "Hit" at 0.25 lie inside that stroke, so retime them together.
    hero.animation("attack")
        .rotate("arm_front",
                {{0, 0, 0, ease}, {0.15f, 120, 0, Curve::bezier(0.5f, 0, 1, 1)}, {0.3f, -60}, {0.6f, 0}})
        .rotate("forearm_front", {{0, 0}, {0.15f, 20}, {0.3f, -10}, {0.6f, 0}})
        .rotate("torso", {{0, 0}, {0.15f, 8}, {0.3f, -12}, {0.6f, 0}})
        .attachment("MC_FX", {{0.2f, "slash"}, {0.35f, ""}})
        .event(0.25f, "Hit");
    // The hip moves 6 units at most, so the height of the jump is not part of the animation. The
    // end pose differs from the start.
    hero.animation("jump")
        .translate("hip", {{0, 0, -6}, {0.15f, 0, 6}, {0.5f, 0, 0}})
        .rotate("leg_front", {{0, 20}, {0.25f, 50}, {0.5f, 20}})
        .rotate("shin_front", {{0, 30}, {0.25f, 90}, {0.5f, 30}})
        .rotate("leg_back", {{0, -10}, {0.25f, 10}, {0.5f, -10}})
        .rotate("shin_back", {{0, 40}, {0.25f, 70}, {0.5f, 40}})
        .rotate("arm_front", {{0, 60}, {0.5f, 40}})
        .rotate("arm_back", {{0, -60}, {0.5f, -40}});
    hero.animation("hurt")
        .rotate("torso", {{0, 0}, {0.1f, 15}, {0.4f, 0}})
        .rotate("head", {{0, 0}, {0.1f, 10}, {0.4f, 0}})
        .color("torso", {{0, "ffffffff"}, {0.1f, "ff8080ff"}, {0.4f, "ffffffff"}})
        .color("head", {{0, "ffffffff"}, {0.1f, "ff8080ff"}, {0.4f, "ffffffff"}});
    // The hip sinks from 62 to 14 and the torso turns from 90 to 175 degrees, almost flat on its
    // back. Nothing returns to the setup pose, and the sword fades to alpha 0 from 0.6 on.
    hero.animation("death")
        .translate("hip", {{0, 0, 0}, {0.5f, -10, -40}, {1.0f, -14, -48}})
        .rotate("torso", {{0, 0}, {0.5f, 60}, {1.0f, 85}})
        .rotate("head", {{0, 0}, {1.0f, 10}})
        .rotate("leg_front", {{0, 0}, {0.5f, 40}, {1.0f, 60}})
        .rotate("leg_back", {{0, 0}, {0.5f, 30}, {1.0f, 70}})
        .color("sword", {{0.6f, "ffffffff"}, {1.0f, "ffffff00"}});
    return hero;
}

namespace
{
// Every character the tool writes, by name; a family defined in a file of its own adds a line.
using Maker = CharacterSpec (*)();
// Built on the first call and shared by reference afterwards.
const std::vector<std::pair<std::string, Maker>>& Makers()
{
    // Names must be unique: character() stops at the first match, so a second entry with the same
    // name would be listed but not reached.
    static const std::vector<std::pair<std::string, Maker>> makers = {
        // clang-format off
        {"test_rig", testRig},
        {"demo_hero", demoHero},
        {"hero", hero},
        {"intro", intro},
        {"credits", credits},
        {"final_anim", finalAnim},
        {"Filemon", filemon},
        {"Mortadelo", mortadelo},
        {"Tank", tank},
        {"Summoner", summoner},
        {"Mavka", mavka},
        {"Vodyanoy", vodyanoy},
        {"ChickenHouse", chickenHouse},
        // clang-format on
    };
    return makers;
}
} // namespace

std::vector<std::string> characterNames()
{
    std::vector<std::string> names;
    for (const auto& [name, maker] : Makers())
        names.push_back(name);
    return names;
}

// The match is exact and case-sensitive: "Tank" is found, "tank" is not. When nothing matches, out
// keeps its old value; otherwise it is replaced by a freshly built description.
bool character(const std::string& name, CharacterSpec& out)
{
    for (const auto& [known, maker] : Makers())
        if (known == name)
        {
            out = maker();
            return true;
        }
    return false;
}

} // namespace SkeletonGen
