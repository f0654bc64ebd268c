/*
 * Turns body proportions into a bone tree, places pictures on bones and fills animations with
 * eased keys. A caller adds the body first, hangs parts on its bones, then passes animations to
 * the walk and breath helpers. Those helpers find bones by the names the body gives them, so a
 * renamed bone has to change in both places. The animation helpers return the animation they were
 * given, so calls can be chained.
 */
#include "skeletongen/Creatures.hpp"

#include <algorithm>

namespace SkeletonGen
{
namespace
{
const Curve kEase = Curve::bezier(0.25f, 0, 0.75f, 1);

// Clamps before the cast, because converting a float outside the byte range is undefined.
// Fractions are cut off: 255 * 0.5 gives 127, and 200 * 1.5 stops at 255.
std::uint8_t scaled(std::uint8_t channel, float factor)
{
    return static_cast<std::uint8_t>(std::clamp(channel * factor, 0.0f, 255.0f));
}
} // namespace

// Offsets and angles are relative to the parent, so each shin starts at x = thigh, the end of its
// leg. With the default plan the arms point at 90 + 175 = 265 and 90 - 175 = -85 degrees, just
// either side of straight down. The legs reach 72 down from a hip at 74, which leaves 2 units for
// the foot.
void addBody(CharacterSpec& desc, const BodyPlan& p)
{
    // Legs hang at -90 degrees; the torso points up; arms hang nearly straight, the far one a
    // little behind the body and the near one a little ahead.
    desc.bone({.name = "root", .scaleX = p.scale, .scaleY = p.scale})
        .bone({.name = "hip", .parent = "root", .y = p.hipHeight})
        .bone({.name = "leg_back", .parent = "hip", .x = -p.stance, .rotation = -90, .length = p.thigh})
        .bone({.name = "shin_back", .parent = "leg_back", .x = p.thigh, .length = p.shin})
        .bone({.name = "leg_front", .parent = "hip", .x = p.stance, .rotation = -90, .length = p.thigh})
        .bone({.name = "shin_front", .parent = "leg_front", .x = p.thigh, .length = p.shin})
        .bone({.name = "torso", .parent = "hip", .rotation = 90, .length = p.torso})
        .bone({.name = "head", .parent = "torso", .x = p.torso + p.neck, .length = 20})
        .bone({.name = "arm_back",
               .parent = "torso",
               .x = p.torso - p.shoulderDrop,
               .y = p.shoulderWidth,
               .rotation = p.backArm,
               .length = p.upperArm})
        .bone({.name = "forearm_back",
               .parent = "arm_back",
               .x = p.upperArm,
               .rotation = p.backElbow,
               .length = p.forearm})
        .bone({.name = "arm_front",
               .parent = "torso",
               .x = p.torso - p.shoulderDrop,
               .y = -p.shoulderWidth,
               .rotation = p.frontArm,
               .length = p.upperArm})
        .bone({.name = "forearm_front",
               .parent = "arm_front",
               .x = p.upperArm,
               .rotation = p.frontElbow,
               .length = p.forearm});
}

// The picture is not turned, so its width runs down the bone. For a thigh of 36, along 18 and
// length 40 cover -2 to 38, overlapping both joints by 2.
PartSpec alongBone(const std::string& slot, const std::string& bone, const std::string& image, float along,
                   int length, int thickness, Rgba color, Shape shape)
{
    return {.slot = slot,
            .bone = bone,
            .image = image,
            .width = length,
            .height = thickness,
            .color = color,
            .x = along,
            .shape = shape};
}

PartSpec upright(const std::string& slot, const std::string& bone, const std::string& image, float along,
                 int width, int height, Rgba color, Shape shape, float forward)
{
    // The bone's x axis points up, so its y axis points back: a quarter turn stands the
    // picture up and "forward" lies along -y.
    return {.slot = slot,
            .bone = bone,
            .image = image,
            .width = width,
            .height = height,
            .color = color,
            .x = along,
            .y = -forward,
            .rotation = -90,
            .shape = shape};
}

// Alpha is kept, so a darkened limb stays as opaque as the original.
Rgba shade(Rgba color, float factor)
{
    return {scaled(color.r, factor), scaled(color.g, factor), scaled(color.b, factor), color.a};
}

// Works on its own copy and replaces whatever curve each key had; times and values stay as they
// were.
std::vector<Key> eased(std::vector<Key> keys)
{
    for (Key& key : keys)
        key.curve = kEase;
    return keys;
}

// The first key falls at 0 and the last at the full period, so n values make n - 1 gaps: five
// values over 0.8 s land at 0, 0.2, 0.4, 0.6 and 0.8.
std::vector<Key> even(float period, std::initializer_list<float> values)
{
    std::vector<Key> keys;
    // One value would divide by zero, and for an empty list the unsigned size() - 1 would wrap
    // round.
    const float step = values.size() > 1 ? period / static_cast<float>(values.size() - 1) : 0;
    // size() is read before the key is added, so it is the index of the new key.
    for (float value : values)
        keys.push_back({step * static_cast<float>(keys.size()), value, 0, kEase});
    return keys;
}

// Same spacing for keys with two components, such as the x and y of a translation.
std::vector<Key> even(float period, std::initializer_list<std::pair<float, float>> values)
{
    std::vector<Key> keys;
    const float step = values.size() > 1 ? period / static_cast<float>(values.size() - 1) : 0;
    for (const auto& [a, b] : values)
        keys.push_back({step * static_cast<float>(keys.size()), a, b, kEase});
    return keys;
}

// Reads the parts and meshes present at the time of the call, so slots added to the character
// later get no colour keys.
AnimationSpec& tintBody(AnimationSpec& animation, const CharacterSpec& desc, const char* from, const char* to,
                        float start, float end)
{
    for (const PartSpec& part : desc.getParts())
        if (part.visible && part.blend == "normal") animation.color(part.slot, {{start, from}, {end, to}});
    // Meshes are all tinted, with no test of visibility or blending.
    for (const MeshSpec& mesh : desc.getMeshes())
        animation.color(mesh.slot, {{start, from}, {end, to}});
    return animation;
}

AnimationSpec& addWalk(AnimationSpec& animation, const Gait& g)
{
    // Contact at 0 and half the period (legs apart, hip low); the swinging leg's knee bends most
    // a quarter of the period later.
    const float t = g.period;
    const float s = g.legSwing, k = g.kneeBend, a = g.armSwing;
    // The back leg and shin repeat the front ones half a period later. With the default gait the
    // front knee reaches -50 at 0.6 s, midway through that leg's swing from -28 to 28. The hip
    // rises twice per stride, and the torso's single key holds the lean throughout.
    return animation.rotate("leg_front", even(t, {s, 0, -s, 0, s}))
        .rotate("shin_front", even(t, {0, -k * 0.2f, -k * 0.3f, -k, 0}))
        .rotate("leg_back", even(t, {-s, 0, s, 0, -s}))
        .rotate("shin_back", even(t, {-k * 0.3f, -k, 0, -k * 0.2f, -k * 0.3f}))
        .rotate("arm_front", even(t, {-a, 0, a, 0, -a}))
        .rotate("arm_back", even(t, {a, 0, -a, 0, a}))
        .translate(
            "hip",
            even(t, {{0, -g.drop}, {0, g.bob - g.drop}, {0, -g.drop}, {0, g.bob - g.drop}, {0, -g.drop}}))
        .rotate("torso", {{0, g.lean}});
}

// Starts and ends at zero offset, so it loops without a jump. The head hangs on the torso and
// turns by the opposite angle, which keeps it level: a rock of 3 gives 3 - 3 = 0 halfway through.
AnimationSpec& addBreath(AnimationSpec& animation, float period, float sink, float rock)
{
    return animation.translate("hip", even(period, {{0, 0}, {0, -sink}, {0, 0}}))
        .rotate("torso", even(period, {0, rock, 0}))
        .rotate("head", even(period, {0, -rock, 0}))
        .rotate("arm_front", even(period, {0, rock * 1.5f, 0}))
        .rotate("arm_back", even(period, {0, -rock, 0}));
}

} // namespace SkeletonGen
