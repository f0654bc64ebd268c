// The water-spirit boss: Vodyanoy, a squat frog-like old man of the river with a weed beard and a
// crown of reeds, about 360 units tall and 320 wide. It idles, crouches shaking before a jump (the
// same loop goes on in the air), puffs its belly and blows smoke, and sinks back into the water.
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{
namespace
{
void addSkeleton(CharacterSpec& desc)
{
    // Frog legs: the thighs point down and forward, the shins back down to the feet.
    desc.bone({.name = "root"})
        .bone({.name = "hip", .parent = "root", .y = 118})
        .bone({.name = "leg_back", .parent = "hip", .x = -40, .rotation = -55, .length = 70})
        .bone({.name = "shin_back", .parent = "leg_back", .x = 70, .rotation = -90, .length = 80})
        .bone({.name = "leg_front", .parent = "hip", .x = 30, .rotation = -45, .length = 70})
        .bone({.name = "shin_front", .parent = "leg_front", .x = 70, .rotation = -95, .length = 80})
        .bone({.name = "body", .parent = "hip", .rotation = 90, .length = 170})
        .bone({.name = "head", .parent = "body", .x = 170, .length = 90})
        .bone({.name = "mouth", .parent = "head", .x = 20, .y = -70})
        .bone({.name = "beard", .parent = "head", .x = 0, .y = -70, .rotation = 180, .length = 100})
        .bone({.name = "arm_back", .parent = "body", .x = 140, .y = 60, .rotation = 160, .length = 90})
        .bone({.name = "forearm_back", .parent = "arm_back", .x = 90, .rotation = 30, .length = 80})
        .bone({.name = "arm_front", .parent = "body", .x = 140, .y = -80, .rotation = -150, .length = 90})
        .bone({.name = "forearm_front", .parent = "arm_front", .x = 90, .rotation = -30, .length = 80});

    const Rgba skin{78, 120, 82, 255}, belly{172, 182, 112, 255}, weed{48, 86, 62, 255};
    const Rgba reed{150, 132, 70, 255}, eye{250, 220, 70, 255}, mouth{40, 30, 36, 255};
    const Rgba farSkin = shade(skin, 0.7f);
    // The feet lie flat whatever the shin's setup angle (given).
    auto webbedFoot = [&](const std::string& slot, const std::string& shin, float shinAngle, Rgba color)
    {
        return PartSpec{.slot = slot,
                        .bone = shin,
                        .image = "webbed_foot",
                        .width = 76,
                        .height = 22,
                        .color = color,
                        .x = 80,
                        .rotation = -shinAngle,
                        .shape = Shape::Oval};
    };
    auto hand = [&](const std::string& slot, const std::string& forearm, Rgba color)
    { return alongBone(slot, forearm, "webbed_hand", 92, 44, 40, color, Shape::Wedge); };
    desc.part(alongBone("leg_back", "leg_back", "frog_thigh", 35, 86, 46, farSkin, Shape::Oval))
        .part(alongBone("shin_back", "shin_back", "frog_shin", 40, 90, 34, farSkin, Shape::Oval))
        .part(webbedFoot("foot_back", "shin_back", -145, farSkin))
        .part(alongBone("arm_back", "arm_back", "long_arm", 45, 100, 30, farSkin, Shape::Oval))
        .part(alongBone("forearm_back", "forearm_back", "long_forearm", 40, 90, 26, farSkin, Shape::Oval))
        .part(hand("hand_back", "forearm_back", farSkin))
        .part(upright("body", "body", "frog_body", 90, 300, 250, skin, Shape::Oval))
        .part(upright("belly", "body", "belly", 70, 190, 170, belly, Shape::Oval, 50))
        .part(upright("crown", "head", "reeds", 80, 90, 70, reed, Shape::Wedge))
        .part(upright("head", "head", "frog_head", 10, 220, 130, skin, Shape::Oval, 20))
        .part(upright("eye", "head", "eye", 60, 50, 50, eye, Shape::Oval, 70))
        .part(upright("pupil", "head", "pupil", 58, 12, 26, mouth, Shape::Oval, 82))
        .part(alongBone("beard", "beard", "weed_beard", 55, 120, 110, weed, Shape::Wedge))
        .part(upright("mouth", "mouth", "mouth", 0, 90, 18, mouth, Shape::Oval, 5))
        .part(alongBone("leg_front", "leg_front", "frog_thigh", 35, 86, 46, skin, Shape::Oval))
        .part(alongBone("shin_front", "shin_front", "frog_shin", 40, 90, 34, skin, Shape::Oval))
        .part(webbedFoot("foot_front", "shin_front", -140, skin))
        .part(alongBone("arm_front", "arm_front", "long_arm", 45, 100, 30, skin, Shape::Oval))
        .part(alongBone("forearm_front", "forearm_front", "long_forearm", 40, 90, 26, skin, Shape::Oval))
        .part(hand("hand_front", "forearm_front", skin));
}

constexpr float kBlowAt = 0.5f; // the smoke comes out half a second in, as the logic makes it

void addAnimations(CharacterSpec& desc)
{
    // 0: the setup pose, still; the logic plays 1 to 4.
    desc.animation("0_Vodyanoy_Setup").rotate("body", {{0, 0}, {1.0f, 0}});

    // 1: breathing, the beard swaying.
    desc.animation("1_Vodyanoy_Idle")
        .scale("body", even(1.6f, {{1, 1}, {1.03f, 1.04f}, {1, 1}}))
        .rotate("beard", even(1.6f, {0, 6, 0}))
        .rotate("head", even(1.6f, {0, 3, 0}))
        .rotate("arm_front", even(1.6f, {0, 6, 0}))
        .rotate("arm_back", even(1.6f, {0, -6, 0}))
        .translate("hip", even(1.6f, {{0, 0}, {0, -4}, {0, 0}}));

    // 2: crouched, arms thrown back, trembling before the jump; it goes on in the air.
    std::vector<Key> tremble;
    for (int i = 0; i <= 6; ++i)
        tremble.push_back({0.1f * static_cast<float>(i), i % 2 ? 4.0f : -4.0f, -36});
    tremble.back().a = tremble.front().a;
    desc.animation("2_Vodyanoy_BuildUp")
        .translate("hip", tremble)
        .rotate("leg_front", {{0, 20}})
        .rotate("shin_front", {{0, -20}})
        .rotate("leg_back", {{0, 20}})
        .rotate("shin_back", {{0, -25}})
        .rotate("body", {{0, -8}})
        .rotate("arm_front", {{0, 40}})
        .rotate("arm_back", {{0, -30}})
        .rotate("head", {{0, 6}})
        .rotate("beard", even(0.6f, {-6, 6, -6}));

    // 3: the belly swells with a breath, then the mouth opens wide and blows.
    desc.animation("3_Vodyanoy_Smoke")
        .scale("body", eased({{0, 1, 1},
                              {0.45f, 1.1f, 1.12f},
                              {kBlowAt, 1.1f, 1.12f},
                              {0.85f, 0.96f, 0.96f},
                              {1.0f, 1, 1}}))
        .rotate("head", eased({{0, 0}, {0.45f, 10}, {kBlowAt, -8}, {0.85f, -10}, {1.0f, 0}}))
        // The mouth bone points up: its x scale opens the mouth.
        .scale("mouth",
               eased({{0, 1, 1}, {0.45f, 0.6f, 0.6f}, {kBlowAt, 4, 1.1f}, {0.85f, 3.5f, 1.1f}, {1.0f, 1, 1}}))
        .rotate("beard", eased({{0, 0}, {kBlowAt, -20}, {0.85f, -14}, {1.0f, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.45f, -8, 0}, {kBlowAt, 10, 0}, {1.0f, 0, 0}}));

    // 4: it rocks, falls back and sinks away into the water.
    AnimationSpec& death = desc.animation("4_Vodyanoy_Death");
    death.rotate("body", eased({{0, 0}, {0.2f, -8}, {0.4f, 8}, {1.0f, 40}, {1.6f, 50}}))
        .translate("hip", eased({{0, 0, 0}, {0.4f, 0, 0}, {1.0f, -20, -40}, {1.6f, -30, -140}}))
        .rotate("head", eased({{0, 0}, {1.0f, 20}}))
        .rotate("arm_front", eased({{0, 0}, {1.0f, 70}}))
        .rotate("arm_back", eased({{0, 0}, {1.0f, 60}}));
    tintBody(death, desc, "ffffffff", "ffffff00", 0.8f, 1.6f);
}

} // namespace

CharacterSpec vodyanoy()
{
    CharacterSpec desc("Vodyanoy");
    addSkeleton(desc);
    addAnimations(desc);
    return desc;
}

} // namespace SkeletonGen
