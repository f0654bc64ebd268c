// The chicken house: a log cabin with a thatched roof and a lit window on two huge chicken legs,
// about 520 units tall. It stands, strides along, and kicks with its near leg (the foot connects at
// half the kick, when the logic launches the summoner).
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{
namespace
{
constexpr float kThigh = 110, kShank = 130;

void addSkeleton(CharacterSpec& desc)
{
    // Bird legs: the drumstick points down and back, the scaly shank down and forward to the toes.
    desc.bone({.name = "root"})
        .bone({.name = "hip", .parent = "root", .y = 212})
        .bone({.name = "leg_back", .parent = "hip", .x = -30, .rotation = -120, .length = kThigh})
        .bone({.name = "shin_back", .parent = "leg_back", .x = kThigh, .rotation = 65, .length = kShank})
        .bone({.name = "leg_front", .parent = "hip", .x = 30, .rotation = -115, .length = kThigh})
        .bone({.name = "shin_front", .parent = "leg_front", .x = kThigh, .rotation = 60, .length = kShank})
        .bone({.name = "house", .parent = "hip", .y = 20, .rotation = 90, .length = 300});

    const Rgba logs{138, 92, 54, 255}, roof{96, 70, 40, 255}, window{255, 214, 110, 255};
    const Rgba door{70, 46, 30, 255}, feather{236, 214, 170, 255}, scales{232, 150, 48, 255};
    // The toes lie flat and point forward whatever the shank's setup angle (-55 degrees).
    auto toes = [&](const std::string& slot, const std::string& shank, Rgba color)
    {
        return PartSpec{.slot = slot,
                        .bone = shank,
                        .image = "toes",
                        .width = 96,
                        .height = 22,
                        .color = color,
                        .x = kShank + 20,
                        .y = 29,
                        .rotation = 55,
                        .shape = Shape::Wedge};
    };
    desc.part(alongBone("leg_back", "leg_back", "drumstick", kThigh * 0.4f, 150, 80, shade(feather, 0.7f),
                        Shape::Oval))
        .part(alongBone("shin_back", "shin_back", "shank", kShank * 0.5f, 136, 28, shade(scales, 0.7f)))
        .part(toes("toes_back", "shin_back", shade(scales, 0.7f)))
        .part(upright("cabin", "house", "cabin", 100, 280, 190, logs))
        .part(upright("log_line", "house", "log_line", 60, 284, 10, shade(logs, 0.7f)))
        .part(upright("door", "house", "door", 60, 60, 110, door, Shape::Box, -70))
        .part(upright("window", "house", "window", 120, 70, 56, window, Shape::Box, 70))
        .part(upright("chimney", "house", "chimney", 260, 34, 80, shade(logs, 0.6f), Shape::Box, -70))
        .part({.slot = "roof",
               .bone = "house",
               .image = "roof",
               .width = 140,
               .height = 340,
               .color = roof,
               .x = 196,
               .shape = Shape::Wedge})
        .part(alongBone("leg_front", "leg_front", "drumstick", kThigh * 0.4f, 150, 80, feather, Shape::Oval))
        .part(alongBone("shin_front", "shin_front", "shank", kShank * 0.5f, 136, 28, scales))
        .part(toes("toes_front", "shin_front", scales));
}

constexpr float kKickLength = 1.2f;

void addAnimations(CharacterSpec& desc)
{
    // 0 and 1 are not played by the house's logic: sitting with its legs folded, and a shake.
    desc.animation("Chikinleghouse_Rest")
        .translate("hip", {{0, 0, -150}})
        .rotate("leg_front", {{0, 40}})
        .rotate("shin_front", {{0, 90}})
        .rotate("leg_back", {{0, 40}})
        .rotate("shin_back", {{0, 90}})
        .rotate("house", even(2.0f, {0, 1, 0}));
    desc.animation("Chikinleghouse_Shake")
        .rotate("house", {{0, 0}, {0.1f, 3}, {0.2f, -3}, {0.3f, 3}, {0.4f, -3}, {0.5f, 0}, {0.8f, 0}})
        .translate("hip", {{0, 0, 0}, {0.2f, 0, 6}, {0.5f, 0, 0}, {0.8f, 0, 0}});

    // 2: long strides, the cabin rocking on top.
    Gait stride{.period = 1.0f, .legSwing = 30, .bob = 16, .drop = 24};
    AnimationSpec& walk = desc.animation("Chikinleghouse_Walk");
    walk.rotate("leg_front", even(stride.period, {30, 0, -30, 0, 30}))
        .rotate("shin_front", even(stride.period, {0, 10, 15, 45, 0}))
        .rotate("leg_back", even(stride.period, {-30, 0, 30, 0, -30}))
        .rotate("shin_back", even(stride.period, {15, 45, 0, 10, 15}))
        .translate("hip", even(stride.period, {{0, -stride.drop},
                                               {0, stride.bob - stride.drop},
                                               {0, -stride.drop},
                                               {0, stride.bob - stride.drop},
                                               {0, -stride.drop}}))
        .rotate("house", even(stride.period, {-2, 2, -2}));

    // 3: "Chikinleghouse_Kick": the near leg drawn back, then stretched out forward, the foot
    // meeting its target at half the animation.
    const float strike = kKickLength * 0.5f;
    desc.animation("Chikinleghouse_Kick")
        .rotate("leg_front", eased({{0, 0}, {0.4f, -40}, {strike, 60}, {0.8f, 55}, {kKickLength, 0}}))
        .rotate("shin_front", eased({{0, 0}, {0.4f, 70}, {strike, -30}, {0.8f, -20}, {kKickLength, 0}}))
        .rotate("leg_back", eased({{0, 0}, {0.4f, 10}, {strike, -10}, {kKickLength, 0}}))
        .rotate("house", eased({{0, 0}, {0.4f, -4}, {strike, 8}, {0.8f, 6}, {kKickLength, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.4f, -10, -10}, {strike, 20, 10}, {kKickLength, 0, 0}}));

    // 4: standing, bobbing, a toe tapping.
    desc.animation("Chikinleghouse_Idle")
        .translate("hip", even(2.0f, {{0, 0}, {0, -8}, {0, 0}}))
        .rotate("house", even(2.0f, {0, -1.5f, 0}))
        .rotate("shin_front", {{0, 0}, {1.2f, 0}, {1.35f, 8}, {1.5f, 0}, {1.65f, 8}, {1.8f, 0}, {2.0f, 0}});
}

} // namespace

CharacterSpec chickenHouse()
{
    CharacterSpec desc("ChickenHouse");
    addSkeleton(desc);
    addAnimations(desc);
    return desc;
}

} // namespace SkeletonGen
