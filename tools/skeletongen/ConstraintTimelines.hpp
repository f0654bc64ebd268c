#pragma once
// A test character with constraints and constraint timelines, which the builder's
// characters do not have: the runtime skips constraints (with a warning), yet an animation
// still lasts until the last key of every timeline in the file, constraint ones included.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace SkeletonGen
{

// The character "reaching_arm": bones root > shoulder > elbow > hand and a "target" bone,
// one picture per arm bone, a path attachment "track" in slot "track". One constraint of
// each kind: ik "reach" (shoulder and elbow to the target), transform "brace" (hand to the
// target) and path "trace" (shoulder along "track"). Animations in file order, each with
// a constraint timeline whose last key comes after every other key of the animation:
struct ConstraintAnimation
{
    std::string name;
    float lastBoneKey; // the last key the runtime animates
    float duration;    // the last key of all, in a constraint timeline
};
const std::vector<ConstraintAnimation>& reachingArmAnimations();

// Skeleton JSON of the character; its atlas is reachingArmAtlas().
nlohmann::ordered_json reachingArmJson();
std::string reachingArmAtlas();

} // namespace SkeletonGen
