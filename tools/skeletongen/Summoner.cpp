// The summoner: Psoglav, a dog-headed caster in a violet robe, about 200 units tall. It runs from
// the hero, claws when cornered, digs minions out of a glowing patch of ground and burrows away.
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{
namespace
{
const BodyPlan kPlan{.hipHeight = 92,
                     .thigh = 44,
                     .shin = 46,
                     .stance = 6,
                     .torso = 62,
                     .neck = 6,
                     .upperArm = 36,
                     .forearm = 34,
                     .shoulderDrop = 8,
                     .shoulderWidth = 6};

void addSkeleton(CharacterSpec& desc)
{
    addBody(desc, kPlan);
    const Rgba fur{96, 78, 66, 255}, robe{104, 58, 130, 255}, sash{206, 172, 80, 255};
    const Rgba claw{236, 226, 200, 255}, glow{200, 120, 255, 255};
    const Rgba farFur = shade(fur, 0.7f);
    auto paw = [&](const std::string& slot, const std::string& shin, Rgba color)
    {
        return PartSpec{.slot = slot,
                        .bone = shin,
                        .image = "paw",
                        .width = 12,
                        .height = 22,
                        .color = color,
                        .x = kPlan.shin + 2,
                        .y = 7};
    };
    // The patch of ground the minions come out of, in front of the feet.
    desc.part({.slot = "summon_glow",
               .bone = "root",
               .image = "summon_glow",
               .width = 90,
               .height = 20,
               .color = glow,
               .x = 40,
               .y = 4,
               .shape = Shape::Oval,
               .blend = "additive",
               .visible = false})
        .part(alongBone("arm_back", "arm_back", "fur_arm", kPlan.upperArm / 2, 42, 14, farFur))
        .part(alongBone("forearm_back", "forearm_back", "fur_forearm", kPlan.forearm / 2, 38, 12, farFur))
        .part(alongBone("leg_back", "leg_back", "fur_thigh", kPlan.thigh / 2, 50, 18, farFur))
        .part(alongBone("shin_back", "shin_back", "fur_shin", kPlan.shin / 2, 50, 14, farFur))
        .part(paw("foot_back", "shin_back", farFur))
        .part(alongBone("leg_front", "leg_front", "fur_thigh", kPlan.thigh / 2, 50, 18, fur))
        .part(alongBone("shin_front", "shin_front", "fur_shin", kPlan.shin / 2, 50, 14, fur))
        .part(paw("foot_front", "shin_front", fur))
        // A long robe from the chest to the knees, narrowing upward.
        .part({.slot = "robe",
               .bone = "torso",
               .image = "robe",
               .width = 110,
               .height = 72,
               .color = robe,
               .x = 8,
               .shape = Shape::Wedge})
        .part(upright("chest", "torso", "chest", kPlan.torso * 0.7f, 40, 40, shade(robe, 1.15f), Shape::Oval))
        .part(upright("sash", "torso", "sash", kPlan.torso * 0.35f, 44, 8, sash))
        .part({.slot = "ear",
               .bone = "head",
               .image = "ear",
               .width = 30,
               .height = 16,
               .color = shade(fur, 0.8f),
               .x = 36,
               .y = 8,
               .rotation = 15,
               .shape = Shape::Wedge})
        .part(upright("skull", "head", "dog_head", 18, 40, 36, fur, Shape::Oval))
        .part({.slot = "snout",
               .bone = "head",
               .image = "snout",
               .width = 32,
               .height = 20,
               .color = shade(fur, 1.2f),
               .x = 12,
               .y = -30,
               .rotation = -90,
               .shape = Shape::Wedge})
        .part(upright("eyes", "head", "eyes", 24, 9, 7, {255, 228, 80, 255}, Shape::Oval, 11))
        .part(alongBone("arm_front", "arm_front", "fur_arm", kPlan.upperArm / 2, 42, 14, fur))
        .part(alongBone("forearm_front", "forearm_front", "fur_forearm", kPlan.forearm / 2, 38, 12, fur))
        .part(alongBone("claws", "forearm_front", "claws", kPlan.forearm + 8, 18, 14, claw, Shape::Wedge));
    desc.defineEvent({.name = "Summoner_hit"}).defineEvent({.name = "Minion_spawn"});
}

// Where each motion keys the standard bones, for the crouch and the dive.
constexpr float kSwipeAt = 0.5f;
constexpr float kSpawnCut = 1.95f, kSpawnLength = 2.1f;
constexpr float kFirstMinion = 0.9f, kSecondMinion = 1.5f;
constexpr float kBurrowLength = 0.16f, kEmergeLength = 0.18f;
constexpr float kDiveDepth = -110;

void addAnimations(CharacterSpec& desc)
{
    // 0: a claw swipe from high behind; the blow is "Summoner_hit".
    desc.animation("Psoglav_Attack")
        .rotate("arm_front",
                eased({{0, 0}, {0.2f, 90}, {0.38f, 160}, {0.44f, 80}, {kSwipeAt, -10}, {0.9f, 0}}))
        .rotate("forearm_front", eased({{0, 0}, {0.38f, 40}, {kSwipeAt, 20}, {0.9f, 0}}))
        .rotate("torso", eased({{0, 0}, {0.38f, 10}, {kSwipeAt, -18}, {0.9f, 0}}))
        .rotate("head", eased({{0, 0}, {0.38f, 10}, {kSwipeAt, -14}, {0.9f, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.38f, -6, 0}, {kSwipeAt, 12, -6}, {0.9f, 0, 0}}))
        .event(kSwipeAt, "Summoner_hit");

    // 1: thrown back and fading away.
    AnimationSpec& death = desc.animation("Psoglav_Death");
    death.rotate("torso", eased({{0, 0}, {0.15f, 20}, {0.9f, 75}, {1.2f, 80}}))
        .translate("hip", eased({{0, 0, 0}, {0.15f, -6, 0}, {0.9f, -20, -72}, {1.2f, -22, -76}}))
        .rotate("leg_front", eased({{0, 0}, {0.9f, 70}, {1.2f, 75}}))
        .rotate("leg_back", eased({{0, 0}, {0.9f, 50}, {1.2f, 55}}))
        .rotate("arm_front", eased({{0, 0}, {0.9f, 100}}))
        .rotate("head", eased({{0, 0}, {0.9f, 30}}));
    tintBody(death, desc, "ffffffff", "ffffff00", 0.8f, 1.2f);

    // 2: crouched over the glowing ground, digging with both hands; each "Minion_spawn" brings
    // one minion up. It stands again by the cut at 1.95 s and holds that pose to the end.
    const float dig = 0.3f;
    std::vector<Key> armFront{{0, 0}}, armBack{{0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        const float at = dig + 0.22f * static_cast<float>(i);
        armFront.push_back({at, i % 2 ? 20.0f : 55.0f});
        armBack.push_back({at, i % 2 ? 50.0f : 15.0f});
    }
    armFront.push_back({1.65f, 0});
    armBack.push_back({1.65f, 0});
    desc.animation("Psoglav_Dig_Spawn")
        .rotate("torso", eased({{0, 0}, {dig, -55}, {1.5f, -50}, {1.8f, 0}, {kSpawnLength, 0}}))
        .translate("hip",
                   eased({{0, 0, 0}, {dig, -10, -34}, {1.5f, -10, -32}, {1.8f, 0, 0}, {kSpawnLength, 0, 0}}))
        .rotate("leg_front", eased({{0, 0}, {dig, 45}, {1.5f, 45}, {1.8f, 0}}))
        .rotate("shin_front", eased({{0, 0}, {dig, -60}, {1.5f, -60}, {1.8f, 0}}))
        .rotate("leg_back", eased({{0, 0}, {dig, 10}, {1.5f, 10}, {1.8f, 0}}))
        .rotate("shin_back", eased({{0, 0}, {dig, -70}, {1.5f, -70}, {1.8f, 0}}))
        .rotate("head", eased({{0, 0}, {dig, 40}, {1.5f, 40}, {1.8f, 0}}))
        .rotate("arm_front", eased(armFront))
        .rotate("arm_back", eased(armBack))
        .attachment("summon_glow", {{0, "summon_glow"}, {1.8f, ""}})
        .color("summon_glow", {{0, "ffffff00"},
                               {dig, "ffffffc0"},
                               {kFirstMinion, "ffffffff"},
                               {1.2f, "ffffffa0"},
                               {kSecondMinion, "ffffffff"},
                               {1.8f, "ffffff00"}})
        .event(kFirstMinion, "Minion_spawn")
        .event(kSecondMinion, "Minion_spawn");

    // 3: a low, fast lope.
    addWalk(
        desc.animation("Psoglav_Run"),
        {.period = 0.5f, .legSwing = 40, .kneeBend = 70, .armSwing = 35, .bob = 8, .lean = -22, .drop = 14});

    // 4: knocked back; its first completion sends it running.
    desc.animation("Psoglav_Hurt")
        .rotate("torso", eased({{0, 0}, {0.08f, 20}, {0.5f, 0}}))
        .rotate("head", eased({{0, 0}, {0.08f, 30}, {0.5f, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.08f, -10, -4}, {0.5f, 0, 0}}))
        .rotate("arm_front", eased({{0, 0}, {0.1f, 60}, {0.5f, 0}}));

    // 5: cornered: crouched, claws up, snarling.
    desc.animation("Psoglav_Idle_Cornered")
        .rotate("torso", {{0, -16}})
        .translate("hip", even(1.0f, {{0, -14}, {0, -17}, {0, -14}}))
        .rotate("leg_front", {{0, 20}})
        .rotate("shin_front", {{0, -30}})
        .rotate("shin_back", {{0, -25}})
        .rotate("arm_front", even(1.0f, {70, 78, 70}))
        .rotate("forearm_front", {{0, 40}})
        .rotate("arm_back", even(1.0f, {40, 34, 40}))
        .rotate("head", {{0, 6}, {0.1f, 10}, {0.2f, 6}, {0.5f, 6}, {0.6f, 10}, {0.7f, 6}, {1.0f, 6}});

    // 6: waiting, hands raised in a slow spell.
    addBreath(desc.animation("Psoglav_Idle"), 1.4f, 3, 3)
        .rotate("arm_front", even(1.4f, {35, 45, 35}))
        .rotate("forearm_front", even(1.4f, {50, 60, 50}))
        .rotate("arm_back", even(1.4f, {25, 32, 25}));

    // 7 and 8, played by name: a quick dive into the ground and the way back out. Both are
    // shorter than the default time in the ground (0.2 s), so the dive completes (and moves the
    // summoner) before the logic starts the way out.
    AnimationSpec& burrow = desc.animation("Psoglav_zDig_teleport");
    burrow.translate("hip", eased({{0, 0, 0}, {kBurrowLength, 0, kDiveDepth}}))
        .rotate("torso", eased({{0, 0}, {kBurrowLength, -40}}));
    tintBody(burrow, desc, "ffffffff", "ffffff00", 0, kBurrowLength);
    AnimationSpec& emerge = desc.animation("Psoglav_zDig_teleport2");
    emerge.translate("hip", eased({{0, 0, kDiveDepth}, {kEmergeLength, 0, 0}}))
        .rotate("torso", eased({{0, 30}, {kEmergeLength, 0}}));
    tintBody(emerge, desc, "ffffff00", "ffffffff", 0, kEmergeLength);
}

} // namespace

CharacterSpec summoner()
{
    CharacterSpec desc("Summoner");
    addSkeleton(desc);
    addAnimations(desc);
    return desc;
}

} // namespace SkeletonGen
