#pragma once
// Describes a character (bones, coloured part images, meshes, named animations and
// events) and writes it as skeleton files: the 3.8 skeleton JSON, a text atlas and the
// atlas page PNG. Shared by the skeletongen tool, the runtime's tests and content work.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace SkeletonGen
{

struct Rgba
{
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The outline a part's picture is painted in; outside it the picture is transparent.
enum class Shape
{
    Box,   // the whole rectangle
    Oval,  // the ellipse inside the rectangle
    Wedge, // a triangle with its base on the left edge and its tip at the middle of the right
};

struct BoneSpec
{
    std::string name;
    std::string parent; // empty for the root
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    float length = 0;
    std::string transform = "normal";
};

// A picture on a bone: one slot showing one region attachment.
struct PartSpec
{
    std::string slot;
    std::string bone;
    std::string image;           // attachment and atlas region name
    int width = 16, height = 16; // pixels = bone-space units
    Rgba color;
    float x = 0, y = 0, rotation = 0; // centre of the picture in bone space
    int margin = 0;                   // transparent border stripped in the atlas
    bool rotateInAtlas = false;       // stored a quarter turn on the page
    Shape shape = Shape::Box;
    std::string blend = "normal";
    std::string slotColor; // "RRGGBBAA", empty for white
    bool visible = true;   // shown in the setup pose
};

// A grid mesh on a bone, optionally weighted from `bone` (left edge) to `secondBone`
// (right edge).
struct MeshSpec
{
    std::string slot;
    std::string bone;
    std::string secondBone;
    std::string image;
    int width = 32, height = 32;
    Rgba color;
    int columns = 1, rows = 1;
    float x = 0, y = 0; // centre in the first bone's setup space
};

struct Curve
{
    enum class Kind
    {
        Linear,
        Stepped,
        Bezier
    } kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    static Curve stepped() { return {Kind::Stepped}; }
    static Curve bezier(float cx1, float cy1, float cx2, float cy2)
    {
        return {Kind::Bezier, cx1, cy1, cx2, cy2};
    }
};

// One key: `a` is the angle of a rotate key or x of a two-value key, `b` is y.
struct Key
{
    float time = 0;
    float a = 0, b = 0;
    Curve curve;
};

struct EventKey
{
    float time = 0;
    std::string name;
    bool hasInt = false;
    int intValue = 0;
    std::string stringValue; // empty: the event's own
};

class AnimationSpec
{
public:
    explicit AnimationSpec(std::string name) : name(std::move(name)) {}

    // Keying a bone or slot again with the same kind of timeline replaces its earlier keys.
    AnimationSpec& rotate(const std::string& bone, std::vector<Key> keys);
    AnimationSpec& translate(const std::string& bone, std::vector<Key> keys);
    AnimationSpec& scale(const std::string& bone, std::vector<Key> keys);
    AnimationSpec& shear(const std::string& bone, std::vector<Key> keys);
    // Attachment keys: (time, image name or empty to hide).
    AnimationSpec& attachment(const std::string& slot, std::vector<std::pair<float, std::string>> keys);
    // Colour keys: (time, "RRGGBBAA").
    AnimationSpec& color(const std::string& slot, std::vector<std::pair<float, std::string>> keys);
    AnimationSpec& event(float time, const std::string& eventName);
    AnimationSpec& event(EventKey key);

    // Longest key time: what the runtime reports as the duration.
    float duration() const;
    nlohmann::ordered_json toJson() const;

    std::string name;

private:
    AnimationSpec& boneTimeline(const std::string& bone, const char* kind, std::vector<Key> keys);
    AnimationSpec& slotTimeline(const std::string& slot, const char* kind,
                                std::vector<std::pair<float, std::string>> keys);

    struct BoneTimeline
    {
        std::string bone, kind;
        std::vector<Key> keys;
    };
    struct SlotTimeline
    {
        std::string slot, kind;
        std::vector<std::pair<float, std::string>> keys;
    };
    std::vector<BoneTimeline> boneTimelines;
    std::vector<SlotTimeline> slotTimelines;
    std::vector<EventKey> events;
};

struct EventSpec
{
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Where each picture landed on the atlas page.
struct AtlasPlacement
{
    std::string name;
    int x = 0, y = 0;          // top-left on the page
    int width = 0, height = 0; // stored size in the picture's own orientation
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    bool rotate = false;
};

struct AtlasLayout
{
    std::string pageName; // PNG file name
    int pageWidth = 0, pageHeight = 0;
    std::vector<AtlasPlacement> regions;
};

class CharacterSpec
{
public:
    explicit CharacterSpec(std::string name) : name(std::move(name)) {}

    CharacterSpec& bone(BoneSpec desc);
    CharacterSpec& part(PartSpec desc);
    CharacterSpec& mesh(MeshSpec desc);
    // Another picture a slot already added can show (through an attachment key): listed in the
    // skin and on the atlas page, without a slot of its own. Its `bone` and `visible` are the
    // slot's and are not read.
    CharacterSpec& alternative(PartSpec desc);
    CharacterSpec& defineEvent(EventSpec desc);
    // Animations are written in the order they are added.
    AnimationSpec& animation(const std::string& animationName);

    const std::string& getName() const { return name; }
    const std::vector<BoneSpec>& getBones() const { return bones; }
    const std::vector<PartSpec>& getParts() const { return parts; }
    const std::vector<MeshSpec>& getMeshes() const { return meshes; }
    const std::vector<AnimationSpec>& getAnimations() const { return animations; }

    // Packs every picture onto one page.
    AtlasLayout layoutAtlas() const;
    nlohmann::ordered_json skeletonJson() const;
    std::string atlasText(const AtlasLayout& layout) const;
    // RGBA pixels of the page, rows top to bottom.
    std::vector<uint8_t> pagePixels(const AtlasLayout& layout) const;

    // Writes name.json, name.atlas and name.png into `folder` (created when missing).
    // Every file is written to a temporary name first and renamed, so a failure leaves
    // no half-written file. False with a message in `error` on failure.
    bool write(const std::string& folder, std::string* error = nullptr) const;

private:
    struct Picture
    {
        std::string name;
        int width, height;
        Rgba color;
        int margin;
        bool rotate;
        Shape shape;
    };
    std::vector<Picture> pictures() const;
    nlohmann::ordered_json skinJson() const;
    nlohmann::ordered_json meshJson(const MeshSpec& desc) const;

    std::string name;
    std::vector<BoneSpec> bones;
    std::vector<PartSpec> parts;
    std::vector<MeshSpec> meshes;
    std::vector<PartSpec> alternatives;
    std::vector<EventSpec> events;
    std::vector<AnimationSpec> animations;
    // Slots in drawing order: (is a mesh, index into parts or meshes).
    std::vector<std::pair<bool, size_t>> slotOrder;
};

} // namespace SkeletonGen
