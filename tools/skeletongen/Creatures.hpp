#pragma once
// What the enemy characters share: a two-legged body plan with the standard bone names, pictures
// placed along or upright on a bone, eased key lists, and the walk cycle of those bones. Every
// creature stands on the origin (its feet at y = 0) and faces right in the setup pose; one
// skeleton unit is one world unit when the skeleton component works its scale out by itself.
#include "skeletongen/SkeletonBuilder.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace SkeletonGen
{

// Proportions of a creature on two legs. Limbs hang straight down from the hip and the
// shoulders; the torso and head point up.
struct BodyPlan
{
    float scale = 1; // of the whole body, on the root bone
    float hipHeight = 74;
    float thigh = 36, shin = 36;
    float stance = 4; // half the distance between the hip joints
    float torso = 48; // hip to neck
    float neck = 4;   // neck to the head joint
    float upperArm = 28, forearm = 26;
    float shoulderDrop = 6; // shoulders below the neck
    float shoulderWidth = 4;
    // Setup angles of the arms relative to the torso and of the forearms to the arms.
    float backArm = 175, backElbow = 0, frontArm = -175, frontElbow = 10;
};

// Adds, parents first: "root", "hip", "leg_back", "shin_back", "leg_front", "shin_front",
// "torso", "head", "arm_back", "forearm_back", "arm_front", "forearm_front". Positive rotation
// keys turn a bone counter-clockwise: they swing a hanging leg or arm forward (toward the facing),
// raise a hanging forearm's hand forward and tip the torso or head back; negative shin keys bend
// the knee back.
void addBody(CharacterSpec& desc, const BodyPlan& plan);

// A picture along a bone: centred `along` units down it, `length` along and `thickness` across.
PartSpec alongBone(const std::string& slot, const std::string& bone, const std::string& image, float along,
                   int length, int thickness, Rgba color, Shape shape = Shape::Box);
// A picture standing upright on a bone that points up (torso, head): `width` across the body
// and `height` up it, centred `along` units up the bone and `forward` units toward the facing.
PartSpec upright(const std::string& slot, const std::string& bone, const std::string& image, float along,
                 int width, int height, Rgba color, Shape shape = Shape::Box, float forward = 0);

// The same colour darkened (factor below 1) or lightened; for limbs on the far side.
Rgba shade(Rgba color, float factor);

// Keys spread evenly over `period`, one per value, each eased in and out. A loop repeats its
// first value last.
std::vector<Key> even(float period, std::initializer_list<float> values);
std::vector<Key> even(float period, std::initializer_list<std::pair<float, float>> values);
// The same keys, each eased in and out.
std::vector<Key> eased(std::vector<Key> keys);

// Colour keys from one "RRGGBBAA" to another between two times on every slot that shows a picture
// of normal blending in the setup pose: a statue's stone, a fade out or in.
AnimationSpec& tintBody(AnimationSpec& animation, const CharacterSpec& desc, const char* from, const char* to,
                        float start, float end);

// One stride cycle of the standard bones: legs and arms swing in opposition, knees bend on the
// swing, the hip sinks by `drop` when the legs are spread (so both feet stay on the ground) and
// rises by `bob` above that as they pass, and the torso leans by `lean` (negative leans forward).
struct Gait
{
    float period = 0.8f;
    float legSwing = 28, kneeBend = 50, armSwing = 22;
    float bob = 3, lean = -6;
    float drop = 0;
};
AnimationSpec& addWalk(AnimationSpec& animation, const Gait& gait);

// A slow breath of the standard bones over `period`: the hip sinks `sink`, the torso and head
// rock by `rock` degrees.
AnimationSpec& addBreath(AnimationSpec& animation, float period, float sink, float rock);

} // namespace SkeletonGen
