/*
 * Builds a small arm with the shared character builder, then writes constraints and their keys
 * straight into the finished JSON. The skeleton and the atlas each start from a new spec made by
 * the same function, so their picture names agree. The expected key times are typed in by hand, so
 * a change to a last key has to be repeated in that list.
 */
#include "skeletongen/ConstraintTimelines.hpp"

#include "skeletongen/SkeletonBuilder.hpp"

namespace SkeletonGen
{
namespace
{
using Json = nlohmann::ordered_json;

CharacterSpec reachingArm()
{
    CharacterSpec arm("reaching_arm");
    arm.bone({.name = "root"})
        .bone({.name = "shoulder", .parent = "root", .y = 50, .rotation = -60, .length = 20})
        .bone({.name = "elbow", .parent = "shoulder", .x = 20, .rotation = 30, .length = 18})
        .bone({.name = "hand", .parent = "elbow", .x = 18, .length = 6})
        .bone({.name = "target", .parent = "root", .x = 30, .y = 20});
    const Rgba skin{236, 196, 160, 255};
    arm.part({.slot = "upper_arm",
              .bone = "shoulder",
              .image = "upper_arm",
              .width = 20,
              .height = 6,
              .color = skin,
              .x = 10})
        .part({.slot = "forearm",
               .bone = "elbow",
               .image = "forearm",
               .width = 18,
               .height = 5,
               .color = skin,
               .x = 9})
        .part({.slot = "hand",
               .bone = "hand",
               .image = "hand",
               .width = 6,
               .height = 6,
               .color = skin,
               .x = 3});
    // The last bone keys, at 0.5, 0.25 and 0.5 s, must match lastBoneKey in
    // reachingArmAnimations(), in the same order.
    arm.animation("reach").rotate("shoulder", {{0, 0}, {0.5f, 30}});
    arm.animation("brace").translate("target", {{0, 0, 0}, {0.25f, 10, 0}});
    arm.animation("trace").rotate("elbow", {{0, 0}, {0.5f, -20}});
    return arm;
}

// A key at zero leaves its time out: key(0, "mix", 1) holds only mix, while key(0.4f, "mix", 0.5f)
// holds both time and mix.
Json key(float time, const char* field, float value)
{
    Json k = Json::object();
    if (time != 0) k["time"] = time;
    k[field] = value;
    return k;
}
} // namespace

const std::vector<ConstraintAnimation>& reachingArmAnimations()
{
    static const std::vector<ConstraintAnimation> animations = {
        {"reach", 0.5f, 1.25f}, {"brace", 0.25f, 0.75f}, {"trace", 0.5f, 1.5f}};
    return animations;
}

Json reachingArmJson()
{
    Json root = reachingArm().skeletonJson();
    root["slots"].push_back({{"name", "track"}, {"bone", "root"}});
    // Twelve numbers make six x, y points, so vertexCount has to change with the list.
    root["skins"][0]["attachments"]["track"]["track"] = {
        {"type", "path"},
        {"vertexCount", 6},
        {"vertices", {-10, 0, 0, 0, 10, 5, 40, 5, 50, 0, 60, 0}},
        {"lengths", {55}}};
    root["ik"] = Json::array({{{"name", "reach"}, {"bones", {"shoulder", "elbow"}}, {"target", "target"}}});
    root["transform"] = Json::array({{{"name", "brace"}, {"bones", {"hand"}}, {"target", "target"}}});
    root["path"] = Json::array({{{"name", "trace"}, {"bones", {"shoulder"}}, {"target", "track"}}});

    // Taken after the last top-level member is added: ordered_json keeps members in a vector, so a
    // later insertion into root could leave this reference dangling.
    Json& animations = root["animations"];
    animations["reach"]["ik"]["reach"] =
        Json::array({key(0, "mix", 1), key(0.4f, "mix", 0.5f), key(1.25f, "mix", 1)});
    animations["brace"]["transform"]["brace"] =
        Json::array({key(0, "rotateMix", 1), key(0.75f, "rotateMix", 0)});
    // Position ends at 1 s, spacing at 0.5 s and mix at 1.5 s, so the mix key alone sets the
    // duration.
    Json& trace = animations["trace"]["path"]["trace"];
    trace["position"] = Json::array({key(0, "position", 0), key(1, "position", 1)});
    trace["spacing"] = Json::array({key(0.5f, "spacing", 2)});
    trace["mix"] = Json::array({key(1.5f, "rotateMix", 0.5f)});
    return root;
}

std::string reachingArmAtlas()
{
    const CharacterSpec arm = reachingArm();
    return arm.atlasText(arm.layoutAtlas());
}

} // namespace SkeletonGen
