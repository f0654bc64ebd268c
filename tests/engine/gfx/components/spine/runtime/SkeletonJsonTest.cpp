/*
 * Exercises the skeleton JSON reader from document text to posed skeleton: what it keeps, what it
 * skips with a warning and what it refuses with a message and no data. Documents come from the
 * generator or are written inline, and small helpers wrap a fragment in an otherwise readable
 * document, so that a refusal can be traced to that fragment. Some tests go on to play an
 * animation or switch skins, because durations, linked meshes and skin bones show their effect
 * only there. The atlas has to outlive the data read with it, which is why each test holds both.
 */
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Atlas.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"
#include "engine/gfx/components/spine/runtime/Event.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "skeletongen/Characters.hpp"
#include "skeletongen/ConstraintTimelines.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace KivSpine;
using namespace KivSpineTest;

namespace
{
// The least a document needs for attachments: one parentless bone and one slot on it. The slot
// therefore has index 0, and several range checks below follow from the slot count being 1.
const std::string kBone = R"({"name": "root"})";
const std::string kSlot = R"({"name": "s", "bone": "root"})";

// Slot "s" showing a mesh "m" of three vertices (other vertices and extra fields when
// given), an animation "anim" with the given body and an event "Hit".
std::string meshDocument(const std::string& fields, const std::string& vertices = "[0,0, 1,0, 0,1]",
                         const std::string& animation = "{}")
{
    // Six uv numbers make three vertices. Six numbers in "vertices" match that and are read as
    // plain x, y pairs; a list of another length is read as weighted, each vertex being a bone
    // count followed by bone, x, y and weight for each influence. Extra fields are joined on after
    // a comma, so the caller passes bare "key": value text. The event "Hit" is always defined so
    // that event keys can be tested for their values alone.
    return skeletonDocument(kBone, kSlot,
                            R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "a",
                                "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2], "vertices": )" +
                                vertices + (fields.empty() ? "" : ", " + fields) + "}}}}",
                            R"("anim": )" + animation, R"("Hit": {})");
}

std::string withAnimation(const std::string& body)
{
    // The animation is the last parameter, so the plain triangle has to be spelled out again to
    // reach it.
    return meshDocument("", "[0,0, 1,0, 0,1]", body);
}

struct Refused
{
    std::string json;
    std::string error; // a part of the expected message
};

// Every file is refused with no data and its message.
void expectRefused(const std::vector<Refused>& cases)
{
    for (const Refused& c : cases)
    {
        // EXPECT, unlike ASSERT, lets the loop go on after a failure, so one run reports each
        // wrong case. The document or the message is printed because the table rows have no names.
        Loaded loaded = loadJson(c.json);
        EXPECT_EQ(loaded.data, nullptr) << c.json;
        EXPECT_NE(loaded.error.find(c.error), std::string::npos)
            << "expected '" << c.error << "', got: " << loaded.error;
    }
}
} // namespace

TEST(SkeletonJson, ReadsTheTestRigWithAnimationsInFileOrder)
{
    Loaded rig = loadCharacter(SkeletonGen::testRig());
    // The lines below dereference the data, so a failed read must end the test here, showing the
    // reader's message.
    ASSERT_TRUE(rig.data) << rig.error;
    const SkeletonData& data = *rig.data;

    // The size is asserted before the list is indexed, as reading element 3 of a shorter list
    // would be undefined.
    ASSERT_EQ(data.getBones().size(), 5u);
    EXPECT_EQ(data.getBones()[3]->getName(), "head");
    EXPECT_EQ(data.getBones()[3]->getParent()->getName(), "torso");
    EXPECT_FLOAT_EQ(data.findBone("torso")->rotation, 90);
    EXPECT_FLOAT_EQ(data.findBone("hip")->y, 40);

    ASSERT_EQ(data.getSlots().size(), 5u);
    const SlotData& glow = *data.findSlot("glow");
    EXPECT_EQ(glow.getIndex(), 4);
    EXPECT_EQ(glow.getBlendMode(), BlendMode::Additive);
    // Colour channels are bytes in the file and fractions in memory: an alpha of 128 becomes 128 /
    // 255, about 0.502.
    EXPECT_NEAR(glow.getColor().a, 128.0f / 255, 1e-6);
    // A slot with no attachment in its setup pose gives an empty name.
    EXPECT_TRUE(glow.getAttachmentName().empty());
    EXPECT_EQ(data.findSlot("body")->getAttachmentName(), "body");

    // Not sorted by name: gameplay picks animations by number.
    std::vector<std::string> names;
    for (const auto& animation : data.getAnimations())
        names.push_back(animation->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "run", "attack", "hurt"}));
    EXPECT_FLOAT_EQ(data.getAnimation(0)->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(data.getAnimation(1)->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(data.getAnimation(2)->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(data.getAnimation(3)->getDuration(), 0.3f);
    EXPECT_EQ(data.findAnimationIndex("attack"), 2);
    EXPECT_EQ(data.findAnimationIndex("fly"), -1);
    // There are four animations, so index 4 is the first one past the end; it gives null, just as
    // an unknown name does.
    EXPECT_EQ(data.getAnimation(4), nullptr);
    EXPECT_EQ(data.findAnimation("fly"), nullptr);

    ASSERT_TRUE(data.getDefaultSkin());
    // A skin finds an attachment by slot index and name together, so the slot has to be looked up
    // first.
    const Attachment* head = data.getDefaultSkin()->getAttachment(data.findSlot("head")->getIndex(), "head");
    ASSERT_TRUE(head);
    // static_cast checks nothing at run time, so the type name is what shows that the cast below
    // is right.
    EXPECT_STREQ(head->getTypeName(), "RegionAttachment");
    const auto& headRegion = static_cast<const RegionAttachment*>(head)->getRegionInfo();
    EXPECT_TRUE(headRegion.rotate);
    EXPECT_FLOAT_EQ(headRegion.offsetX, 2);
    EXPECT_FLOAT_EQ(headRegion.originalWidth, 24);

    const Attachment* cape = data.getDefaultSkin()->getAttachment(data.findSlot("cape")->getIndex(), "cape");
    ASSERT_TRUE(cape);
    EXPECT_STREQ(cape->getTypeName(), "MeshAttachment");
    const auto& mesh = *static_cast<const MeshAttachment*>(cape);
    EXPECT_TRUE(mesh.isWeighted());
    // Lengths count numbers, not vertices: 12 world coordinates are 6 vertices, 12 uv numbers are
    // 6 pairs, and 12 triangle indices are 4 triangles. A weighted mesh's stored vertex list has a
    // different length, which is why the world length is checked.
    EXPECT_EQ(mesh.getWorldVerticesLength(), 12u);
    EXPECT_EQ(mesh.getTriangles().size(), 12u);
    EXPECT_EQ(mesh.getUVs().size(), 12u);

    EXPECT_EQ(data.findEvent("Hit")->intValue, 1);
    EXPECT_EQ(data.findEvent("Step")->stringValue, "left");
}

TEST(SkeletonJson, SkipsConstraintsAndUnknownKeysWithWarnings)
{
    // Four things here give a warning: the ik list, the "wiggle" timeline, the "rgba" timeline and
    // the ik timelines. The keys "future", "wobble", "sparkle" and "sounds", the skin's own "ik"
    // list and the empty "transform" list pass without one. The latest key of all is the skipped
    // "rgba" one at 2 s, after "wiggle" at 1 s and the rotate key at 0 s, so the animation has to
    // last 2 s.
    const std::string doc = R"({
        "skeleton": {"spine": "3.8.99", "future": {"x": 1}},
        "bones": [{"name": "root", "wobble": 3}, {"name": "b", "parent": "root", "x": 2}],
        "ik": [{"name": "leg", "bones": ["b"], "target": "root"}],
        "transform": [],
        "slots": [{"name": "s", "bone": "b", "attachment": "a", "sparkle": true}],
        "skins": [{"name": "default", "ik": ["leg"], "attachments": {"s": {"a": {"width": 32, "height": 32}}}}],
        "animations": {"wave": {
            "bones": {"b": {"rotate": [{"angle": 5}], "wiggle": [{"time": 1}]}},
            "slots": {"s": {"rgba": [{"time": 0.5}, {"time": 2}]}},
            "ik": {"leg": [{"mix": 0.5}]},
            "sounds": [1, 2]
        }}
    })";
    Loaded loaded = loadJson(doc);
    ASSERT_TRUE(loaded.data) << loaded.error;
    EXPECT_EQ(loaded.data->getBones().size(), 2u);
    EXPECT_EQ(loaded.data->getAnimations().size(), 1u);
    EXPECT_FLOAT_EQ(loaded.data->getAnimation(0)->getDuration(), 2) << "skipped timelines count too";

    // Loaded does not carry the warnings, so the document is read again with a reader that stays
    // in reach. Turning printing off does not stop warnings from being collected.
    auto atlas = Atlas::fromText(kTinyAtlas, "", nullptr, false);
    SkeletonJson reader(atlas.get());
    reader.setPrintWarnings(false);
    ASSERT_TRUE(reader.readSkeletonData(doc));
    const auto& warnings = reader.getWarnings();
    // Asserted because the four entries are indexed next. Their order is checked too: constraints
    // first, then the animation's bone, slot and ik timelines.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "1 ik constraint(s) skipped: not supported");
    EXPECT_NE(warnings[1].find("bone 'b', wiggle: timeline kind skipped"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("slot 's', rgba: timeline kind skipped"), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("ik constraint timelines skipped"), std::string::npos) << warnings[3];
}

// Each animation of the arm ends on a constraint key, after its last bone key: it must
// last (and loop) until then, not stop at the bone keys.
TEST(SkeletonJson, AnAnimationLastsUntilTheLastKeyOfTimelinesTheRuntimeSkips)
{
    std::string error;
    auto atlas = Atlas::fromText(SkeletonGen::reachingArmAtlas(), "", nullptr, false, &error);
    ASSERT_TRUE(atlas) << error;
    SkeletonJson json(atlas.get());
    json.setPrintWarnings(false);
    auto data = json.readSkeletonData(SkeletonGen::reachingArmJson().dump());
    ASSERT_TRUE(data) << json.getError();
    // Equal counts, together with finding each expected name in the loop, show that no animation
    // was lost or added.
    ASSERT_EQ(data->getAnimations().size(), SkeletonGen::reachingArmAnimations().size());
    for (const auto& expected : SkeletonGen::reachingArmAnimations())
    {
        const Animation* animation = data->findAnimation(expected.name);
        ASSERT_TRUE(animation) << expected.name;
        // Finds the last key among the timelines that were kept. It has to equal the last bone key
        // while the duration equals the later constraint key; checking both shows that the extra
        // time comes from timelines that are not in the list.
        float lastRead = 0;
        for (const auto& timeline : animation->getTimelines())
            lastRead = std::max(lastRead, timeline->getLastKeyTime());
        EXPECT_FLOAT_EQ(lastRead, expected.lastBoneKey) << expected.name;
        EXPECT_FLOAT_EQ(animation->getDuration(), expected.duration) << expected.name;
    }

    // Played looping in frames of 1/16 s, "trace" completes at 1.5 s and 3 s only.
    AnimationStateData stateData(data.get());
    AnimationState state(&stateData);
    Skeleton skeleton(*data);
    Recorder recorder;
    state.setListener(&recorder);
    state.setAnimation(0, "trace", true);
    std::vector<float> completes;
    // Fifty frames of 1/16 s reach 3.125 s, past the second completion and well short of a third
    // at 4.5 s. As 1/16 is exact in binary, 24 frames add up to exactly 1.5 and 48 to exactly 3,
    // so the times can be compared without a tolerance.
    for (int frame = 0; frame < 50; ++frame)
    {
        state.update(1.0f / 16);
        // Time moves on in update and the pose is set in apply; the log is read only after both,
        // so it holds whatever either of them reported for this frame.
        state.apply(skeleton);
        for (const Heard& heard : recorder.heard)
            if (heard.type == EventType::Complete) completes.push_back(heard.trackTime);
        // Emptied after each frame, or a completion would be counted again in all the frames that
        // follow.
        recorder.clear();
    }
    EXPECT_EQ(completes, (std::vector<float>{1.5f, 3.0f}));
}

TEST(SkeletonJson, ReadsEveryAttachmentKindIncludingLinkedMeshes)
{
    // One slot carries an attachment of each kind, plus "swirl" of a kind the reader does not
    // know. The clipping attachment names slot "t" as its end, so the document needs a second
    // slot. The "red" skin reuses the name "quad" for a linked mesh, which names its parent mesh
    // and the skin that holds it, and has its own region "c" but no vertices or triangles of its
    // own.
    const std::string skins = R"({"name": "default", "attachments": {
        "s": {
            "quad": {"type": "mesh", "path": "a", "uvs": [0,0, 1,0, 1,1, 0,1], "triangles": [0,1,2, 0,2,3],
                     "vertices": [0,0, 10,0, 10,10, 0,10], "hull": 4, "width": 10, "height": 10},
            "box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0,0, 5,0, 0,5]},
            "tip": {"type": "point", "x": 3, "y": 4, "rotation": 30},
            "clip": {"type": "clipping", "end": "t", "vertexCount": 3, "vertices": [0,0, 1,0, 0,1]},
            "rope": {"type": "path", "vertexCount": 3, "vertices": [0,0, 1,0, 2,0], "lengths": [2]},
            "swirl": {"type": "vortex"}
        }}},
        {"name": "red", "attachments": {"s": {
            "quad": {"type": "linkedmesh", "path": "c", "parent": "quad", "skin": "default", "width": 10, "height": 10}
        }}})";
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root"})",
                                              R"({"name": "s", "bone": "root", "attachment": "quad"},
                                                 {"name": "t", "bone": "root"})",
                                              skins));
    ASSERT_TRUE(loaded.data) << loaded.error;
    const SkeletonData& data = *loaded.data;
    const Skin& base = *data.getDefaultSkin();
    EXPECT_STREQ(base.getAttachment(0, "box")->getTypeName(), "BoundingBoxAttachment");
    const auto& tip = *static_cast<PointAttachment*>(base.getAttachment(0, "tip"));
    EXPECT_FLOAT_EQ(tip.rotation, 30);
    const auto& clip = *static_cast<ClippingAttachment*>(base.getAttachment(0, "clip"));
    EXPECT_EQ(clip.endSlot, data.findSlot("t"));
    EXPECT_STREQ(base.getAttachment(0, "rope")->getTypeName(), "PathAttachment");
    // An unknown kind costs only that one attachment; the rest of the skin is still read.
    EXPECT_EQ(base.getAttachment(0, "swirl"), nullptr);

    const auto& parent = *static_cast<MeshAttachment*>(base.getAttachment(0, "quad"));
    const auto& linked = *static_cast<MeshAttachment*>(data.findSkin("red")->getAttachment(0, "quad"));
    // The link is checked by address, as it must lead to the very mesh in the default skin and not
    // to an equal copy. The same mesh is the deform attachment, so deform keys made for the parent
    // apply to the linked mesh as well.
    EXPECT_EQ(linked.getParentMesh(), &parent);
    EXPECT_EQ(linked.deformAttachment, &parent);
    EXPECT_EQ(linked.vertices, parent.vertices);
    EXPECT_EQ(linked.getTriangles(), parent.getTriangles());
    // Own region: "c" is stored rotated at (0, 32) on the 64 x 64 page.
    EXPECT_FLOAT_EQ(linked.getUVs()[0], 0.0f);
    // Region "c" covers v from 32/64 to 64/64. Because it is stored turned, the mesh corner (0, 0)
    // lands on the far edge, at v = 1. The parent's region "a" starts at (0, 0) and is not turned,
    // so the same corner stays at v = 0.
    EXPECT_FLOAT_EQ(linked.getUVs()[1], 1.0f);
    EXPECT_FLOAT_EQ(parent.getUVs()[1], 0.0f);

    // The skin switch swaps the shown mesh for the skin's one of the same name.
    Skeleton skeleton(*loaded.data);
    EXPECT_EQ(skeleton.getSlots()[0]->getAttachment(), &parent);
    EXPECT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(skeleton.getSlots()[0]->getAttachment(), &linked);
    // An unknown skin name is reported through the return value.
    EXPECT_FALSE(skeleton.setSkin("blue"));
}

TEST(SkeletonJson, AcceptsTheOlderSkinLayout)
{
    // In this layout "skins" is an object keyed by skin name, with the slots directly inside,
    // instead of an array of objects with "name" and "attachments". The attachment gives neither
    // type nor path, so its own name "a" must serve to find the region. The document also shows
    // that the "skeleton" header may be left out.
    Loaded loaded = loadJson(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                                 "skins": {"default": {"s": {"a": {"width": 4, "height": 4}}}}})");
    ASSERT_TRUE(loaded.data) << loaded.error;
    EXPECT_TRUE(loaded.data->getDefaultSkin()->getAttachment(0, "a"));
}

// The cases go from the document as a whole inwards: top level, bones, slots, skins and meshes,
// then animation timelines. The parts around the faulty one are kept readable, so that reading
// gets as far as the intended check and stops with its message.
TEST(SkeletonJson, MalformedFilesGiveAnErrorAndNoData)
{
    // Some limits follow from the small document. Three vertices allow triangle indices 0 to 2, so
    // 3 is refused. With one bone, influence bone 7 names nothing. A count of 5 influences needs
    // 20 numbers where 4 follow. A deform key at offset 4 with 3 values would end at 7, past the
    // mesh's 6 coordinates. Moving the only slot by 1 would put it at position 1 of a draw order
    // that has only position 0.
    expectRefused({
        {"{\"bones\": [", "not valid JSON"},
        {"[1, 2]", "top level: must be an object"},
        {R"({"skeleton": {"spine": "4.1.00"}})", "version 4.1.00 is not supported"},
        {R"({"bones": {"name": "root"}})", "bones: must be an array"},
        {R"({"bones": [{"x": 1}]})", "bone 0: 'name' is missing"},
        {R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})",
         "bone 'root': defined twice"},
        {R"({"bones": [{"name": "root"}, {"name": "b", "parent": "nope"}]})", "parent 'nope' not found"},
        {R"({"bones": [{"name": "root"}, {"name": "b"}]})", "only the first bone may have no parent"},
        {R"({"bones": [{"name": "root", "x": "far"}]})", "bone 'root': 'x' must be a number"},
        {R"({"bones": [{"name": "root", "transform": "wobbly"}]})", "unknown transform mode 'wobbly'"},
        {skeletonDocument(kBone, R"({"name": "s", "bone": "arm"})"), "slot 's': bone 'arm' not found"},
        {skeletonDocument(kBone, R"({"name": "s", "bone": "root", "color": "red"})"), "must be a colour"},
        {skeletonDocument(kBone, R"({"name": "s", "bone": "root", "blend": "glow"})"), "unknown blend mode"},
        {skeletonDocument(kBone, kSlot, R"({"name": "default", "attachments": {"x": {}}})"),
         "slot 'x' not found"},
        {skeletonDocument(kBone, kSlot,
                          R"({"name": "default", "attachments": {"s": {"r": {"path": "zz"}}}})"),
         "region 'zz' of region attachment 'r' is not in the atlas"},
        {skeletonDocument(kBone, kSlot, R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh",
            "path": "a", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,3], "vertices": [0,0, 1,0, 0,1]}}}})"),
         "triangle index 3"},
        {skeletonDocument(kBone, kSlot, R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh",
            "path": "a", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2], "vertices": [1, 7, 0,0,1, 1,0,1,0,1]}}}})"),
         "names no bone"},
        {skeletonDocument(kBone, kSlot, R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh",
            "path": "a", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2], "vertices": [5, 0,0,0,1]}}}})"),
         "is malformed"},
        {skeletonDocument(kBone, kSlot,
                          R"({"name": "default", "attachments": {"s": {"l": {"type": "linkedmesh",
            "path": "a", "parent": "ghost"}}}})"),
         "parent mesh 'ghost' not found"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}})"),
         "not in time order"},
        {withAnimation(R"({"bones": {"root": {"rotate": [{"curve": "wavy"}, {"time": 1}]}}})"),
         "unknown curve"},
        {withAnimation(R"({"bones": {"leg": {"rotate": [{}]}}})"), "bone 'leg' not found"},
        {withAnimation(R"({"slots": {"s": {"color": [{"color": "12"}]}}})"), "must be a colour"},
        {withAnimation(R"({"deform": {"default": {"s": {"m": [{"offset": 4, "vertices": [1, 2, 3]}]}}}})"),
         "deform key reaches past"},
        {withAnimation(R"({"deform": {"default": {"s": {"q": [{}]}}}})"), "no mesh of that name"},
        {withAnimation(R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]})"), "leads outside"},
        {withAnimation(R"({"events": [{"name": "Miss"}]})"), "event 'Miss' is not defined"},
        {withAnimation(R"({"events": [{"name": "Hit", "int": 1.5}]})"), "'int' must be a whole number"},
    });
}

// Counts, indices and edge entries far out of range are refused, naming the attachment or
// key, before anything casts them to an integer or does arithmetic with them.
TEST(SkeletonJson, NumbersFarOutOfRangeAreRefusedBeforeTheyAreUsed)
{
    // The full path to the attachment is part of the expected text, so these cases also check that
    // the message says where the number is.
    const std::string where = "skin 'default', slot 's', attachment 'm': ";
    // Values just past a limit stand beside huge ones, because a range check can be off by one as
    // well as too late. Hull 4 and -1 border the range 0 to 3, and edge 6 follows the last vertex
    // offset, 4. In the first weighted list 14 numbers follow the count, and 14 / 4 leaves 3 whole
    // influences, the figure in the message. The draw-order range -1 to 1 comes from the single
    // slot; an offset of 1 passes it and is refused only by the later check on where the slot
    // would land.
    expectRefused({
        // "hull" times 2 would overflow; a hull has at most every vertex.
        {meshDocument(R"("hull": 1e10)"), where + "'hull' is 1e+10, out of range (0 to 3)"},
        {meshDocument(R"("hull": 1073741824)"), where + "'hull' is 1073741824, out of range"},
        {meshDocument(R"("hull": 4)"), where + "'hull' is 4, out of range (0 to 3)"},
        {meshDocument(R"("hull": -1)"), where + "'hull' is -1, out of range"},
        // Editor edges are vertex offsets (0, 2 or 4 here).
        {meshDocument(R"("edges": [0, 2, 2, 1e10])"), where + "edge 1e+10 is not a vertex (0 to 4)"},
        {meshDocument(R"("edges": [0, -2])"), where + "edge -2 is not a vertex"},
        {meshDocument(R"("edges": [6, 0])"), where + "edge 6 is not a vertex"},
        {meshDocument(R"("edges": [0.5, 0])"), where + "edge 0.5 is not a vertex"},
        // A weighted vertex count of 2^62 times 4 wraps to 0; 1e30 does not fit any integer.
        {meshDocument("", "[4611686018427387904, 0,0,0,1, 1, 0,1,0,1, 1, 0,0,1,1]"),
         where + "weighted vertex 0 is malformed: bone count 4.611686e+18 with 3 influences left"},
        {meshDocument("", "[1, 0,0,0,1, 1e30, 0,1,0,1, 1, 0,0,1,1]"),
         where + "weighted vertex 1 is malformed"},
        {meshDocument("", "[1, 1e30,0,0,1, 1, 0,1,0,1, 1, 0,0,1,1]"),
         where + "weighted vertex 0 names no bone"},
        {skeletonDocument(kBone, kSlot, R"({"name": "default", "attachments": {"s": {"m": {"type": "mesh",
            "path": "a", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,1e30], "vertices": [0,0, 1,0, 0,1]}}}})"),
         where + "triangle index 1e+30 is not a vertex"},
        {skeletonDocument(kBone, kSlot,
                          R"({"name": "default", "attachments": {"s": {"m": {"type": "boundingbox",
            "vertexCount": 1e30, "vertices": [0,0, 1,0, 0,1]}}}})"),
         where + "'vertexCount' is 1e+30, out of range (0 to 2147483647)"},
        {withAnimation(R"({"deform": {"default": {"s": {"m": [{"offset": 1e30, "vertices": [1]}]}}}})"),
         "'offset' is 1e+30, out of range"},
        // A draw-order offset is bounded by the slot count before it is added to the slot.
        {withAnimation(R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 2147483647}]}]})"),
         "drawOrder: 'offset' is 2147483647, out of range (-1 to 1)"},
        {withAnimation(R"({"events": [{"name": "Hit", "int": 1e30}]})"), "'int' is 1e+30, out of range"},
    });

    // The largest values that are in range read.
    Loaded edge = loadJson(meshDocument(R"("hull": 3, "edges": [0, 2, 2, 4, 4, 0])"));
    // Accepting the limits themselves matters as much as refusing what lies beyond: a hull of all
    // 3 vertices and edges up to offset 4 must read.
    ASSERT_TRUE(edge.data) << edge.error;
    const auto& read = *static_cast<MeshAttachment*>(edge.data->getDefaultSkin()->getAttachment(0, "m"));
    // The file counts the hull in vertices while the attachment stores coordinates, so 3 becomes
    // 6. Edges are coordinate offsets already and are kept as they are.
    EXPECT_EQ(read.hullLength, 6);
    EXPECT_EQ(read.edges, (std::vector<int>{0, 2, 2, 4, 4, 0}));
}

TEST(SkeletonJson, FilesWrittenByTheBuilderReadBackFromDisk)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kiv_skeleton_" + std::to_string(::getpid()));
    const SkeletonGen::CharacterSpec hero = SkeletonGen::demoHero();
    std::string error;
    ASSERT_TRUE(hero.write(folder.string(), &error)) << error;
    // The writer has to produce all three files: the skeleton and atlas are read back below, and
    // the atlas names the image as its page.
    for (const char* extension : {".json", ".atlas", ".png"})
        EXPECT_TRUE(std::filesystem::exists(folder / ("demo_hero" + std::string(extension))));

    auto atlas = Atlas::fromFile((folder / "demo_hero.atlas").string(), nullptr, false, &error);
    ASSERT_TRUE(atlas) << error;
    // The atlas names its page by file name; reading from disk has to put the atlas's own folder
    // in front of it.
    EXPECT_EQ(atlas->getPages()[0]->texturePath, (folder / "demo_hero.png").string());
    SkeletonJson json(atlas.get());
    auto data = json.readSkeletonDataFile((folder / "demo_hero.json").string());
    ASSERT_TRUE(data) << json.getError();
    EXPECT_EQ(data->getName(), "demo_hero");
    EXPECT_EQ(data->getAnimation(2)->getName(), "attack");
    EXPECT_TRUE(data->findSlot("MC_FX"));

    // The reader is used again after a successful read, so this also shows that a failure gives
    // null and leaves its own message. The file has to be missing from a folder that exists, hence
    // the folder is removed only afterwards.
    EXPECT_EQ(json.readSkeletonDataFile((folder / "missing.json").string()), nullptr);
    EXPECT_NE(json.getError().find("cannot open"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(SkeletonJson, ScaleAppliesToLengthsAndPositionsOnly)
{
    // Each part mixes values that scale with values that must not: lengths and positions beside a
    // rotation and scale factors. The translate key has no time, so it sits at 0 s.
    const std::string doc =
        skeletonDocument(R"({"name": "root", "x": 3, "length": 5, "rotation": 30, "scaleX": 2})",
                         R"({"name": "s", "bone": "root", "attachment": "a"})",
                         R"({"name": "default", "attachments": {"s": {"a": {"x": 1,
                                                 "width": 10, "height": 4, "scaleX": 3}}}})",
                         R"("move": {"bones": {"root": {"translate": [{"x": 2}]}}})");
    auto atlas = Atlas::fromText(kTinyAtlas, "", nullptr, false);
    SkeletonJson json(atlas.get());
    // Scale is applied while reading, so it has to be set before the document is read.
    json.setScale(0.5f);
    auto data = json.readSkeletonData(doc);
    ASSERT_TRUE(data) << json.getError();
    const BoneData& root = *data->findBone("root");
    // With a scale of 0.5 the position 3 becomes 1.5 and the length 5 becomes 2.5, while the angle
    // and the scale factor keep their file values.
    EXPECT_FLOAT_EQ(root.x, 1.5f);
    EXPECT_FLOAT_EQ(root.length, 2.5f);
    EXPECT_FLOAT_EQ(root.rotation, 30);
    EXPECT_FLOAT_EQ(root.scaleX, 2);
    const auto& region = *static_cast<RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "a"));
    EXPECT_FLOAT_EQ(region.x, 0.5f);
    EXPECT_FLOAT_EQ(region.width, 5);
    EXPECT_FLOAT_EQ(region.scaleX, 3);
    Skeleton skeleton(*data);
    // Applied at time 0 and full weight from the setup pose, so the result depends on the single
    // key alone.
    data->getAnimation(0)->apply(skeleton, -1, 0, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    // A translate key is an offset from the setup position, and both are scaled: 3 * 0.5 plus 2 *
    // 0.5 gives 2.5.
    EXPECT_FLOAT_EQ(skeleton.getRootBone()->x, 1.5f + 1);
}

TEST(SkeletonJson, SkinBonesArePosedOnlyWhileTheirSkinIsOn)
{
    // Both "hat" and "feather" are marked as skin bones, but "fancy" lists only "feather". This
    // makes "hat" active solely through being the parent of a listed bone.
    Loaded loaded = loadJson(R"({"bones": [{"name": "root"}, {"name": "hat", "parent": "root", "skin": true},
                                           {"name": "feather", "parent": "hat", "skin": true, "x": 4}],
                                 "skins": [{"name": "default"}, {"name": "fancy", "bones": ["feather"]}]})");
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // No skin has been set yet, so bones that belong to skins start out inactive.
    EXPECT_FALSE(skeleton.findBone("hat")->isActive());
    EXPECT_FALSE(skeleton.findBone("feather")->isActive());
    EXPECT_TRUE(skeleton.setSkin("fancy"));
    EXPECT_TRUE(skeleton.findBone("feather")->isActive());
    EXPECT_TRUE(skeleton.findBone("hat")->isActive()) << "a skin bone's parents are posed too";
    // World positions are worked out here, so the call must come after the skin switch and before
    // the position is read. Root and hat stay at 0, and the feather's own x of 4 gives world x 4.
    skeleton.updateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton.findBone("feather")->getWorldX(), 4);
    // Null takes the skin off, and the parent that was active only for its child's sake goes
    // inactive again.
    skeleton.setSkin(nullptr);
    EXPECT_FALSE(skeleton.findBone("hat")->isActive());
}
