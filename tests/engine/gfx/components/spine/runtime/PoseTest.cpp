/*
 * Checks the path from local bone values to world matrices and on to the vertices that are drawn.
 * The tests load a skeleton, optionally apply an animation, call updateWorldTransform and then
 * compare matrices, positions or attachment vertices with values worked out by hand. That order
 * matters: animation and setup calls change local values, and world results are current only after
 * the update. Larger character rigs are used for the scale and setup pose tests, tiny JSON
 * documents for the rest.
 */
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "skeletongen/Characters.hpp"
#include "skeletongen/TransformModes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

using namespace KivSpine;
using namespace KivSpineTest;

namespace
{
constexpr float kTolerance = 1e-4f;

float cosd(float degrees)
{
    return std::cos(degrees * std::numbers::pi_v<float> / 180);
}
float sind(float degrees)
{
    return std::sin(degrees * std::numbers::pi_v<float> / 180);
}

// The matrix is compared row by row: world x = a * x + b * y + worldX and world y = c * x + d * y
// + worldY.
void expectMatrix(const Bone& bone, float a, float b, float c, float d, const char* label)
{
    EXPECT_NEAR(bone.getA(), a, kTolerance) << label;
    EXPECT_NEAR(bone.getB(), b, kTolerance) << label;
    EXPECT_NEAR(bone.getC(), c, kTolerance) << label;
    EXPECT_NEAR(bone.getD(), d, kTolerance) << label;
}

// The length comes from the expected list, so actual must hold at least that many floats.
void expectPoints(const float* actual, const std::vector<float>& expected, const char* label)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << label << " float " << i;
}

// World vertices of every drawn attachment, slot by slot.
std::vector<float> drawnVertices(const Skeleton& skeleton)
{
    std::vector<float> all, one;
    // Walks the slots in setup order and not in draw order, so the lists of two skeletons in the
    // same pose line up float by float.
    for (const Slot* slot : skeleton.getSlots())
    {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        if (attachment->getType() == AttachmentType::Region)
        {
            one.resize(8);
            static_cast<const RegionAttachment*>(attachment)
                ->computeWorldVertices(slot->getBone(), one.data());
        }
        else if (attachment->getType() == AttachmentType::Mesh)
        {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            // The length counts floats, two per vertex, and must be asked of each mesh because the
            // buffer is reused between slots.
            one.resize(mesh->getWorldVerticesLength());
            // A mesh needs the slot and not just its bone, because the deform offsets are kept in
            // the slot.
            mesh->computeWorldVertices(*slot, one.data());
        }
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

// Whether `scaled` is `plain` times the skeleton scale (sx, sy): each bone's x axis row
// (a, b) and world x times sx, its y row (c, d) and world y times sy, and so every drawn
// vertex. Reports the first difference and how many there are.
testing::AssertionResult isScaledPose(const Skeleton& plain, const Skeleton& scaled, float sx, float sy)
{
    int differences = 0;
    std::ostringstream first;
    // The tolerance grows with the value: 0.0001 near zero, about 0.01 at 100. A NaN fails the
    // comparison and so counts as a difference.
    auto check = [&](float unscaled, float factor, float actual, const std::string& what)
    {
        const float expected = unscaled * factor;
        if (std::abs(actual - expected) <= 1e-4f * (1 + std::abs(expected))) return;
        // The message is kept for the first difference only, while the counter goes on.
        if (differences++ == 0) first << what << " is " << actual << ", expected " << expected;
    };
    // Both skeletons must be built from the same data, since bones are matched by index.
    for (size_t i = 0; i < plain.getBones().size(); ++i)
    {
        const Bone& p = *plain.getBones()[i];
        const Bone& s = *scaled.getBones()[i];
        const std::string name = "bone '" + p.getData().getName() + "' ";
        // Scaling the skeleton multiplies the finished matrix from the left by diag(sx, sy). That
        // scales whole rows: a and b take sx, c and d take sy, whichever way the bone is turned.
        check(p.getA(), sx, s.getA(), name + "a");
        check(p.getB(), sx, s.getB(), name + "b");
        check(p.getC(), sy, s.getC(), name + "c");
        check(p.getD(), sy, s.getD(), name + "d");
        check(p.getWorldX(), sx, s.getWorldX(), name + "world x");
        check(p.getWorldY(), sy, s.getWorldY(), name + "world y");
    }
    // Even floats are x and take sx, odd ones are y and take sy. The two poses must show the same
    // attachments, or the lists would differ in length.
    const std::vector<float> p = drawnVertices(plain), s = drawnVertices(scaled);
    for (size_t i = 0; i < p.size(); ++i)
        check(p[i], i % 2 == 0 ? sx : sy, s[i], "drawn vertex float " + std::to_string(i));
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " differences, first: " << first.str();
}
} // namespace

// A flip (how every creature faces left) or a change of size must scale the whole pose
// and bend nothing, whatever a bone takes from its parent.
TEST(Pose, SkeletonScaleScalesThePoseInEveryTransformMode)
{
    Loaded rig = loadCharacter(SkeletonGen::transformModeRig());
    ASSERT_TRUE(rig.data) << rig.error;
    // Guards the test itself: a rig that lacks one of the transform modes fails here, where
    // otherwise that mode would go untested without notice.
    std::set<TransformMode> modes;
    for (const auto& bone : rig.data->getBones())
        modes.insert(bone->transformMode);
    ASSERT_EQ(modes.size(), SkeletonGen::transformModeNames().size());

    // The setup pose (-1), every key of the animation and the halves between keys.
    const Animation& sway = *rig.data->findAnimation("sway");
    std::vector<float> times;
    for (const auto& timeline : sway.getTimelines())
        times.insert(times.end(), timeline->getTimes().begin(), timeline->getTimes().end());
    // Sorting has to come first, because unique removes equal neighbours only.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    ASSERT_EQ(times.size(), 5u);
    // The bound is the fixed key count and not times.size(), which grows with each push_back and
    // would keep the loop running. Five keys give four midpoints.
    for (size_t i = 0; i + 1 < 5; ++i)
        times.push_back((times[i] + times[i + 1]) / 2);
    // Added after the midpoints are made, so that -1 is not averaged with the first key. Ten poses
    // are compared in total: one setup pose, five keys and four halves.
    times.insert(times.begin(), -1.0f);

    Skeleton plain(*rig.data), scaled(*rig.data);
    // Brings a skeleton to one exact pose. The reset clears what the previous time left behind,
    // the animation then changes local values, and the world update comes last so that it sees
    // them.
    auto pose = [&](Skeleton& skeleton, float time)
    {
        skeleton.setToSetupPose();
        if (time >= 0) sway.apply(skeleton, -1, time, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
        skeleton.updateWorldTransform();
    };
    // Two flips, two even size changes, and an uneven scale with a flip. The first entry is
    // written as std::pair because the list's element type is deduced from it.
    for (auto [sx, sy] : {std::pair{-1.0f, 1.0f}, {1.0f, -1.0f}, {0.5f, 0.5f}, {2.0f, 2.0f}, {-1.5f, 0.75f}})
    {
        // Set once for all times, so the scale has to survive the setToSetupPose call made inside
        // pose.
        scaled.setScale(sx, sy);
        for (float time : times)
        {
            pose(plain, time);
            pose(scaled, time);
            EXPECT_TRUE(isScaledPose(plain, scaled, sx, sy))
                << "skeleton scale (" << sx << ", " << sy << "), "
                << (time < 0 ? std::string("setup pose") : "time " + std::to_string(time));
        }
    }
}

// A child turned 10 degrees on a parent at (5, 7) turned 30 degrees and scaled (2, sy):
// each transform mode keeps a different part of the parent.
TEST(Pose, EveryTransformModeTakesItsShareOfTheParent)
{
    struct Case
    {
        const char* mode;
        float parentScaleY;
        float a, b, c, d; // expected child matrix
    };
    // Both angles are in degrees: r is the child's own turn and p the parent's.
    const float r = 10, p = 30;
    // Parent matrix R(30) * diag(2, sy).
    auto parent = [&](float sy) {
        // Scaling on the right multiplies columns: the x column (a, c) by 2 and the y column (b,
        // d) by sy. With sy = 2 this is about (1.73, -1, 1, 1.73).
        return std::array<float, 4>{2 * cosd(p), -sy * sind(p), 2 * sind(p), sy * cosd(p)};
    };
    const auto up = parent(2);
    const auto mirrored = parent(-2);
    // For the unmirrored parent the "normal" case comes to 2 * R(40), since its scale is even. The
    // mirrored cases tell the modes apart: p - r is 20 degrees, and only the sign of the second
    // column separates noScale from noScaleOrReflection.
    const Case cases[] = {
        // normal: P * R(r)
        {"normal", 2, up[0] * cosd(r) + up[1] * sind(r), -up[0] * sind(r) + up[1] * cosd(r),
         up[2] * cosd(r) + up[3] * sind(r), -up[2] * sind(r) + up[3] * cosd(r)},
        {"onlyTranslation", 2, cosd(r), -sind(r), sind(r), cosd(r)},
        // parent scale kept, its rotation and mirroring dropped: 2 * R(r)
        {"noRotationOrReflection", -2, 2 * cosd(r), -2 * sind(r), 2 * sind(r), 2 * cosd(r)},
        // parent rotation kept, its scale dropped: R(30 + r)
        {"noScale", 2, cosd(p + r), -sind(p + r), sind(p + r), cosd(p + r)},
        // a mirrored parent mirrors the child under noScale: R(30) * diag(1, -1) * R(r)
        {"noScale", -2, cosd(p - r), sind(p - r), sind(p - r), -cosd(p - r)},
        // ... but not under noScaleOrReflection, where the turn runs the mirrored way: R(30 - r)
        {"noScaleOrReflection", -2, cosd(p - r), -sind(p - r), sind(p - r), cosd(p - r)},
    };
    for (const Case& c : cases)
    {
        const std::string bones =
            R"({"name": "root", "x": 5, "y": 7, "rotation": 30, "scaleX": 2, "scaleY": )" +
            std::to_string(c.parentScaleY) +
            R"(}, {"name": "child", "parent": "root", "x": 3, "y": 1, "rotation": 10,
                                      "transform": ")" +
            c.mode + "\"}";
        Loaded loaded = loadJson(skeletonDocument(bones));
        ASSERT_TRUE(loaded.data) << loaded.error;
        Skeleton skeleton(*loaded.data);
        skeleton.updateWorldTransform();
        const Bone& root = *skeleton.getBones()[0];
        const Bone& child = *skeleton.getBones()[1];
        // The cases use 2 and -2 as the parent's y scale, so the sign is enough to pick the
        // matching matrix.
        const auto& pm = c.parentScaleY > 0 ? up : mirrored;
        // The parent is checked first, so that an error in it is not mistaken for an error in the
        // child's mode.
        expectMatrix(root, pm[0], pm[1], pm[2], pm[3], "root");
        expectMatrix(child, c.a, c.b, c.c, c.d, c.mode);
        // Translation always inherits.
        EXPECT_NEAR(child.getWorldX(), pm[0] * 3 + pm[1] * 1 + 5, kTolerance) << c.mode;
        // With the unmirrored parent the child's offset (3, 1) lands at about x = 1.73 * 3 - 1 + 5
        // = 9.20 and y = 3 + 1.73 + 7 = 11.73, whatever the mode.
        EXPECT_NEAR(child.getWorldY(), pm[2] * 3 + pm[3] * 1 + 7, kTolerance) << c.mode;
    }
}

TEST(Pose, SkeletonPositionAndFlipMoveTheRoot)
{
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root", "x": 4, "y": 2, "rotation": 90},
                                                 {"name": "b", "parent": "root", "x": 10})"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.setPosition(100, 50);
    skeleton.setScale(-1, 2);
    skeleton.updateWorldTransform();
    const Bone& root = *skeleton.getRootBone();
    // The root's own position is scaled before the skeleton position is added: 4 * -1 + 100 = 96
    // and 2 * 2 + 50 = 54.
    EXPECT_NEAR(root.getWorldX(), 96, kTolerance);
    EXPECT_NEAR(root.getWorldY(), 54, kTolerance);
    // A 90 degree turn is (0, -1, 1, 0). The first row times -1 gives (0, 1) and the second times
    // 2 gives (2, 0).
    expectMatrix(root, 0, 1, 2, 0, "root");
    const Bone& b = *skeleton.findBone("b");
    EXPECT_NEAR(b.getWorldX(), 96, kTolerance);
    // Ten units along the root's x axis become 20 upwards: 54 + 2 * 10 = 74.
    EXPECT_NEAR(b.getWorldY(), 74, kTolerance);
    float lx, ly;
    // The inverse path: the point is 10 above the bone in world units, and one local x unit is 2
    // world units, so local x is 5.
    b.worldToLocal(96, 84, lx, ly);
    EXPECT_NEAR(lx, 5, kTolerance);
    EXPECT_NEAR(ly, 0, kTolerance);
}

// Bone turned 90 degrees, scaled (-2, 1), at (10, 20): world = (-y + 10, -2x + 20).
TEST(Pose, RegionCornersOnARotatedMirroredBone)
{
    const std::string bones = R"({"name": "root", "x": 10, "y": 20, "rotation": 90, "scaleX": -2})";
    const std::string slots = R"({"name": "s", "bone": "root", "attachment": "r"},
                                 {"name": "t", "bone": "root", "attachment": "trimmed"})";
    const std::string skins = R"({"name": "default", "attachments": {
        "s": {"r": {"path": "a", "x": 5, "width": 20, "height": 10}},
        "t": {"trimmed": {"path": "head", "width": 48, "height": 48}}}})";
    // "head" is 24 x 24 with a 2-pixel margin stripped (stored 20 x 20, offset 2, 2).
    auto atlas =
        Atlas::fromText(std::string(kTinyAtlas) + "head\n  rotate: true\n  xy: 40, 40\n  size: 20, 20\n"
                                                  "  orig: 24, 24\n  offset: 2, 2\n  index: -1\n",
                        "", nullptr, false);
    ASSERT_TRUE(atlas);
    // This test builds its own reader because it needs an atlas with the extra "head" region.
    SkeletonJson json(atlas.get());
    auto data = json.readSkeletonData(skeletonDocument(bones, slots, skins));
    ASSERT_TRUE(data) << json.getError();
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    auto world = [](float x, float y) { return std::vector<float>{-y + 10, -2 * x + 20}; };
    // Corners run bottom-left, top-left, top-right, bottom-right, the same order as the
    // attachment's UVs, so vertex and UV pairs match by index.
    auto corners = [&](float l, float b, float r, float t)
    {
        std::vector<float> out;
        for (auto [x, y] : {std::pair{l, b}, {l, t}, {r, t}, {r, b}})
            for (float v : world(x, y))
                out.push_back(v);
        return out;
    };

    float vertices[8];
    const auto& plain = *static_cast<RegionAttachment*>(skeleton.getSlots()[0]->getAttachment());
    plain.computeWorldVertices(skeleton.getSlots()[0]->getBone(), vertices);
    // The region is 20 x 10 and centred at x = 5, so it spans 5 - 10 = -5 to 15 across and -5 to 5
    // upwards in bone space.
    expectPoints(vertices, corners(-5, -5, 15, 5), "plain");

    // Drawn twice the picture's size: the stripped margin is 4 units, the stored part 40.
    const auto& trimmed = *static_cast<RegionAttachment*>(skeleton.getSlots()[1]->getAttachment());
    trimmed.computeWorldVertices(skeleton.getSlots()[1]->getBone(), vertices);
    // The full picture would reach from -24 to 24. Two stripped pixels at double size move the
    // near edge to -20, and the stored 20 pixels cover 40 units up to 20.
    expectPoints(vertices, corners(-20, -20, 20, 20), "trimmed");

    // A stride leaves room for the renderer's other vertex fields.
    float strided[16] = {};
    // Writing starts at float 1 and moves on by 4, so corner n has its x at 1 + 4n and its y at 2
    // + 4n. Corner 0 is local (-5, -5), which maps to (15, 30), and corner 1 begins at float 5.
    plain.computeWorldVertices(skeleton.getSlots()[0]->getBone(), strided, 1, 4);
    EXPECT_NEAR(strided[1], 15, kTolerance);
    EXPECT_NEAR(strided[2], 30, kTolerance);
    EXPECT_NEAR(strided[5], 5, kTolerance);
}

// Vertex 0 on the mirrored, turned root alone; vertex 1 half on the root, half on the
// child at (20, 0) in root space; vertex 2 on the child alone.
TEST(Pose, WeightedMeshOnARotatedMirroredBoneWithDeform)
{
    const std::string bones = R"({"name": "root", "x": 10, "y": 20, "rotation": 90, "scaleX": -2},
                                 {"name": "child", "parent": "root", "x": 20, "rotation": -90})";
    // The weighted vertex list is a run of records: a bone count, then bone index, x, y and weight
    // for each influence. Here the counts are 1, 2 and 1, which makes four influences for three
    // vertices.
    const std::string skins = R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "a",
        "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
        "vertices": [1, 0, 3, 4, 1,   2, 0, 1, 1, 0.5, 1, 2, 2, 0.5,   1, 1, 5, 0, 1]}}}})";
    // Deform floats are counted in x, y pairs per influence, so four influences have eight floats.
    // Offset 2 skips influence 0; the six values then cover influence 1 with (10, 0), influence 2
    // with (0, 0) and influence 3 with (0, 4).
    const std::string animations = R"("bend": {"deform": {"default": {"s": {"m": [
        {"time": 0}, {"time": 1, "offset": 2, "vertices": [10, 0, 0, 0, 0, 4]}]}}}})";
    Loaded loaded = loadJson(
        skeletonDocument(bones, R"({"name": "s", "bone": "root", "attachment": "m"})", skins, animations));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.updateWorldTransform();

    // Root: (x, y) -> (-y + 10, -2x + 20). Child: the root's matrix times a -90 degree
    // turn, [[1, 0], [0, -2]], at (10, -20): (x, y) -> (x + 10, -2y - 20).
    const Bone& child = *skeleton.findBone("child");
    expectMatrix(child, 1, 0, 0, -2, "child");
    EXPECT_NEAR(child.getWorldX(), 10, kTolerance);
    EXPECT_NEAR(child.getWorldY(), -20, kTolerance);
    auto onRoot = [](float x, float y) { return std::pair{-y + 10, -2 * x + 20}; };
    auto onChild = [](float x, float y) { return std::pair{x + 10, -2 * y - 20}; };

    const auto& mesh = *static_cast<MeshAttachment*>(skeleton.getSlots()[0]->getAttachment());
    float out[6];
    mesh.computeWorldVertices(*skeleton.getSlots()[0], out);
    // The unblended points are (6, 14) for vertex 0, (9, 18) and (12, -24) for vertex 1, and (15,
    // -20) for vertex 2. Vertex 1 is the even mix of its two, (10.5, -3).
    const auto v0 = onRoot(3, 4);
    const auto v1a = onRoot(1, 1), v1b = onChild(2, 2);
    const auto v2 = onChild(5, 0);
    expectPoints(out,
                 {v0.first, v0.second, 0.5f * (v1a.first + v1b.first), 0.5f * (v1a.second + v1b.second),
                  v2.first, v2.second},
                 "setup");

    // Deform offsets move bind positions per influence: influence 1 (vertex 1 on the root)
    // by (10, 0) and influence 3 (vertex 2) by (0, 4); half way gives half of that.
    loaded.data->getAnimation(0)->apply(skeleton, -1, 0.5f, false, nullptr, 1, MixBlend::Setup,
                                        MixDirection::In);
    // The animation changes only the slot's deform and no bone, so the world transforms from
    // before still apply.
    mesh.computeWorldVertices(*skeleton.getSlots()[0], out);
    // Offsets are added in each influence's own bone space, before the bone matrix and the weight.
    // Moving (1, 1) by 5 along the root's x lowers that point by 10 in world space, and the half
    // weight lowers vertex 1 by 5.
    const auto d1a = onRoot(1 + 5, 1);
    const auto d2 = onChild(5, 0 + 2);
    expectPoints(out,
                 {v0.first, v0.second, 0.5f * (d1a.first + v1b.first), 0.5f * (d1a.second + v1b.second),
                  d2.first, d2.second},
                 "deformed");

    // Part of the vertices only, e.g. for a renderer that clips.
    float part[2];
    // The start of 4 and the count of 2 are in output floats, two per vertex, so this asks for
    // vertex 2. The mesh has to step over the influences of the skipped vertices, whose number
    // varies.
    mesh.computeWorldVertices(*skeleton.getSlots()[0], 4, 2, part, 0, 2);
    EXPECT_NEAR(part[0], d2.first, kTolerance);
    EXPECT_NEAR(part[1], d2.second, kTolerance);
}

TEST(Pose, UnweightedMeshFollowsItsBoneAndDeformDeltas)
{
    // Three UV pairs and six vertex floats: one plain position per vertex with no bone records, so
    // the slot's bone moves them all.
    const std::string skins = R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "b",
        "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2], "vertices": [0,0, 10,0, 10,10]}}}})";
    const std::string animations = R"("wave": {"deform": {"default": {"s": {"m": [
        {"vertices": [0, 0, 0, 0, 2, 3]}]}}}})";
    Loaded loaded =
        loadJson(skeletonDocument(R"({"name": "root", "x": 1, "y": 2, "scaleX": 3})",
                                  R"({"name": "s", "bone": "root", "attachment": "m"})", skins, animations));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.updateWorldTransform();
    Slot& slot = *skeleton.getSlots()[0];
    const auto& mesh = *static_cast<MeshAttachment*>(slot.getAttachment());
    // Region "b" sits in the right half of the 64 x 64 page's top half.
    EXPECT_FLOAT_EQ(mesh.getUVs()[0], 0.5f);
    // Mesh UVs are fractions of the region: u maps 0..1 to 0.5..1 and v maps 0..1 to 0..0.5. Float
    // 3 is the v of vertex 1, and float 5 the v of vertex 2.
    EXPECT_FLOAT_EQ(mesh.getUVs()[3], 0.0f);
    EXPECT_FLOAT_EQ(mesh.getUVs()[5], 0.5f);
    float out[6];
    mesh.computeWorldVertices(slot, out);
    // The bone stretches x by 3 and moves by (1, 2), so (10, 10) becomes (31, 12).
    expectPoints(out, {1, 2, 31, 2, 31, 12}, "setup");

    loaded.data->getAnimation(0)->apply(skeleton, -1, 0, false, nullptr, 1, MixBlend::Setup,
                                        MixDirection::In);
    mesh.computeWorldVertices(slot, out);
    // The last vertex is moved by (2, 3) before the bone applies: (12, 13) becomes 3 * 12 + 1 = 37
    // and 13 + 2 = 15. A lone key at time 0 already counts in full at time 0.
    expectPoints(out, {1, 2, 31, 2, 37, 15}, "deformed");
    // Showing another attachment drops the deform; the setup pose restores the mesh.
    slot.setAttachment(nullptr);
    // The offsets belong to the vertices of one mesh, so they must not stay behind for whatever
    // the slot shows next.
    EXPECT_TRUE(slot.getDeform().empty());
}

TEST(Pose, SetupPoseRestoresBonesSlotsAndDrawOrderSeparately)
{
    Loaded rig = loadCharacter(SkeletonGen::testRig());
    ASSERT_TRUE(rig.data) << rig.error;
    Skeleton skeleton(*rig.data);
    Bone& torso = *skeleton.findBone("torso");
    Slot& body = *skeleton.findSlot("body");
    Attachment* setupBody = body.getAttachment();
    // Without this check a missing setup attachment would make the later comparisons pass as null
    // against null.
    ASSERT_TRUE(setupBody);

    // Changes bone values, slot colour, attachment and draw order together, so that each reset can
    // be seen to restore its own part.
    auto disturb = [&]
    {
        torso.rotation = 45;
        torso.scaleX = 3;
        body.getColor().set(1, 0, 0, 0.5f);
        body.setAttachment(nullptr);
        std::swap(skeleton.getDrawOrder()[0], skeleton.getDrawOrder()[1]);
    };
    disturb();
    skeleton.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(torso.rotation, 90);
    EXPECT_FLOAT_EQ(torso.scaleX, 1);
    // The bone reset must leave slots alone, so the attachment removed by disturb is still gone.
    EXPECT_EQ(body.getAttachment(), nullptr);

    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(body.getAttachment(), setupBody);
    EXPECT_EQ(body.getColor(), Color(1, 1, 1, 1));
    // Draw order is restored along with the slots, and the setup order is the slot order itself.
    EXPECT_EQ(skeleton.getDrawOrder(), skeleton.getSlots());
    EXPECT_EQ(skeleton.findSlot("glow")->getAttachment(), nullptr);

    // Disturbed again so that the combined reset has bone and slot changes to undo in a single
    // call.
    disturb();
    skeleton.setToSetupPose();
    EXPECT_FLOAT_EQ(torso.rotation, 90);
    EXPECT_EQ(body.getAttachment(), setupBody);
    EXPECT_EQ(skeleton.getDrawOrder(), skeleton.getSlots());

    EXPECT_TRUE(skeleton.setAttachment("glow", "glow"));
    // An unknown attachment name and an unknown slot name are both reported by false.
    EXPECT_FALSE(skeleton.setAttachment("glow", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nowhere", "glow"));
    EXPECT_TRUE(skeleton.setAttachment("glow", ""));
}

TEST(Pose, ZeroScalesCollapseWithoutDividingByZero)
{
    // The root's x axis has length zero and the descendants use modes that separate turn from
    // scale, which would need a division by that length. Being chained, a NaN in one bone would
    // spread to those below it.
    const std::string bones = R"({"name": "root", "scaleX": 0},
        {"name": "a", "parent": "root", "x": 2, "transform": "noScale"},
        {"name": "b", "parent": "a", "x": 2, "transform": "noRotationOrReflection"},
        {"name": "c", "parent": "b", "x": 2, "transform": "noScaleOrReflection", "scaleY": 0})";
    Loaded loaded = loadJson(skeletonDocument(bones, R"({"name": "s", "bone": "c", "attachment": "a"})",
                                              R"({"name": "default", "attachments": {"s": {"a": {"width": 8,
                                                  "height": 8}}}})"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // Adds collapse of the skeleton scale on one axis and on both, on top of the zero scale inside
    // the rig.
    for (auto [sx, sy] : {std::pair{1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}})
    {
        skeleton.setScale(sx, sy);
        skeleton.updateWorldTransform();
        // Besides the matrix and position, this covers the rotation and scale read back from the
        // matrix, which must also cope with axes of no length.
        for (const Bone* bone : skeleton.getBones())
            for (float v : {bone->getA(), bone->getB(), bone->getC(), bone->getD(), bone->getWorldX(),
                            bone->getWorldY(), bone->getWorldRotationX(), bone->getWorldScaleY()})
                EXPECT_TRUE(std::isfinite(v))
                    << bone->getData().getName() << " at scale " << sx << ", " << sy;
        float corners[8];
        static_cast<RegionAttachment*>(skeleton.getSlots()[0]->getAttachment())
            ->computeWorldVertices(skeleton.getSlots()[0]->getBone(), corners);
        for (float v : corners)
            EXPECT_TRUE(std::isfinite(v));
        float lx, ly;
        // The root's matrix has determinant 0 here at any skeleton scale, so no true inverse
        // exists; the results need only be finite.
        skeleton.getRootBone()->worldToLocal(1, 1, lx, ly);
        EXPECT_TRUE(std::isfinite(lx) && std::isfinite(ly));
    }
}

TEST(Pose, BoundsCoverTheDrawnAttachments)
{
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root", "x": 100, "y": 10})",
                                              R"({"name": "s", "bone": "root", "attachment": "a"})",
                                              R"({"name": "default", "attachments": {"s": {"a": {"width": 20,
                                                  "height": 10}}}})"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // Bounds are taken from world vertices, so the transforms must be current before they are
    // asked for.
    skeleton.updateWorldTransform();
    std::vector<float> scratch;
    float x, y, w, h;
    skeleton.getBounds(x, y, w, h, scratch);
    // The 20 x 10 region is centred on the bone at (100, 10), so the lower corner is (100 - 10, 10
    // - 5) = (90, 5). The last two results are width and height, not the opposite corner.
    EXPECT_FLOAT_EQ(x, 90);
    EXPECT_FLOAT_EQ(y, 5);
    EXPECT_FLOAT_EQ(w, 20);
    EXPECT_FLOAT_EQ(h, 10);
}
