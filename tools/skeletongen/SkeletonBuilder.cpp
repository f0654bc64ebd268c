/*
 * Turns a character description into the three files a Spine runtime loads: a skeleton JSON, an
 * atlas text and a PNG page with simple painted shapes. The chained calls only collect bones,
 * parts, events and timelines in lists; most names are resolved when write() builds the output.
 * The slot order drives the draw order, the skin and the picture list. That picture list is
 * computed again for the atlas and for the pixels, and the two are matched by index, so its order
 * must not depend on anything that changes in between. Text and layout are finished before the
 * first file is replaced.
 */
#include "skeletongen/SkeletonBuilder.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

namespace SkeletonGen
{
namespace
{
using Json = nlohmann::ordered_json;

// Setup world transform of a bone, for binding weighted mesh vertices.
struct Affine
{
    // The local x axis maps to (a, c), the local y axis to (b, d), and the origin to (x, y). The
    // defaults are the identity.
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;

    void apply(float px, float py, float& outX, float& outY) const
    {
        outX = a * px + b * py + x;
        outY = c * px + d * py + y;
    }
    void applyInverse(float px, float py, float& outX, float& outY) const
    {
        // The matrix must be invertible: a bone with a scale of 0 has a determinant of 0 and no
        // inverse.
        const float det = a * d - b * c;
        const float dx = px - x, dy = py - y;
        outX = (dx * d - dy * b) / det;
        outY = (dy * a - dx * c) / det;
    }
};

// Shear turns the two axes separately, which is why they have an angle each. A bone rotated by 90
// degrees gives a = 0, b = -1, c = 1, d = 0, so its local point (20, 0) lies 20 above its origin.
Affine local(const BoneSpec& bone)
{
    const float k = std::numbers::pi_v<float> / 180.0f;
    const float rx = (bone.rotation + bone.shearX) * k;
    const float ry = (bone.rotation + bone.shearY + 90.0f) * k;
    return {std::cos(rx) * bone.scaleX,
            std::cos(ry) * bone.scaleY,
            std::sin(rx) * bone.scaleX,
            std::sin(ry) * bone.scaleY,
            bone.x,
            bone.y};
}

// Applies the local transform first and the parent's second; swapping the arguments gives another
// result. With a parent at (0, 56) and a child turned by 90 degrees at its origin, the child's
// point (40, 0) lands on (0, 96).
Affine compose(const Affine& p, const Affine& l)
{
    return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d,       p.c * l.a + p.d * l.c,
            p.c * l.b + p.d * l.d, p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
}

// The index is also what weighted vertices store, which works because skeletonJson() lists the
// bones in this same order. The exception for an unknown name is turned into an error text by
// write().
size_t boneIndex(const std::vector<BoneSpec>& bones, const std::string& name)
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return i;
    throw std::invalid_argument("unknown bone '" + name + "'");
}

// Bone setup world transforms, assuming every bone inherits normally.
std::vector<Affine> setupWorld(const std::vector<BoneSpec>& bones)
{
    std::vector<Affine> world;
    // The parent's entry must already be in the list, so parents have to come before their
    // children.
    for (const BoneSpec& bone : bones)
        world.push_back(bone.parent.empty() ? local(bone)
                                            : compose(world[boneIndex(bones, bone.parent)], local(bone)));
    return world;
}

// The curve belongs to the span from this key to the next. A linear one is written as nothing,
// since that is the format's default. "curve" is written for a Bezier even when 0, as its presence
// marks the kind: (0.25, 0, 0.75, 1) becomes curve 0.25 and c3 0.75.
void writeCurve(Json& key, const Curve& curve)
{
    if (curve.kind == Curve::Kind::Stepped)
        key["curve"] = "stepped";
    else if (curve.kind == Curve::Kind::Bezier)
    {
        key["curve"] = curve.cx1;
        if (curve.cy1 != 0) key["c2"] = curve.cy1;
        if (curve.cx2 != 1) key["c3"] = curve.cx2;
        if (curve.cy2 != 1) key["c4"] = curve.cy2;
    }
}

// Returns v itself when it is a power of two: 256 stays 256, 257 gives 512, and 1 or less gives 1.
int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Writes through a temporary file renamed into place, so a failure leaves no partial file.
bool replaceFile(const std::filesystem::path& target, const std::function<bool(const std::string&)>& writeTo,
                 std::string* error)
{
    // The temporary lies in the target's own folder, so the rename stays on one file system and
    // does not have to copy.
    const std::filesystem::path temporary = target.string() + ".tmp";
    if (!writeTo(temporary.string()))
    {
        // An error while removing the leftover is dropped, so the caller hears about the failed
        // write, which came first.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        if (error) *error = "cannot write '" + target.string() + "'";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec && error) *error = "cannot replace '" + target.string() + "': " + ec.message();
    return !ec;
}

// The size is that of the whole picture, margin included. The atlas's orig and offset values tell
// the runtime how the stripped picture sits inside it.
Json regionJson(const PartSpec& p)
{
    Json region = Json::object();
    if (p.x != 0) region["x"] = p.x;
    if (p.y != 0) region["y"] = p.y;
    if (p.rotation != 0) region["rotation"] = p.rotation;
    region["width"] = p.width;
    region["height"] = p.height;
    return region;
}

// How far (in pixels) the point (x, y) of a w x h picture lies inside its shape; negative outside.
float insideDistance(Shape shape, float x, float y, int w, int h)
{
    const float box = std::min({x, y, w - x, h - y});
    if (shape == Shape::Oval)
    {
        // The point is scaled so that the oval's edge has radius 1. The result is exact for a
        // circle, 15 at the centre of a 30 x 30 picture and 0 on the edge; for a stretched oval it
        // is an estimate based on the shorter side.
        const float nx = (x - w * 0.5f) / (w * 0.5f), ny = (y - h * 0.5f) / (h * 0.5f);
        return (1.0f - std::hypot(nx, ny)) * std::min(w, h) * 0.5f;
    }
    if (shape == Shape::Wedge)
    {
        // Distance to the slanted edges, measured across them rather than straight down.
        const float halfHeight = h * 0.5f * (1.0f - x / w);
        // The wedge has its full height at x = 0 and narrows to a point at x = w. For 120 x 76 at
        // the middle (60, 38) the half height is 19 and the slope factor about 0.95, so the point
        // lies about 18 inside.
        const float slope = w / std::hypot(static_cast<float>(w), h * 0.5f);
        return std::min(x, (halfHeight - std::fabs(y - h * 0.5f)) * slope);
    }
    return box;
}

bool writeText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as they are on Windows. The file is closed before the state is
    // read, because buffered text may fail only when it is flushed; a failed open also ends as
    // false.
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    return static_cast<bool>(file);
}
} // namespace

// ---- AnimationSpec ----

AnimationSpec& AnimationSpec::boneTimeline(const std::string& bone, const char* kind, std::vector<Key> keys)
{
    // One bone has at most one timeline of a kind: a second call replaces the keys and does not
    // add to them. The JSON, too, has room for just one under the same bone and kind.
    for (BoneTimeline& timeline : boneTimelines)
        if (timeline.bone == bone && timeline.kind == kind)
        {
            timeline.keys = std::move(keys);
            return *this;
        }
    boneTimelines.push_back({bone, kind, std::move(keys)});
    return *this;
}

// Follows the same replacing rule as boneTimeline(), for keys that carry a text: a picture name or
// a colour.
AnimationSpec& AnimationSpec::slotTimeline(const std::string& slot, const char* kind,
                                           std::vector<std::pair<float, std::string>> keys)
{
    for (SlotTimeline& timeline : slotTimelines)
        if (timeline.slot == slot && timeline.kind == kind)
        {
            timeline.keys = std::move(keys);
            return *this;
        }
    slotTimelines.push_back({slot, kind, std::move(keys)});
    return *this;
}

// Uses the first value of a key, in degrees added to the bone's setup rotation; the second is not
// exported.
AnimationSpec& AnimationSpec::rotate(const std::string& bone, std::vector<Key> keys)
{
    return boneTimeline(bone, "rotate", std::move(keys));
}

AnimationSpec& AnimationSpec::translate(const std::string& bone, std::vector<Key> keys)
{
    return boneTimeline(bone, "translate", std::move(keys));
}

// The values are factors of the setup scale, so 1 means unchanged, where the other bone timelines
// rest at 0.
AnimationSpec& AnimationSpec::scale(const std::string& bone, std::vector<Key> keys)
{
    return boneTimeline(bone, "scale", std::move(keys));
}

AnimationSpec& AnimationSpec::shear(const std::string& bone, std::vector<Key> keys)
{
    return boneTimeline(bone, "shear", std::move(keys));
}

// The text names a picture of the slot, and an empty one hides the slot from that time on.
AnimationSpec& AnimationSpec::attachment(const std::string& slot,
                                         std::vector<std::pair<float, std::string>> keys)
{
    return slotTimeline(slot, "attachment", std::move(keys));
}

AnimationSpec& AnimationSpec::color(const std::string& slot, std::vector<std::pair<float, std::string>> keys)
{
    return slotTimeline(slot, "color", std::move(keys));
}

AnimationSpec& AnimationSpec::event(float time, const std::string& eventName)
{
    return event(EventKey{time, eventName});
}

AnimationSpec& AnimationSpec::event(EventKey key)
{
    // Keeps the events in time order whatever the order of the calls. The sort is stable, so
    // events at the same time stay in the order they were added.
    events.push_back(std::move(key));
    std::stable_sort(events.begin(), events.end(),
                     [](const EventKey& l, const EventKey& r) { return l.time < r.time; });
    return *this;
}

// The latest time of any bone, slot or event key, or 0 without keys. An event placed after the
// last pose key therefore makes the animation longer.
float AnimationSpec::duration() const
{
    float longest = 0;
    for (const auto& timeline : boneTimelines)
        for (const Key& key : timeline.keys)
            longest = std::max(longest, key.time);
    for (const auto& timeline : slotTimelines)
        for (const auto& key : timeline.keys)
            longest = std::max(longest, key.first);
    for (const EventKey& key : events)
        longest = std::max(longest, key.time);
    return longest;
}

// Groups timelines by slot or bone and then by kind. Bone and slot keys go out in the order given,
// so callers must supply them with rising times; only events have been sorted.
Json AnimationSpec::toJson() const
{
    // Like the editor's export: default values are left out.
    Json animation = Json::object();
    for (const auto& timeline : slotTimelines)
    {
        Json keys = Json::array();
        for (const auto& [time, value] : timeline.keys)
        {
            Json key = Json::object();
            if (time != 0) key["time"] = time;
            // The format wants null for "no picture"; an empty string would be read as a name.
            if (timeline.kind == "attachment")
                key["name"] = value.empty() ? Json(nullptr) : Json(value);
            else
                key["color"] = value;
            keys.push_back(key);
        }
        animation["slots"][timeline.slot][timeline.kind] = keys;
    }
    for (const auto& timeline : boneTimelines)
    {
        // The value that may be left out depends on the kind: a scale key of (1, 2) writes only y,
        // while a translate key of (1, 2) writes both.
        const bool isScale = timeline.kind == "scale";
        Json keys = Json::array();
        for (const Key& k : timeline.keys)
        {
            Json key = Json::object();
            if (k.time != 0) key["time"] = k.time;
            if (timeline.kind == "rotate")
                key["angle"] = k.a;
            else
            {
                if (k.a != (isScale ? 1.0f : 0.0f)) key["x"] = k.a;
                if (k.b != (isScale ? 1.0f : 0.0f)) key["y"] = k.b;
            }
            writeCurve(key, k.curve);
            keys.push_back(key);
        }
        animation["bones"][timeline.bone][timeline.kind] = keys;
    }
    if (!events.empty())
    {
        Json keys = Json::array();
        for (const EventKey& e : events)
        {
            Json key = Json::object();
            if (e.time != 0) key["time"] = e.time;
            key["name"] = e.name;
            // A separate flag decides, so an explicit 0 can still override the event's default
            // number.
            if (e.hasInt) key["int"] = e.intValue;
            if (!e.stringValue.empty()) key["string"] = e.stringValue;
            keys.push_back(key);
        }
        animation["events"] = keys;
    }
    return animation;
}

// ---- CharacterSpec ----

CharacterSpec& CharacterSpec::bone(BoneSpec desc)
{
    bones.push_back(std::move(desc));
    return *this;
}

namespace
{
// Parts and meshes each add a slot, drawn in the order they are added; their image is
// named after the slot unless given.
template <typename Desc> size_t addSlot(std::vector<Desc>& list, Desc desc)
{
    // The image name is filled in before the entry is stored, so later code can rely on it. The
    // returned index is the entry's place in its own list.
    if (desc.image.empty()) desc.image = desc.slot;
    list.push_back(std::move(desc));
    return list.size() - 1;
}
} // namespace

CharacterSpec& CharacterSpec::part(PartSpec desc)
{
    // slotOrder pairs a mesh flag with an index into parts or meshes, which keeps one draw order
    // across two lists. Those lists may only grow at the end, or the stored indexes would point to
    // other entries.
    slotOrder.emplace_back(false, addSlot(parts, std::move(desc)));
    return *this;
}

CharacterSpec& CharacterSpec::mesh(MeshSpec desc)
{
    slotOrder.emplace_back(true, addSlot(meshes, std::move(desc)));
    return *this;
}

// Adds a further picture for an existing slot and so leaves slotOrder alone. The slot's name is
// checked later, in skinJson().
CharacterSpec& CharacterSpec::alternative(PartSpec desc)
{
    addSlot(alternatives, std::move(desc));
    return *this;
}

CharacterSpec& CharacterSpec::defineEvent(EventSpec desc)
{
    events.push_back(std::move(desc));
    return *this;
}

// Appends a new animation without looking for one of the same name. Its position decides where it
// stands in the exported list.
AnimationSpec& CharacterSpec::animation(const std::string& animationName)
{
    animations.emplace_back(animationName);
    return animations.back();
}

// Lists slot pictures in draw order, then the alternatives. A name counts once and its first use
// fixes size, colour and shape; a later part with the same image still places that picture at its
// own size. Mesh pictures go in as plain upright boxes without a margin.
std::vector<CharacterSpec::Picture> CharacterSpec::pictures() const
{
    std::vector<Picture> out;
    auto add = [&](const Picture& picture)
    {
        for (const Picture& p : out)
            if (p.name == picture.name) return;
        out.push_back(picture);
    };
    for (const auto& [isMesh, index] : slotOrder)
    {
        if (isMesh)
        {
            const MeshSpec& m = meshes[index];
            add({m.image, m.width, m.height, m.color, 0, false, Shape::Box});
        }
        else
        {
            const PartSpec& p = parts[index];
            add({p.image, p.width, p.height, p.color, p.margin, p.rotateInAtlas, p.shape});
        }
    }
    for (const PartSpec& p : alternatives)
        add({p.image, p.width, p.height, p.color, p.margin, p.rotateInAtlas, p.shape});
    return out;
}

AtlasLayout CharacterSpec::layoutAtlas() const
{
    constexpr int kGap = 2;
    AtlasLayout layout;
    layout.pageName = name + ".png";
    std::vector<AtlasPlacement> placed;
    for (const Picture& p : pictures())
    {
        AtlasPlacement r;
        r.name = p.name;
        r.originalWidth = p.width;
        r.originalHeight = p.height;
        // The margin is cut from both sides but at least one pixel stays: 26 x 44 with a margin of
        // 1 is packed as 24 x 42.
        r.width = std::max(1, p.width - 2 * p.margin);
        r.height = std::max(1, p.height - 2 * p.margin);
        r.offsetX = p.margin;
        r.offsetY = p.margin;
        r.rotate = p.rotate;
        placed.push_back(r);
    }
    // Shelf packing, tallest first; a rotated picture takes height x width on the page.
    auto spanX = [](const AtlasPlacement& r) { return r.rotate ? r.height : r.width; };
    auto spanY = [](const AtlasPlacement& r) { return r.rotate ? r.width : r.height; };
    // Indexes are sorted, not the placements, so that placed keeps the order of pictures(), on
    // which pagePixels() relies. Equal heights keep their picture order, so the same description
    // gives the same page.
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return spanY(placed[l]) > spanY(placed[r]); });
    int widest = 0;
    for (const auto& r : placed)
        widest = std::max(widest, spanX(r));
    // The widest picture plus a gap on both sides must fit, so an empty shelf can take any
    // picture: a widest of 300 needs 304 and gives a page of 512.
    layout.pageWidth = std::max(256, nextPowerOfTwo(widest + 2 * kGap));
    int cursorX = kGap, cursorY = kGap, shelfHeight = 0;
    for (size_t i : order)
    {
        AtlasPlacement& r = placed[i];
        // Opens a new shelf below the tallest picture of the current one. With the hero's pictures
        // the first shelf fills up to x = 252; the next, 27 wide, would need 281 of 256, so it
        // moves to (2, 48) under the 44 high cape. That second shelf is 10 high, which needs 60
        // and gives a page height of 64.
        if (cursorX + spanX(r) + kGap > layout.pageWidth)
        {
            cursorX = kGap;
            cursorY += shelfHeight + kGap;
            shelfHeight = 0;
        }
        r.x = cursorX;
        r.y = cursorY;
        cursorX += spanX(r) + kGap;
        shelfHeight = std::max(shelfHeight, spanY(r));
    }
    layout.pageHeight = nextPowerOfTwo(cursorY + shelfHeight + kGap);
    layout.regions = std::move(placed); // in picture order, as the atlas lists them
    return layout;
}

// Writes the layout in the Spine atlas text format, where the blank line at the start opens a
// page. The size is given unrotated even for a turned picture, and the reader swaps it with the
// help of the rotate line.
std::string CharacterSpec::atlasText(const AtlasLayout& layout) const
{
    std::string text = "\n" + layout.pageName + "\n";
    text += "size: " + std::to_string(layout.pageWidth) + "," + std::to_string(layout.pageHeight) + "\n";
    text += "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const AtlasPlacement& r : layout.regions)
    {
        text += r.name + "\n";
        text += std::string("  rotate: ") + (r.rotate ? "true" : "false") + "\n";
        text += "  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) + "\n";
        text += "  size: " + std::to_string(r.width) + ", " + std::to_string(r.height) + "\n";
        text += "  orig: " + std::to_string(r.originalWidth) + ", " + std::to_string(r.originalHeight) + "\n";
        text += "  offset: " + std::to_string(r.offsetX) + ", " + std::to_string(r.offsetY) + "\n";
        text += "  index: -1\n";
    }
    return text;
}

// The layout must come from layoutAtlas() of the same, unchanged description, since picture i is
// painted into region i. The buffer starts fully transparent, which leaves the gaps empty.
std::vector<uint8_t> CharacterSpec::pagePixels(const AtlasLayout& layout) const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(layout.pageWidth * layout.pageHeight) * 4, 0);
    const std::vector<Picture> all = pictures();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const Picture& picture = all[i];
        const AtlasPlacement& r = layout.regions[i];
        // The stripped picture: its shape filled, with a darker rim and a lighter top band, so
        // orientation and edges are visible on screen.
        for (int qy = 0; qy < r.height; ++qy)
            for (int qx = 0; qx < r.width; ++qx)
            {
                // Measures from the pixel's centre. The next step turns the distance into a soft
                // edge: a centre right on the outline is half covered, and from 0.5 inside it is
                // full.
                const float inside = insideDistance(picture.shape, qx + 0.5f, qy + 0.5f, r.width, r.height);
                const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
                if (coverage <= 0) continue;
                const bool rim = inside < 2;
                const bool top = qy < r.height / 4;
                const float shade = rim ? 0.55f : (top ? 1.2f : 1.0f);
                // The brighter band can pass the range of a byte, so it is capped: 232 * 1.2 = 278
                // becomes 255.
                auto channel = [&](uint8_t c) { return static_cast<uint8_t>(std::min(255.0f, c * shade)); };
                // A turned picture is stored a quarter turn counter-clockwise: its top row becomes
                // the left column, read from the bottom up. In an 18 x 20 picture pixel (0, 0)
                // goes to row 17 and pixel (17, 0) to row 0.
                const int px = r.rotate ? r.x + qy : r.x + qx;
                const int py = r.rotate ? r.y + (r.width - 1 - qx) : r.y + qy;
                uint8_t* out = &pixels[static_cast<size_t>(py * layout.pageWidth + px) * 4];
                out[0] = channel(picture.color.r);
                out[1] = channel(picture.color.g);
                out[2] = channel(picture.color.b);
                // Coverage goes into alpha alone and the colour stays at full strength, so the
                // page does not hold premultiplied alpha.
                out[3] = static_cast<uint8_t>(std::lround(picture.color.a * coverage));
            }
    }
    return pixels;
}

// Builds a grid of vertices centred on (x, y) in the first bone's space. With a second bone the
// vertices are weighted between the two, so the picture bends as they move apart.
Json CharacterSpec::meshJson(const MeshSpec& desc) const
{
    const std::vector<Affine> world = setupWorld(bones);
    const size_t first = boneIndex(bones, desc.bone);
    const bool weighted = !desc.secondBone.empty();
    const size_t second = weighted ? boneIndex(bones, desc.secondBone) : first;

    // Grid points, outline first (counter-clockwise from the bottom left), then the inside.
    const int cols = std::max(1, desc.columns), rows = std::max(1, desc.rows);
    std::vector<std::pair<int, int>> points;
    // Each of the four loops stops one short of its last corner, so no corner is listed twice. One
    // column and three rows give eight outline points: (0,0), (1,0), (1,1), (1,2), (1,3), (0,3),
    // (0,2), (0,1). The format needs the outline first, because "hull" is just a count from the
    // start.
    for (int i = 0; i < cols; ++i)
        points.emplace_back(i, 0);
    for (int j = 0; j < rows; ++j)
        points.emplace_back(cols, j);
    for (int i = cols; i > 0; --i)
        points.emplace_back(i, rows);
    for (int j = rows; j > 0; --j)
        points.emplace_back(0, j);
    const size_t hull = points.size();
    for (int j = 1; j < rows; ++j)
        for (int i = 1; i < cols; ++i)
            points.emplace_back(i, j);
    // The outline order is not row by row, so the triangles below look up their corners by grid
    // position.
    std::map<std::pair<int, int>, int> indexOf;
    for (size_t k = 0; k < points.size(); ++k)
        indexOf[points[k]] = static_cast<int>(k);

    Json uvs = Json::array(), vertices = Json::array(), triangles = Json::array();
    for (const auto& [i, j] : points)
    {
        const float s = static_cast<float>(i) / cols;
        const float t = static_cast<float>(j) / rows;
        uvs.push_back(s);
        // Texture coordinates run downwards and the grid upwards, hence the flip.
        uvs.push_back(1.0f - t);
        const float lx = desc.x + (s - 0.5f) * desc.width;
        const float ly = desc.y + (t - 0.5f) * desc.height;
        // The reader tells the two layouts apart by length: as many numbers as in uvs means plain
        // x, y pairs, more means weighted entries.
        if (!weighted)
        {
            vertices.push_back(lx);
            vertices.push_back(ly);
            continue;
        }
        float wx, wy;
        world[first].apply(lx, ly, wx, wy);
        // The weight passes from the first bone to the second along the columns: with two columns
        // the middle vertices get 0.5 each. With one column no vertex is shared between the bones.
        const std::pair<size_t, float> influences[2] = {{first, 1.0f - s}, {second, s}};
        // The count goes ahead of the entries and must match those written below, where a weight
        // of 0 is skipped.
        const int count = (influences[0].second > 0) + (influences[1].second > 0);
        vertices.push_back(count);
        for (const auto& [bone, weight] : influences)
        {
            if (weight <= 0) continue;
            float bx, by;
            // A weighted vertex is stored once per bone, in that bone's own space, so the setup
            // pose puts the entries on the same point.
            world[bone].applyInverse(wx, wy, bx, by);
            vertices.push_back(bone);
            vertices.push_back(bx);
            vertices.push_back(by);
            vertices.push_back(weight);
        }
    }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
        {
            const int bl = indexOf[{i, j}], br = indexOf[{i + 1, j}];
            const int tr = indexOf[{i + 1, j + 1}], tl = indexOf[{i, j + 1}];
            // Splits the cell along the diagonal from bottom left to top right, both halves
            // counter-clockwise.
            for (int v : {bl, br, tr, bl, tr, tl})
                triangles.push_back(v);
        }
    Json mesh = Json::object();
    mesh["type"] = "mesh";
    mesh["uvs"] = uvs;
    mesh["triangles"] = triangles;
    mesh["vertices"] = vertices;
    mesh["hull"] = hull;
    mesh["width"] = desc.width;
    mesh["height"] = desc.height;
    return mesh;
}

Json CharacterSpec::skinJson() const
{
    Json attachments = Json::object();
    for (const auto& [isMesh, index] : slotOrder)
    {
        if (isMesh)
        {
            const MeshSpec& m = meshes[index];
            attachments[m.slot][m.image] = meshJson(m);
            continue;
        }
        const PartSpec& p = parts[index];
        attachments[p.slot][p.image] = regionJson(p);
    }
    for (const PartSpec& p : alternatives)
    {
        // The slots of parts and meshes are entered by now, so a missing one means a misspelt
        // name. Stopping here keeps a picture from being filed under a slot that does not exist.
        if (!attachments.contains(p.slot))
            throw std::invalid_argument("picture '" + p.image + "' is for unknown slot '" + p.slot + "'");
        attachments[p.slot][p.image] = regionJson(p);
    }
    Json skin = Json::object();
    skin["name"] = "default";
    skin["attachments"] = attachments;
    return Json::array({skin});
}

Json CharacterSpec::skeletonJson() const
{
    Json root = Json::object();
    // The hash is simply the character's name, so it does not change when the content does. The
    // version tells the runtime which format to expect.
    root["skeleton"] = {{"hash", name}, {"spine", "3.8.99"}, {"images", "./"}};

    Json boneList = Json::array();
    for (const BoneSpec& b : bones)
    {
        Json bone = Json::object();
        bone["name"] = b.name;
        if (!b.parent.empty()) bone["parent"] = b.parent;
        const std::pair<const char*, float> fields[] = {{"length", b.length}, {"x", b.x},
                                                        {"y", b.y},           {"rotation", b.rotation},
                                                        {"shearX", b.shearX}, {"shearY", b.shearY}};
        for (const auto& [key, value] : fields)
            if (value != 0) bone[key] = value;
        // The scales stay out of the loop above because their default is 1, and a 0 there has to
        // be written.
        if (b.scaleX != 1) bone["scaleX"] = b.scaleX;
        if (b.scaleY != 1) bone["scaleY"] = b.scaleY;
        if (b.transform != "normal") bone["transform"] = b.transform;
        boneList.push_back(bone);
    }
    root["bones"] = boneList;

    Json slotList = Json::array();
    for (const auto& [isMesh, index] : slotOrder)
    {
        Json slot = Json::object();
        if (isMesh)
        {
            const MeshSpec& m = meshes[index];
            slot = {{"name", m.slot}, {"bone", m.bone}, {"attachment", m.image}};
        }
        else
        {
            const PartSpec& p = parts[index];
            slot = {{"name", p.slot}, {"bone", p.bone}};
            if (!p.slotColor.empty()) slot["color"] = p.slotColor;
            // Without this entry the slot starts empty, while its picture is still in the skin for
            // an attachment key to show.
            if (p.visible) slot["attachment"] = p.image;
            if (p.blend != "normal") slot["blend"] = p.blend;
        }
        slotList.push_back(slot);
    }
    root["slots"] = slotList;
    root["skins"] = skinJson();

    if (!events.empty())
    {
        Json eventMap = Json::object();
        for (const EventSpec& e : events)
        {
            Json event = Json::object();
            if (e.intValue != 0) event["int"] = e.intValue;
            if (e.floatValue != 0) event["float"] = e.floatValue;
            if (!e.stringValue.empty()) event["string"] = e.stringValue;
            // An event is entered even when it has no values, because animations refer to it by
            // name.
            eventMap[e.name] = event;
        }
        root["events"] = eventMap;
    }
    Json animationMap = Json::object();
    // The ordered JSON type keeps the order in which names are first added, so the animations can
    // be played by number. A repeated name would overwrite the earlier entry in its place.
    for (const AnimationSpec& a : animations)
        animationMap[a.name] = a.toJson();
    root["animations"] = animationMap;
    return root;
}

// Returns false at the first failure and puts the reason into error, which may be null.
bool CharacterSpec::write(const std::string& folder, std::string* error) const
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        if (error) *error = "cannot create '" + folder + "': " + ec.message();
        return false;
    }
    std::string json, atlas;
    AtlasLayout layout;
    // Unknown bones or slots show up here as exceptions, before any file is touched, so a faulty
    // description leaves the existing output as it was.
    try
    {
        json = skeletonJson().dump(1, '\t') + "\n";
        layout = layoutAtlas();
        atlas = atlasText(layout);
    }
    catch (const std::exception& e)
    {
        if (error) *error = e.what();
        return false;
    }
    const std::vector<uint8_t> pixels = pagePixels(layout);
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    // The chain stops at the first failure, so the skeleton JSON is replaced only after its page
    // and atlas are in place. The files are replaced one by one, not as a set.
    return replaceFile(
               base.string() + ".png",
               [&](const std::string& path)
               {
                   return stbi_write_png(path.c_str(), layout.pageWidth, layout.pageHeight, 4, pixels.data(),
                                         layout.pageWidth * 4) != 0;
               },
               error) &&
           replaceFile(
               base.string() + ".atlas", [&](const std::string& path) { return writeText(path, atlas); },
               error) &&
           replaceFile(
               base.string() + ".json", [&](const std::string& path) { return writeText(path, json); },
               error);
}

} // namespace SkeletonGen
