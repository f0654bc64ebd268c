// Skeletal animation per frame: N skeletons of 40 bones and 30 attachments (20 regions,
// 10 weighted meshes) advancing, applying a looping animation and computing the world
// vertices of everything they draw.
#include "engine/gfx/components/spine/runtime/KivSpine.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace KivSpine;

// Regions and meshes together number the slots, atlas entries and attachments, which share one
// index: slot s7 shows r7. The colour timelines name s0 to s4, so the sum must stay at five or
// more.
constexpr int kBones = 40;
constexpr int kRegions = 20;
constexpr int kMeshes = 10;

std::string number(float v)
{
    return std::to_string(v);
}

// Appends every part (g++ 12 misreports "literal" + std::string chains under -O2).
template <typename... Parts> void append(std::string& out, const Parts&... parts)
{
    (out += ... += parts);
}

std::string atlasText()
{
    std::string text =
        "\nbench.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // Cells are 64 apart, sixteen to a row, so r17 sits at 64, 64; a 48 by 32 picture fits its
    // cell upright or rotated.
    for (int i = 0; i < kRegions + kMeshes; ++i)
        append(text, "r", std::to_string(i), "\n  rotate: ", i % 3 == 0 ? "true" : "false",
               "\n  xy: ", std::to_string((i % 16) * 64), ", ", std::to_string((i / 16) * 64),
               "\n  size: 48, 32\n  orig: 48, 32\n  offset: 0, 0\n  index: -1\n");
    return text;
}

// A 3 x 3 grid weighted between a bone and its parent.
std::string meshJson(int region, int bone, int parent)
{
    std::string uvs, vertices, triangles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            // Each vertex lists its influence count, then bone, x, y and weight per influence. The
            // weights 1 - s and s add up to 1: the left column follows the bone alone, the middle
            // one is split evenly, the right one follows the parent.
            const float s = i / 2.0f, t = j / 2.0f;
            uvs += number(s) + "," + number(t) + ",";
            vertices += "2," + std::to_string(bone) + "," + number(s * 20 - 10) + "," + number(t * 20 - 10) +
                        "," + number(1 - s) + "," + std::to_string(parent) + "," + number(s * 20) + "," +
                        number(t * 20) + "," + number(s) + ",";
        }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            // v is the cell's first corner, v + 3 the one a row further. Cell i = 1, j = 1 has v =
            // 4 and gives triangles 4, 5, 8 and 4, 8, 7.
            const int v = j * 3 + i;
            triangles += std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 4) + "," +
                         std::to_string(v) + "," + std::to_string(v + 4) + "," + std::to_string(v + 3) + ",";
        }
    uvs.pop_back();
    vertices.pop_back();
    triangles.pop_back();
    return R"({"type": "mesh", "path": "r)" + std::to_string(region) + R"(", "uvs": [)" + uvs +
           R"(], "triangles": [)" + triangles + R"(], "vertices": [)" + vertices + "]}";
}

std::string skeletonJson()
{
    std::string bones = R"({"name": "b0"})";
    // A binary tree: b1 and b2 hang from b0, b39 from b19. A parent has a lower index than its
    // child, so it is already listed when the child names it.
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                 R"(", "x": 12, "rotation": )" + number(15.0f * (i % 5)) + "}";
    std::string slots, attachments;
    for (int s = 0; s < kRegions + kMeshes; ++s)
    {
        // 7 shares no factor with 39, so the 30 slots land on 30 different bones: s6 gives 42 % 39
        // = 3 and bone b4. Adding 1 keeps b0 out, because a mesh also needs its bone's parent.
        const int bone = 1 + (s * 7) % (kBones - 1);
        const std::string id = std::to_string(s);
        slots += std::string(s ? ", " : "") + R"({"name": "s)" + id + R"(", "bone": "b)" +
                 std::to_string(bone) + R"(", "attachment": "r)" + id + R"("})";
        // (bone - 1) / 2 repeats the parent formula of the bone tree above and must change with
        // it.
        const std::string attachment = s < kRegions ? R"({"x": 5, "width": 48, "height": 32, "rotation": 10})"
                                                    : meshJson(s, bone, (bone - 1) / 2);
        attachments +=
            std::string(s ? ", " : "") + R"("s)" + id + R"(": {"r)" + id + R"(": )" + attachment + "}";
    }
    std::string timelines;
    for (int i = 0; i < kBones; ++i)
    {
        // A key without a time stands at 0. The angles run 0, 20, -10, 20, -10 over one second,
        // and the curve values make the steps between them Bezier instead of linear.
        std::string keys = R"({"angle": 0, "curve": 0.25, "c3": 0.75})";
        for (int k = 1; k <= 4; ++k)
            keys += R"(, {"time": )" + number(k * 0.25f) + R"(, "angle": )" + number(k % 2 ? 20.0f : -10.0f) +
                    R"(, "curve": 0.25, "c3": 0.75})";
        timelines +=
            std::string(i ? ", " : "") + R"("b)" + std::to_string(i) + R"(": {"rotate": [)" + keys + "]";
        if (i % 4 == 0)
            timelines += R"(, "translate": [{"x": 0}, {"time": 0.5, "x": 3, "y": 2}, {"time": 1}])";
        if (i % 8 == 0) timelines += R"(, "scale": [{}, {"time": 0.5, "x": 1.1, "y": 0.9}, {"time": 1}])";
        timelines += "}";
    }
    std::string colours;
    for (int s = 0; s < 5; ++s)
        colours +=
            std::string(s ? ", " : "") + R"("s)" + std::to_string(s) +
            R"(": {"color": [{"color": "ffffffff"}, {"time": 0.5, "color": "ff8080ff"}, {"time": 1, "color": "ffffffff"}]})";
    return R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + attachments +
           R"(}}], "events": {"Step": {}, "Hit": {"int": 1}}, "animations": {"walk": {"bones": {)" +
           timelines + R"(}, "slots": {)" + colours +
           R"(}, "events": [{"time": 0.2, "name": "Step"}, {"time": 0.5, "name": "Hit"}, {"time": 0.7, "name": "Step"}]}}})";
}

// Members are destroyed in reverse order, so each goes before the one it was built from: the state
// data before the skeleton data, the skeleton data before the atlas.
struct Shared
{
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<AnimationStateData> stateData;
};

// Built on the first call, outside the timed loop, and kept for the process. A throw leaves the
// static uninitialised, so the next call tries again.
const Shared& shared()
{
    static const Shared loaded = []
    {
        Shared s;
        std::string error;
        s.atlas = Atlas::fromText(atlasText(), "", nullptr, false, &error);
        if (!s.atlas) throw std::runtime_error(error);
        SkeletonJson json(s.atlas.get());
        s.data = json.readSkeletonData(skeletonJson());
        if (!s.data) throw std::runtime_error(json.getError());
        s.stateData = std::make_unique<AnimationStateData>(s.data.get());
        return s;
    }();
    return loaded;
}

struct Instance
{
    explicit Instance(const Shared& s) : skeleton(*s.data), state(s.stateData.get()) {}
    Skeleton skeleton;
    AnimationState state;
};
} // namespace

static void BM_SkeletonUpdate(benchmark::State& bench)
{
    const Shared& s = shared();
    std::vector<std::unique_ptr<Instance>> instances;
    int events = 0;
    for (int64_t i = 0; i < bench.range(0); ++i)
    {
        instances.push_back(std::make_unique<Instance>(s));
        Instance& instance = *instances.back();
        instance.state.setListener([&events](AnimationState*, EventType type, TrackEntry*, Event*)
                                   { events += type == EventType::Event; });
        // Spread the skeletons over the loop so they do not all key the same frame.
        instance.state.setAnimation(0, "walk", true)->setTrackTime(static_cast<float>(i) * 0.037f);
    }
    // Scratch space, overwritten by each attachment. A region writes 4 corners, 8 floats; a mesh 9
    // vertices, 18 floats. A mesh of more than 32 vertices would need a larger buffer.
    std::vector<float> vertices(64);
    float sink = 0;
    for (auto _ : bench)
    {
        for (auto& instance : instances)
        {
            // The order matters: update moves the time, apply poses the bones from it, and
            // updateWorldTransform turns that pose into the world transforms the vertices are
            // computed from.
            instance->state.update(1.0f / 60);
            instance->state.apply(instance->skeleton);
            instance->skeleton.updateWorldTransform();
            for (const Slot* slot : instance->skeleton.getDrawOrder())
            {
                // Not null here: every slot names an attachment in its setup and the walk
                // animation has no attachment timeline.
                const Attachment* attachment = slot->getAttachment();
                if (attachment->getType() == AttachmentType::Region)
                    static_cast<const RegionAttachment*>(attachment)
                        ->computeWorldVertices(slot->getBone(), vertices.data());
                else
                    static_cast<const MeshAttachment*>(attachment)
                        ->computeWorldVertices(*slot, vertices.data());
                sink += vertices[0];
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    bench.counters["skeletons"] = static_cast<double>(bench.range(0));
    // The walk holds three events in a loop of one second, or 60 frames, so expect about 0.05 per
    // skeleton and 10 for 200 skeletons.
    bench.counters["events/frame"] = static_cast<double>(events) / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_SkeletonUpdate)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
