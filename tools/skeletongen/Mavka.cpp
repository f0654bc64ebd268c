// The ranged enemy: Mavka, a pale water nymph with long green hair and a flowered wreath, about
// 170 units tall. Her long dress hides her feet; she sobs until she notices the hero, then throws
// charged water orbs (the bullet leaves when a shot animation completes).
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{
namespace
{
const BodyPlan kPlan{.hipHeight = 82,
                     .thigh = 40,
                     .shin = 40,
                     .stance = 3,
                     .torso = 56,
                     .neck = 6,
                     .upperArm = 30,
                     .forearm = 28,
                     .shoulderDrop = 8,
                     .shoulderWidth = 4};

void addSkeleton(CharacterSpec& desc)
{
    addBody(desc, kPlan);
    // The water orb she charges sits in the near hand.
    desc.bone({.name = "orb", .parent = "forearm_front", .x = kPlan.forearm + 8});
    const Rgba skin{196, 222, 214, 255}, hair{38, 92, 74, 255}, dress{214, 232, 238, 255};
    const Rgba wreath{232, 120, 150, 255}, eyes{110, 240, 255, 255}, orb{120, 220, 255, 255};
    const Rgba farSkin = shade(skin, 0.75f);
    // Her hair falls from the crown of her head to her waist.
    desc.part(upright("hair", "torso", "hair", kPlan.torso - 8, 30, 96, hair, Shape::Box, -12))
        .part(alongBone("arm_back", "arm_back", "arm", kPlan.upperArm / 2, 34, 9, farSkin))
        .part(alongBone("forearm_back", "forearm_back", "forearm", kPlan.forearm / 2, 32, 8, farSkin))
        // The dress falls from the waist to the ground, wide at the hem.
        .part({.slot = "dress",
               .bone = "torso",
               .image = "dress",
               .width = 120,
               .height = 76,
               .color = dress,
               .x = -22,
               .shape = Shape::Wedge})
        .part(upright("bodice", "torso", "bodice", kPlan.torso * 0.6f, 26, 44, shade(dress, 0.92f)))
        .part(upright("face", "head", "face", 14, 26, 30, skin, Shape::Oval, 2))
        .part(upright("fringe", "head", "fringe", 24, 28, 14, hair, Shape::Oval, -2))
        .part(upright("wreath", "head", "wreath", 29, 32, 8, wreath, Shape::Oval))
        .part(upright("eyes", "head", "eyes", 16, 7, 5, eyes, Shape::Oval, 9))
        .part(alongBone("arm_front", "arm_front", "arm", kPlan.upperArm / 2, 34, 9, skin))
        .part(alongBone("forearm_front", "forearm_front", "forearm", kPlan.forearm / 2, 32, 8, skin))
        .part({.slot = "orb",
               .bone = "orb",
               .image = "orb",
               .width = 30,
               .height = 30,
               .color = orb,
               .shape = Shape::Oval,
               .blend = "additive",
               .visible = false});
}

// Hands at the face and shoulders shaking: the pose of her crying.
constexpr float kCryArm = 125, kCryForearm = 110, kCryHead = -22;
constexpr float kShotLength = 0.8f, kSuperLength = 1.3f;

// The orb shows from `from`, swells to `size` by `full` and is gone at `gone`.
AnimationSpec& charging(AnimationSpec& a, float from, float full, float gone, float size)
{
    return a.attachment("orb", {{from, "orb"}, {gone, ""}})
        .scale("orb", eased({{from, 0.2f, 0.2f}, {full, size, size}, {gone, size * 1.1f, size * 1.1f}}))
        .color("orb", {{from, "ffffff40"}, {full, "ffffffff"}});
}

void addAnimations(CharacterSpec& desc)
{
    std::vector<Key> sob;
    for (int i = 0; i <= 8; ++i)
        sob.push_back({0.2f * static_cast<float>(i), i % 2 ? -6.0f : -2.0f});
    desc.animation("01_mavka cry")
        .rotate("arm_front", {{0, kCryArm}})
        .rotate("forearm_front", {{0, kCryForearm}})
        .rotate("arm_back", {{0, -30}})
        .rotate("head", even(1.6f, {kCryHead, kCryHead - 4, kCryHead}))
        .rotate("torso", sob)
        .translate("hip", even(1.6f, {{0, 0}, {0, -3}, {0, 0}}));

    desc.animation("13_mavka_idle")
        .translate("hip", even(1.4f, {{0, 0}, {0, 5}, {0, 0}}))
        .rotate("torso", even(1.4f, {0, 2, 0}))
        .rotate("head", even(1.4f, {0, -3, 0}))
        .rotate("arm_front", even(1.4f, {12, 20, 12}))
        .rotate("arm_back", even(1.4f, {-12, -20, -12}));

    // From the crying pose her head snaps up and her hands drop.
    desc.animation("02_mavka_detect")
        .rotate("arm_front", eased({{0, kCryArm}, {0.25f, 20}, {0.6f, 10}}))
        .rotate("forearm_front", eased({{0, kCryForearm}, {0.25f, 10}, {0.6f, 0}}))
        .rotate("arm_back", eased({{0, -30}, {0.25f, -10}, {0.6f, -10}}))
        .rotate("head", eased({{0, kCryHead}, {0.15f, 12}, {0.6f, 4}}))
        .rotate("torso", eased({{0, -2}, {0.15f, 6}, {0.6f, 0}}));

    // The near hand comes up, the orb swells in it and is thrown as the animation ends.
    AnimationSpec& shot = desc.animation("mavka_shot_full_loop");
    shot.rotate("arm_front", eased({{0, 10}, {0.45f, 60}, {0.65f, 90}, {kShotLength, 85}}))
        .rotate("forearm_front", eased({{0, 0}, {0.45f, 40}, {0.65f, 0}}))
        .rotate("torso", eased({{0, 0}, {0.45f, 6}, {0.65f, -10}, {kShotLength, -8}}))
        .translate("hip", eased({{0, 0, 0}, {0.45f, -4, 0}, {0.65f, 8, 0}}));
    charging(shot, 0.1f, 0.55f, kShotLength - 0.02f, 1.0f);

    // Both hands over the head with a big orb, then hurled forward.
    AnimationSpec& super = desc.animation("mavka_super_charge_shot_full_loop");
    super
        .rotate("arm_front", eased({{0, 10},
                                    {0.3f, 90},
                                    {0.6f, 165},
                                    {1.0f, 170},
                                    {1.12f, 120},
                                    {1.22f, 70},
                                    {kSuperLength, 60}}))
        .rotate("forearm_front", eased({{0, 0}, {0.6f, 20}, {1.0f, 20}, {1.22f, 0}}))
        .rotate("arm_back",
                eased({{0, -10}, {0.3f, 80}, {0.6f, 150}, {1.0f, 155}, {1.22f, 60}, {kSuperLength, 40}}))
        .rotate("torso", eased({{0, 0}, {1.0f, 12}, {1.22f, -14}, {kSuperLength, -12}}))
        .rotate("head", eased({{0, 0}, {1.0f, 14}, {1.22f, -6}}))
        .translate("hip", eased({{0, 0, 0}, {1.0f, -4, 10}, {1.22f, 10, 2}, {kSuperLength, 8, 0}}));
    charging(super, 0.2f, 1.0f, kSuperLength - 0.02f, 2.0f);

    desc.animation("09_mavka damage")
        .rotate("torso", eased({{0, 0}, {0.08f, 16}, {0.4f, 0}}))
        .rotate("head", eased({{0, 0}, {0.08f, 24}, {0.4f, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.08f, -10, 2}, {0.4f, 0, 0}}))
        .rotate("arm_front", eased({{0, 0}, {0.1f, 50}, {0.4f, 0}}));

    // She sinks and melts away in less than the 0.9 s her dying state lasts.
    AnimationSpec& death = desc.animation("10_mavka_death");
    death.translate("hip", eased({{0, 0, 0}, {0.85f, -6, -46}}))
        .rotate("torso", eased({{0, 0}, {0.2f, 18}, {0.85f, 30}}))
        .rotate("head", eased({{0, 0}, {0.2f, 30}, {0.85f, 20}}))
        .rotate("arm_front", eased({{0, 0}, {0.3f, 110}, {0.85f, 100}}))
        .rotate("arm_back", eased({{0, 0}, {0.3f, 90}, {0.85f, 80}}));
    tintBody(death, desc, "ffffffff", "ffffff00", 0.25f, 0.85f);
}

} // namespace

CharacterSpec mavka()
{
    CharacterSpec desc("Mavka");
    addSkeleton(desc);
    addAnimations(desc);
    return desc;
}

} // namespace SkeletonGen
