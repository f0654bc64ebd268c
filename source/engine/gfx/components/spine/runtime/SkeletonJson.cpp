/*
 * Turns skeleton JSON text into a SkeletonData, or into null and an error message.
 * readSkeletonData parses the text and gives the root to a SkeletonReader made for that one call,
 * which fills the data section by section. The free helpers above the reader fetch and check
 * single members and throw ReadError with the place in the file; readSkeletonData catches it.
 * Sections are read in order of dependency (bones, slots, skins, mesh links, events, animations),
 * because later ones look up earlier ones by name or count. Constraints, timeline kinds and
 * attachment types that are not supported are skipped with a warning.
 */
#include "SkeletonJson.hpp"

#include "Animation.hpp"
#include "Attachment.hpp"
#include "AttachmentLoader.hpp"
#include "Event.hpp"
#include "SkeletonData.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace KivSpine
{
namespace
{
// Object keys keep file order: animations are picked by their number in the file.
using Json = nlohmann::ordered_json;

// Marks well-formed JSON with unusable content. Its own type lets readSkeletonData word the
// message differently from that of a parser error.
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Does not return, so callers can use a looked-up pointer right after the check, and byName can
// end without a return value. With an empty `where` the message stands alone, without the colon.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw ReadError(where.empty() ? what : where + ": " + what);
}

// Absent and null members both mean "use the default".
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    // The pointer returned leads into the parsed document, so it must not outlive the root that
    // readSkeletonData holds during the read.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The fallback covers an absent or null member only; a member of the wrong type is an error and
// does not quietly become the default. integer, boolean, text and color follow the same rule.
float number(const Json& object, const char* key, float fallback, const std::string& where)
{
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_number()) fail(where, std::string("'") + key + "' must be a number");
    return value->get<float>();
}

// A number as the file wrote it, short ("1e+30", not thirty-one digits): whole numbers
// read as double to their ten digits, numbers read as float to the digits a float holds.
std::string shown(double v)
{
    // Large enough for the longest result, such as "-1.234567891e+308". Ten digits show
    // 2147483648, one past the int range, in full.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string shown(float v)
{
    // Seven digits keep the noise of the float conversion out: 0.1f shows as 0.1, where ten digits
    // would give 0.1000000015.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return text;
}

// Whether `v` is a whole number in [lowest, highest]. Checked in double, before any cast to
// an integer type: a cast of a value out of the type's range is undefined.
bool wholeInRange(double v, double lowest, double highest)
{
    // NaN fails the first comparison, since it equals nothing, and an infinity fails one of the
    // bounds.
    return v == std::floor(v) && v >= lowest && v <= highest;
}

// A whole number in [lowest, highest].
int integer(const Json& object, const char* key, int fallback, const std::string& where,
            int lowest = std::numeric_limits<int>::min(), int highest = std::numeric_limits<int>::max())
{
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_number()) fail(where, std::string("'") + key + "' must be a whole number");
    // A double holds every 32-bit int exactly, so 3000000000 arrives here unchanged and is refused
    // by the range check below. 2.0 counts as whole and gives 2.
    const double v = value->get<double>();
    // Tested apart from the range so that 2.5 is reported as not whole and not as out of range.
    if (v != std::floor(v)) fail(where, std::string("'") + key + "' must be a whole number");
    if (!wholeInRange(v, lowest, highest))
        fail(where, std::string("'") + key + "' is " + shown(v) + ", out of range (" +
                        std::to_string(lowest) + " to " + std::to_string(highest) + ")");
    return static_cast<int>(v);
}

bool boolean(const Json& object, const char* key, bool fallback, const std::string& where)
{
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) fail(where, std::string("'") + key + "' must be true or false");
    return value->get<bool>();
}

std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where)
{
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_string()) fail(where, std::string("'") + key + "' must be a string");
    return value->get<std::string>();
}

std::string requiredText(const Json& object, const char* key, const std::string& where)
{
    // A null member counts as missing here as well, but an empty string passes. text() then checks
    // the type.
    if (!member(object, key)) fail(where, std::string("'") + key + "' is missing");
    return text(object, key, "", where);
}

Color color(const Json& object, const char* key, const Color& fallback, const std::string& where)
{
    const Json* value = member(object, key);
    if (!value) return fallback;
    // A value that is not a string takes the same path as a string fromHex cannot read, so both
    // end in the one message below.
    const auto parsed = value->is_string() ? Color::fromHex(value->get<std::string>()) : std::nullopt;
    if (!parsed) fail(where, std::string("'") + key + "' must be a colour \"RRGGBBAA\"");
    return *parsed;
}

// Copies the array to floats. An absent member is an error when `required` is set and an empty
// vector otherwise, so optional lists can be looped over without a test.
std::vector<float> numbers(const Json& object, const char* key, const std::string& where, bool required)
{
    std::vector<float> out;
    const Json* value = member(object, key);
    if (!value)
    {
        if (required) fail(where, std::string("'") + key + "' is missing");
        return out;
    }
    if (!value->is_array()) fail(where, std::string("'") + key + "' must be an array of numbers");
    out.reserve(value->size());
    for (const Json& element : *value)
    {
        if (!element.is_number()) fail(where, std::string("'") + key + "' must be an array of numbers");
        out.push_back(element.get<float>());
    }
    return out;
}

// Members of an object, or elements of an array, as required by the file layout.
const Json& requireObject(const Json& value, const std::string& where)
{
    if (!value.is_object()) fail(where, "must be an object");
    return value;
}

// Hands back its argument, like requireObject, so that the check can stand inside a range-for or
// an argument list.
const Json& requireArray(const Json& value, const std::string& where)
{
    if (!value.is_array()) fail(where, "must be an array");
    return value;
}

std::string quoted(const std::string& kind, const std::string& name)
{
    return kind + " '" + name + "'";
}

// Exact, case-sensitive search of a small table; the array size N is deduced from the argument.
// Falling out of the loop means an unknown name, and fail() throws.
template <typename Enum, size_t N>
Enum byName(const std::string& name, const std::pair<const char*, Enum> (&table)[N], const char* kind,
            const std::string& where)
{
    for (const auto& [text, value] : table)
        if (name == text) return value;
    fail(where, std::string("unknown ") + kind + " '" + name + "'");
}

TransformMode transformMode(const std::string& name, const std::string& where)
{
    static const std::pair<const char*, TransformMode> modes[] = {
        {"normal", TransformMode::Normal},
        {"onlyTranslation", TransformMode::OnlyTranslation},
        {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
        {"noScale", TransformMode::NoScale},
        {"noScaleOrReflection", TransformMode::NoScaleOrReflection}};
    return byName(name, modes, "transform mode", where);
}

BlendMode blendMode(const std::string& name, const std::string& where)
{
    static const std::pair<const char*, BlendMode> modes[] = {{"normal", BlendMode::Normal},
                                                              {"additive", BlendMode::Additive},
                                                              {"multiply", BlendMode::Multiply},
                                                              {"screen", BlendMode::Screen}};
    return byName(name, modes, "blend mode", where);
}

// A linked mesh waiting for its parent. It is queued by readMesh and settled by
// resolveLinkedMeshes once the skins are read. `mesh` is borrowed from the skin that owns the
// attachment, and `where` is kept because the place in the file is no longer at hand by then.
struct LinkedMesh
{
    MeshAttachment* mesh;
    std::string skin; // empty: the default skin
    int slotIndex;
    std::string parent;
    bool followParentDeform;
    std::string where;
};

// Holds the state of one read: the data being built, the open mesh links and the latest key time
// of skipped timelines. read() moves the data out at its end, so an instance serves a single
// document. The loader and the warnings list belong to the caller; warnings gathered before a
// failure stay in that list.
class SkeletonReader
{
public:
    SkeletonReader(AttachmentLoader& loader, float scale, std::vector<std::string>& warnings)
        : loader(loader), scale(scale), warnings(warnings)
    {
    }

    std::unique_ptr<SkeletonData> read(const Json& root)
    {
        requireObject(root, "top level");
        // Owned by the reader until the end, so a throw from a later section frees the half-built
        // data with the reader.
        data = std::make_unique<SkeletonData>();
        if (const Json* skeleton = member(root, "skeleton")) readHeader(*skeleton);
        if (const Json* bones = member(root, "bones"))
            for (const Json& bone : requireArray(*bones, "bones"))
                readBone(bone);
        if (const Json* slots = member(root, "slots"))
            for (const Json& slot : requireArray(*slots, "slots"))
                readSlot(slot);
        // Counted per kind and reported once: three entries under "ik" give one warning that
        // starts with "3 ik". An absent or empty list gives none.
        for (const char* kind : {"ik", "transform", "path"})
            if (const Json* constraints = member(root, kind); constraints && !constraints->empty())
                warn(std::to_string(constraints->size()) + " " + kind +
                     " constraint(s) skipped: not supported");
        if (const Json* skins = member(root, "skins")) readSkins(*skins);
        // Must follow the last skin, since a mesh may name a parent in a skin that comes later in
        // the file. It must precede the animations, whose deform keys take their length and setup
        // vertices from the attachments.
        resolveLinkedMeshes();
        if (const Json* events = member(root, "events"))
            for (const auto& [name, event] : requireObject(*events, "events").items())
                readEventData(name, event);
        // Comes last because timelines store property numbers computed from the counts of bones,
        // slots and vertex attachments. With 3 bones, 2 slots and 1 vertex attachment, the colour
        // of slot 1 is 4*3 + 2 + 1 = 15 and the draw order is 4*3 + 3*2 + 1 = 19; a bone or
        // attachment added later would shift these numbers under the timelines already made.
        if (const Json* animations = member(root, "animations"))
            for (const auto& [name, animation] : requireObject(*animations, "animations").items())
                readAnimation(name, animation);
        // A member is not moved from implicitly on return, so the move has to be spelled out.
        return std::move(data);
    }

private:
    void warn(const std::string& message) { warnings.push_back(message); }

    // Name to index, or an error at `where`. The index equals the position in data->bones, because
    // readBone numbers a bone by the current size just before appending it, so callers index the
    // vector with it directly. slotIndex does the same for slots.
    int boneIndex(const std::string& name, const std::string& where)
    {
        const BoneData* bone = data->findBone(name);
        if (!bone) fail(where, "bone '" + name + "' not found");
        return bone->getIndex();
    }

    int slotIndex(const std::string& name, const std::string& where)
    {
        const SlotData* slot = data->findSlot(name);
        if (!slot) fail(where, "slot '" + name + "' not found");
        return slot->getIndex();
    }

    void readHeader(const Json& skeleton)
    {
        const std::string where = "skeleton";
        requireObject(skeleton, where);
        data->hash = text(skeleton, "hash", "", where);
        data->version = text(skeleton, "spine", "", where);
        // rfind with position 0 is a starts-with test. "3.8.99" passes silently, "3.7.94" passes
        // with a warning, "4.0" is refused, and a file that gives no version is accepted as it is.
        if (!data->version.empty() && data->version.rfind("3.8", 0) != 0)
        {
            if (data->version.rfind("3.", 0) != 0)
                fail(where, "version " + data->version + " is not supported (3.8 files are)");
            warn("file version " + data->version + " read as 3.8");
        }
        data->x = number(skeleton, "x", 0, where);
        data->y = number(skeleton, "y", 0, where);
        data->width = number(skeleton, "width", 0, where);
        data->height = number(skeleton, "height", 0, where);
        data->fps = number(skeleton, "fps", 30, where);
        data->imagesPath = text(skeleton, "images", "", where);
        data->audioPath = text(skeleton, "audio", "", where);
    }

    void readBone(const Json& map)
    {
        // Errors name the bone by its number until its name is known, and by the name from then
        // on.
        std::string where = "bone " + std::to_string(data->bones.size());
        requireObject(map, where);
        const std::string name = requiredText(map, "name", where);
        where = quoted("bone", name);
        // Children, slots, skins and timelines refer to bones by name and findBone returns the
        // first match, so a second bone of the same name could never be reached.
        if (data->findBone(name)) fail(where, "defined twice");
        BoneData* parent = nullptr;
        if (member(map, "parent"))
        {
            const std::string parentName = text(map, "parent", "", where);
            // Finds only bones already read, so a parent's index is lower than its child's and
            // neither a cycle nor a bone that is its own parent can arise. Together with the check
            // below this leaves one root, at index 0.
            parent = data->findBone(parentName);
            if (!parent)
                fail(where, "parent '" + parentName + "' not found (parents come before their children)");
        }
        else if (!data->bones.empty())
            fail(where, "only the first bone may have no parent");
        auto bone = std::make_unique<BoneData>(static_cast<int>(data->bones.size()), name, parent);
        // The reader's scale applies to lengths and positions. Angles, scale factors and shear do
        // not depend on the size of the skeleton and are taken as written.
        bone->length = number(map, "length", 0, where) * scale;
        bone->x = number(map, "x", 0, where) * scale;
        bone->y = number(map, "y", 0, where) * scale;
        bone->rotation = number(map, "rotation", 0, where);
        bone->scaleX = number(map, "scaleX", 1, where);
        bone->scaleY = number(map, "scaleY", 1, where);
        bone->shearX = number(map, "shearX", 0, where);
        bone->shearY = number(map, "shearY", 0, where);
        bone->transformMode = transformMode(text(map, "transform", "normal", where), where);
        bone->skinRequired = boolean(map, "skin", false, where);
        // The fallback is the value the BoneData already has, so the default colour is kept in one
        // place, the class. Slots and attachments are read the same way.
        bone->color = color(map, "color", bone->color, where);
        data->bones.push_back(std::move(bone));
    }

    void readSlot(const Json& map)
    {
        std::string where = "slot " + std::to_string(data->slots.size());
        requireObject(map, where);
        const std::string name = requiredText(map, "name", where);
        where = quoted("slot", name);
        if (data->findSlot(name)) fail(where, "defined twice");
        // Bones are complete by now, so the lookup either finds the bone or fails. The SlotData
        // keeps a pointer to it, which stays valid as the vector holds unique_ptrs to the bones.
        BoneData& bone =
            *data->bones[static_cast<size_t>(boneIndex(requiredText(map, "bone", where), where))];
        auto slot = std::make_unique<SlotData>(static_cast<int>(data->slots.size()), name, bone);
        slot->color = color(map, "color", slot->color, where);
        // The presence of the member switches the dark colour on, whatever its value, so even
        // black counts as one.
        if (member(map, "dark"))
        {
            slot->darkColor = color(map, "dark", slot->darkColor, where);
            // Overrides an alpha given in the file: only red, green and blue of the dark colour
            // are used, as in the keys of twoColor timelines.
            slot->darkColor.a = 1.0f;
            slot->hasDark = true;
        }
        // Taken as written and not checked against an attachment, because the skins have not been
        // read yet.
        slot->attachmentName = text(map, "attachment", "", where);
        slot->blendMode = blendMode(text(map, "blend", "normal", where), where);
        data->slots.push_back(std::move(slot));
    }

    // ---- Skins and attachments ----

    void readSkins(const Json& skins)
    {
        // In this layout a skin is an object with a name, optional bones and optional attachments.
        // In the other one the skin's name is the key and its value is the attachments directly,
        // so readSkin gets an empty object in place of the map and finds no bones in it.
        if (skins.is_array())
        {
            for (const Json& skin : skins)
            {
                const std::string where = "skin " + std::to_string(data->skins.size());
                requireObject(skin, where);
                readSkin(requiredText(skin, "name", where), skin, member(skin, "attachments"));
            }
            return;
        }
        // Older layout: skin name -> slot name -> attachments.
        for (const auto& [name, slots] : requireObject(skins, "skins").items())
            readSkin(name, Json::object(), &slots);
    }

    // Fills a skin completely before adding it to the data. `attachments` may be null, which gives
    // a skin without entries that can still be found by name.
    void readSkin(const std::string& name, const Json& map, const Json* attachments)
    {
        const std::string where = quoted("skin", name);
        if (data->findSkin(name)) fail(where, "defined twice");
        auto skin = std::make_unique<Skin>(name);
        if (const Json* bones = member(map, "bones"))
            for (const Json& bone : requireArray(*bones, where + " bones"))
            {
                if (!bone.is_string()) fail(where, "bone names must be strings");
                // A plain pointer into data->bones, which keeps the ownership.
                skin->bones.push_back(
                    data->bones[static_cast<size_t>(boneIndex(bone.get<std::string>(), where))].get());
            }
        if (attachments)
            for (const auto& [slotName, entries] :
                 requireObject(*attachments, where + " attachments").items())
            {
                // Slots are fixed at this point, so a skin that names an unknown slot is an error
                // and does not create one.
                const int slot = slotIndex(slotName, where);
                for (const auto& [placeholder, attachment] :
                     requireObject(entries, where + ", slot '" + slotName + "'").items())
                    readAttachment(*skin, slot, placeholder, attachment,
                                   where + ", slot '" + slotName + "', attachment '" + placeholder + "'");
            }
        // The raw pointer survives the move in the next line, because moving a unique_ptr leaves
        // the object where it is. A file without a skin of this name leaves defaultSkin null.
        if (name == "default") data->defaultSkin = skin.get();
        data->skins.push_back(std::move(skin));
    }

    // Passes the loader's product through, or fails when it is null, so the code after it can use
    // the attachment without a test. The loader's own error text is preferred when it has one.
    template <typename T> std::unique_ptr<T> made(std::unique_ptr<T> attachment, const std::string& where)
    {
        if (!attachment)
            fail(where, loader.getError().empty() ? "the attachment loader made nothing" : loader.getError());
        return attachment;
    }

    // Ids run 0, 1, 2 and so on across all skins, and the counter doubles as their total.
    // deformProperty builds on them, so meshes, linked meshes, boxes, clips and paths draw from
    // this one counter; regions and points take no id.
    int nextVertexId() { return data->vertexAttachmentCount++; }

    void readAttachment(Skin& skin, int slot, const std::string& placeholder, const Json& map,
                        const std::string& where)
    {
        requireObject(map, where);
        // Defaults cascade: without "name" the placeholder is used, and regions and meshes without
        // "path" use the name. An entry "head" with neither member is loaded from the path "head".
        const std::string name = text(map, "name", placeholder, where);
        const std::string type = text(map, "type", "region", where);
        std::unique_ptr<Attachment> attachment;
        if (type == "region")
            attachment = readRegion(skin, name, map, where);
        else if (type == "mesh" || type == "linkedmesh")
            attachment = readMesh(skin, slot, name, map, type == "linkedmesh", where);
        else if (type == "boundingbox")
        {
            auto box = made(loader.newBoundingBoxAttachment(skin, name, nextVertexId()), where);
            // The length counts floats, two per vertex, so "vertexCount": 4 expects 8. An absent
            // count means 0.
            readVertices(map, *box, static_cast<size_t>(vertexCount(map, where)) * 2, where);
            box->color = color(map, "color", box->color, where);
            attachment = std::move(box);
        }
        else if (type == "clipping")
        {
            auto clip = made(loader.newClippingAttachment(skin, name, nextVertexId()), where);
            readVertices(map, *clip, static_cast<size_t>(vertexCount(map, where)) * 2, where);
            // Optional: without it endSlot keeps the value it was made with. The slots are already
            // read, so the end slot may come later in the slot list than the slot of the clip.
            if (member(map, "end"))
                clip->endSlot =
                    data->slots[static_cast<size_t>(slotIndex(text(map, "end", "", where), where))].get();
            clip->color = color(map, "color", clip->color, where);
            attachment = std::move(clip);
        }
        else if (type == "path")
        {
            auto path = made(loader.newPathAttachment(skin, name, nextVertexId()), where);
            readVertices(map, *path, static_cast<size_t>(vertexCount(map, where)) * 2, where);
            path->closed = boolean(map, "closed", false, where);
            path->constantSpeed = boolean(map, "constantSpeed", true, where);
            // Lengths are distances in the same units as the vertices, so they take the same
            // scale.
            for (float length : numbers(map, "lengths", where, false))
                path->lengths.push_back(length * scale);
            path->color = color(map, "color", path->color, where);
            attachment = std::move(path);
        }
        else if (type == "point")
        {
            auto point = made(loader.newPointAttachment(skin, name), where);
            point->x = number(map, "x", 0, where) * scale;
            point->y = number(map, "y", 0, where) * scale;
            point->rotation = number(map, "rotation", 0, where);
            point->color = color(map, "color", point->color, where);
            attachment = std::move(point);
        }
        else
        {
            // Leaves before setAttachment, so nothing is stored under this placeholder and a later
            // lookup in the skin gives null.
            warn(where + ": attachment type '" + type + "' skipped: not supported");
            return;
        }
        // Stored under the placeholder and not under the attachment's own name, since skins are
        // searched by placeholder. The same placeholder can thus lead to different attachments in
        // different skins.
        skin.setAttachment(slot, placeholder, std::move(attachment));
    }

    int vertexCount(const Json& map, const std::string& where)
    {
        // The lower bound 0 matters: callers cast the result to size_t, where a negative count
        // would turn into a huge one.
        return integer(map, "vertexCount", 0, where, 0);
    }

    std::unique_ptr<Attachment> readRegion(Skin& skin, const std::string& name, const Json& map,
                                           const std::string& where)
    {
        const std::string path = text(map, "path", name, where);
        auto region = made(loader.newRegionAttachment(skin, name, path), where);
        region->path = path;
        region->x = number(map, "x", 0, where) * scale;
        region->y = number(map, "y", 0, where) * scale;
        region->scaleX = number(map, "scaleX", 1, where);
        region->scaleY = number(map, "scaleY", 1, where);
        region->rotation = number(map, "rotation", 0, where);
        // The default of 32 is in file units and is scaled like a given size: with a scale of 0.5
        // it becomes 16.
        region->width = number(map, "width", 32, where) * scale;
        region->height = number(map, "height", 32, where) * scale;
        region->color = color(map, "color", region->color, where);
        // Called last, after the position, size, scale and rotation are set.
        region->updateOffset();
        return region;
    }

    // Reads a mesh with its own geometry, or, when `linked`, just its image path, colour, size and
    // a link to a parent. A linked mesh has its own vertex id like any other.
    std::unique_ptr<Attachment> readMesh(Skin& skin, int slot, const std::string& name, const Json& map,
                                         bool linked, const std::string& where)
    {
        const std::string path = text(map, "path", name, where);
        auto mesh = made(loader.newMeshAttachment(skin, name, path, nextVertexId()), where);
        mesh->path = path;
        mesh->color = color(map, "color", mesh->color, where);
        mesh->width = number(map, "width", 0, where) * scale;
        mesh->height = number(map, "height", 0, where) * scale;
        if (linked)
        {
            // The parent may not exist yet, so the link is queued with the slot it must be found
            // in. The raw mesh pointer stays valid when ownership passes to the skin. The function
            // returns before the geometry is read, so "uvs", "triangles" and "vertices" are not
            // looked at in a linked mesh.
            linkedMeshes.push_back({mesh.get(), text(map, "skin", "", where), slot,
                                    requiredText(map, "parent", where), boolean(map, "deform", true, where),
                                    where});
            return mesh;
        }
        std::vector<float> uvs = numbers(map, "uvs", where, true);
        // One u and one v per vertex: the number of vertices comes from this array, not from a
        // separate count.
        if (uvs.size() % 2 != 0) fail(where, "'uvs' must hold pairs");
        const size_t vertices = uvs.size() / 2;
        // Triangle indices are stored as uint16_t, so the vertex count must stay within what that
        // type can number.
        if (vertices > 65535) fail(where, "too many vertices");
        // Must run before the uvs are moved into the mesh further down, since it takes its
        // expected length from them.
        readVertices(map, *mesh, uvs.size(), where);
        // Signed arithmetic in double on purpose: a mesh with no vertices gives -1, so the range
        // check refuses every index, where an unsigned 0 - 1 would wrap to a huge bound.
        const double lastVertex = static_cast<double>(vertices) - 1;
        for (float index : numbers(map, "triangles", where, true))
        {
            // Checked before the cast, which would otherwise cut 70000 down to a different vertex.
            // Index values this small are exact in a float.
            if (!wholeInRange(index, 0, lastVertex))
                fail(where, "triangle index " + shown(index) + " is not a vertex");
            mesh->triangles.push_back(static_cast<uint16_t>(index));
        }
        if (mesh->triangles.size() % 3 != 0) fail(where, "'triangles' must hold three indices per triangle");
        mesh->regionUVs = std::move(uvs);
        // Called after regionUVs has been replaced by the uvs read above.
        mesh->updateUVs();
        // The outline's vertices come first: at most every vertex.
        mesh->hullLength = integer(map, "hull", 0, where, 0, static_cast<int>(vertices)) * 2;
        // Editor edges, as offsets of the vertices' x (twice the vertex number).
        const double lastOffset = 2 * lastVertex;
        for (float edge : numbers(map, "edges", where, false))
        {
            // For 4 vertices the last x lies at offset 2 * 3 = 6, so 7 is refused.
            if (!wholeInRange(edge, 0, lastOffset))
                fail(where, "edge " + shown(edge) + " is not a vertex (0 to " + shown(lastOffset) + ")");
            mesh->edges.push_back(static_cast<int>(edge));
        }
        return mesh;
    }

    // `length` floats of world vertices: plain x, y pairs when the array has exactly
    // that many numbers, else per vertex a bone count and that many (bone, x, y, weight).
    void readVertices(const Json& map, VertexAttachment& attachment, size_t length, const std::string& where)
    {
        const std::vector<float> values = numbers(map, "vertices", where, true);
        // Counts world floats, two per vertex, whichever layout the array has. For weighted
        // vertices it therefore differs from the size of `vertices`, which holds three floats per
        // influence.
        attachment.worldVerticesLength = length;
        if (values.size() == length)
        {
            attachment.vertices.reserve(values.size());
            for (float v : values)
                attachment.vertices.push_back(v * scale);
            return;
        }
        size_t decoded = 0;
        const double lastBone = static_cast<double>(data->bones.size()) - 1;
        // Splits the numbers in two. With scale 1, the vertex "2, 0, 10, 20, 0.5, 3, 5, 6, 0.5"
        // appends 2, 0, 3 to `bones` (the count, then the bone numbers) and 10, 20, 0.5, 5, 6, 0.5
        // to `vertices`. Positions are scaled, weights are not. `decoded` counts vertices while
        // `i` walks the numbers.
        for (size_t i = 0; i < values.size(); ++decoded)
        {
            // The bone count is checked against the numbers left before it becomes an
            // integer: counting past them (or multiplying a huge count by 4) would wrap.
            const float count = values[i++];
            // Whole influences that still fit, counted after the bone count itself has been
            // consumed. In a list of 9 numbers the first vertex has room for 8 / 4 = 2, so a count
            // of 3 is refused and the loop below cannot run past the end.
            const size_t room = (values.size() - i) / 4;
            if (!wholeInRange(count, 0,
                              static_cast<double>(std::min<size_t>(room, std::numeric_limits<int>::max()))))
                fail(where, "weighted vertex " + std::to_string(decoded) + " is malformed: bone count " +
                                shown(count) + " with " + std::to_string(room) + " influences left");
            const int influences = static_cast<int>(count);
            attachment.bones.push_back(influences);
            for (int k = 0; k < influences; ++k, i += 4)
            {
                const float bone = values[i];
                // With no bones in the file lastBone is -1, so every influence is refused.
                if (!wholeInRange(bone, 0, lastBone))
                    fail(where, "weighted vertex " + std::to_string(decoded) + " names no bone");
                attachment.bones.push_back(static_cast<int>(bone));
                attachment.vertices.push_back(values[i + 1] * scale);
                attachment.vertices.push_back(values[i + 2] * scale);
                attachment.vertices.push_back(values[i + 3]);
            }
        }
        // The count is known only after decoding. It must match because the mesh's uvs, or the
        // "vertexCount" member, describe the same vertices.
        if (decoded * 2 != length)
            fail(where, "'vertices' describe " + std::to_string(decoded) + " vertices, expected " +
                            std::to_string(length / 2));
    }

    // Looks up the parent in the same slot of the named skin and connects the two meshes. Runs
    // once per document, between the skins and the events.
    void resolveLinkedMeshes()
    {
        for (const LinkedMesh& link : linkedMeshes)
        {
            const Skin* skin = link.skin.empty() ? data->getDefaultSkin() : data->findSkin(link.skin);
            if (!skin)
                fail(link.where,
                     "skin '" + (link.skin.empty() ? std::string("default") : link.skin) + "' not found");
            Attachment* parent = skin->getAttachment(link.slotIndex, link.parent);
            // Tests the type before the cast below: the placeholder may belong to a region or
            // another kind of attachment, and a static_cast would not notice.
            if (!parent || parent->getType() != AttachmentType::Mesh)
                fail(link.where, "parent mesh '" + link.parent + "' not found");
            auto* parentMesh = static_cast<MeshAttachment*>(parent);
            // Links are one level deep. Without this rule the result would depend on the order of
            // the queue, since the parent might not have been linked itself yet.
            if (parentMesh->getParentMesh())
                fail(link.where, "parent mesh '" + link.parent + "' is itself a linked mesh");
            // Last step, when the parent is known to be a mesh read with its own geometry.
            // followParentDeform is the "deform" member, true when the file leaves it out.
            link.mesh->linkTo(*parentMesh, link.followParentDeform);
        }
        linkedMeshes.clear();
    }

    void readEventData(const std::string& name, const Json& map)
    {
        const std::string where = quoted("event", name);
        requireObject(map, where);
        auto event = std::make_unique<EventData>(name);
        // These values are defaults: readEventTimeline falls back to them for members that a key
        // leaves out.
        event->intValue = integer(map, "int", 0, where);
        event->floatValue = number(map, "float", 0, where);
        event->stringValue = text(map, "string", "", where);
        event->audioPath = text(map, "audio", "", where);
        // Volume and balance are read only for an event with sound; otherwise they keep the 1 and
        // 0 set in EventData, even if the file gives them.
        if (!event->audioPath.empty())
        {
            event->volume = number(map, "volume", 1, where);
            event->balance = number(map, "balance", 0, where);
        }
        data->events.push_back(std::move(event));
    }

    // ---- Animations ----

    // The keys of one timeline, in time order.
    const Json& keys(const Json& value, const std::string& where)
    {
        requireArray(value, where);
        // Below zero, so that a first key at time 0 passes the comparison.
        float previous = -1.0f;
        for (const Json& key : value)
        {
            requireObject(key, where + " key");
            const float time = number(key, "time", 0, where);
            if (time < previous) fail(where, "keys are not in time order");
            previous = time;
        }
        return value;
    }

    // Sets how the values run from key `index` to the next. "curve" is either a word, or the first
    // of four Bezier numbers with the others in "c2", "c3" and "c4" (0, 1 and 1 when absent), or
    // an array of the four. So "curve": 0.25, "c3": 0.75 gives 0.25, 0, 0.75, 1.
    void readCurve(const Json& key, Timeline& timeline, size_t index, const std::string& where)
    {
        if (index + 1 >= timeline.getKeyCount()) return; // the last key's curve leads nowhere
        const Json* curve = member(key, "curve");
        // No curve means the same as the word "linear": the curve set is left as the timeline
        // created it.
        if (!curve) return;
        CurveSet& curves = timeline.getCurves();
        if (curve->is_string())
        {
            const std::string kind = curve->get<std::string>();
            if (kind == "stepped")
                curves.setStepped(index);
            else if (kind != "linear")
                fail(where, "unknown curve '" + kind + "'");
        }
        else if (curve->is_number())
            curves.setBezier(index, curve->get<float>(), number(key, "c2", 0, where),
                             number(key, "c3", 1, where), number(key, "c4", 1, where));
        else if (curve->is_array() && curve->size() == 4 &&
                 std::all_of(curve->begin(), curve->end(), [](const Json& c) { return c.is_number(); }))
            curves.setBezier(index, (*curve)[0].get<float>(), (*curve)[1].get<float>(),
                             (*curve)[2].get<float>(), (*curve)[3].get<float>());
        else
            fail(where, "'curve' must be \"stepped\" or a number");
    }

    // Reads a curve timeline whose keys give `channels` numbers each.
    template <typename ReadValues>
    void readCurveKeys(CurveTimeline& timeline, const Json& list, const std::string& where,
                       ReadValues readValues)
    {
        // Room for the largest kind, two-colour keys with four light and three dark numbers.
        // `readValues` has to write the channels its timeline uses, as the array is not cleared
        // between keys.
        float values[7];
        size_t index = 0;
        for (const Json& key : list)
        {
            readValues(key, values);
            timeline.setKey(index, number(key, "time", 0, where), values);
            readCurve(key, timeline, index, where);
            ++index;
        }
    }

    // A bone or slot timeline of a kind the runtime does not animate: its keys are in time
    // order (checked by keys()), so the last one tells how long it runs.
    void skipTimeline(const Json& list, const std::string& where)
    {
        warn(where + ": timeline kind skipped: not supported");
        // back() needs a non-empty list; the two callers return to their loop on an empty one
        // before they get here.
        skippedLastKey = std::max(skippedLastKey, number(list.back(), "time", 0, where));
    }

    // Latest key time of a constraint section: constraint name -> keys, or, for path
    // constraints, constraint name -> timeline kind -> keys. Deeper levels are not looked at.
    float constraintLastKey(const Json& value, const std::string& where, int depth)
    {
        float last = 0;
        if (value.is_array())
        {
            for (const Json& key : value)
                if (key.is_object()) last = std::max(last, number(key, "time", 0, where));
        }
        else if (value.is_object() && depth < 2)
            for (const auto& [name, inner] : value.items())
                last = std::max(last, constraintLastKey(inner, where, depth + 1));
        // Stays 0 when no key was found, which leaves the caller's maximum unchanged.
        return last;
    }

    // Appends one timeline per supported kind to `out`. The key lists are checked for order first,
    // also those of kinds that are then skipped, because skipTimeline relies on the last key being
    // the latest.
    void readBoneTimelines(const std::string& boneName, const Json& map,
                           std::vector<std::unique_ptr<Timeline>>& out, const std::string& animationWhere)
    {
        const int bone = boneIndex(boneName, animationWhere);
        for (const auto& [kind, value] :
             requireObject(map, animationWhere + ", bone '" + boneName + "'").items())
        {
            const std::string where = animationWhere + ", bone '" + boneName + "', " + kind;
            const Json& list = keys(value, where);
            // A list without keys has nothing to apply, so it neither becomes a timeline nor
            // causes a warning.
            if (list.empty()) continue;
            if (kind == "rotate")
            {
                auto timeline =
                    std::make_unique<RotateTimeline>(bone, data->rotateProperty(bone), list.size());
                readCurveKeys(*timeline, list, where,
                              [&](const Json& key, float* v) { v[0] = number(key, "angle", 0, where); });
                out.push_back(std::move(timeline));
            }
            else if (kind == "translate" || kind == "shear")
            {
                const bool shear = kind == "shear";
                // Translation is a distance and follows the reader's scale, like the bone's setup
                // position. Shear does not, so it gets a factor of 1. Absent values are 0 for
                // both.
                const float factor = shear ? 1.0f : scale;
                auto timeline = std::make_unique<BoneOffsetTimeline>(
                    shear ? TimelineType::Shear : TimelineType::Translate, bone,
                    shear ? data->shearProperty(bone) : data->translateProperty(bone), list.size());
                readCurveKeys(*timeline, list, where,
                              [&](const Json& key, float* v)
                              {
                                  v[0] = number(key, "x", 0, where) * factor;
                                  v[1] = number(key, "y", 0, where) * factor;
                              });
                out.push_back(std::move(timeline));
            }
            else if (kind == "scale")
            {
                auto timeline = std::make_unique<ScaleTimeline>(bone, data->scaleProperty(bone), list.size());
                readCurveKeys(*timeline, list, where,
                              [&](const Json& key, float* v)
                              {
                                  // A missing factor means 1, not 0, which would collapse the
                                  // bone.
                                  v[0] = number(key, "x", 1, where);
                                  v[1] = number(key, "y", 1, where);
                              });
                out.push_back(std::move(timeline));
            }
            else
                skipTimeline(list, where);
        }
    }

    // Counterpart of readBoneTimelines for slots, with the same checks. Attachment keys have no
    // curve, as a name cannot be interpolated, so they are set directly without readCurveKeys.
    void readSlotTimelines(const std::string& slotName, const Json& map,
                           std::vector<std::unique_ptr<Timeline>>& out, const std::string& animationWhere)
    {
        const int slot = slotIndex(slotName, animationWhere);
        for (const auto& [kind, value] :
             requireObject(map, animationWhere + ", slot '" + slotName + "'").items())
        {
            const std::string where = animationWhere + ", slot '" + slotName + "', " + kind;
            const Json& list = keys(value, where);
            if (list.empty()) continue;
            if (kind == "attachment")
            {
                auto timeline =
                    std::make_unique<AttachmentTimeline>(slot, data->attachmentProperty(slot), list.size());
                size_t index = 0;
                // A key without a name, or with a null one, stores an empty name.
                for (const Json& key : list)
                    timeline->setKey(index++, number(key, "time", 0, where), text(key, "name", "", where));
                out.push_back(std::move(timeline));
            }
            else if (kind == "color")
            {
                auto timeline =
                    std::make_unique<ColorTimeline>(false, slot, data->colorProperty(slot), list.size());
                readCurveKeys(*timeline, list, where,
                              [&](const Json& key, float* v)
                              {
                                  const Color c = color(key, "color", Color(), where);
                                  v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                              });
                out.push_back(std::move(timeline));
            }
            else if (kind == "twoColor")
            {
                // The flag selects the seven-channel form. It has a property number of its own,
                // apart from that of the plain colour timeline of the same slot.
                auto timeline =
                    std::make_unique<ColorTimeline>(true, slot, data->twoColorProperty(slot), list.size());
                readCurveKeys(*timeline, list, where,
                              [&](const Json& key, float* v)
                              {
                                  const Color light = color(key, "light", Color(), where);
                                  const Color dark = color(key, "dark", Color(0, 0, 0, 1), where);
                                  v[0] = light.r, v[1] = light.g, v[2] = light.b, v[3] = light.a;
                                  // The dark alpha is left out: the slot's dark colour has a fixed
                                  // alpha of 1.
                                  v[4] = dark.r, v[5] = dark.g, v[6] = dark.b;
                              });
                out.push_back(std::move(timeline));
            }
            else
                skipTimeline(list, where);
        }
    }

    // Walks skin, slot, attachment and then keys. Each attachment with keys gets its own timeline,
    // so the same placeholder animated in two skins gives two.
    void readDeformTimelines(const Json& map, std::vector<std::unique_ptr<Timeline>>& out,
                             const std::string& animationWhere)
    {
        for (const auto& [skinName, slots] : requireObject(map, animationWhere + ", deform").items())
        {
            const Skin* skin = data->findSkin(skinName);
            if (!skin) fail(animationWhere, "deform skin '" + skinName + "' not found");
            for (const auto& [slotName, attachments] :
                 requireObject(slots, animationWhere + ", deform").items())
            {
                const int slot = slotIndex(slotName, animationWhere);
                for (const auto& [attachmentName, value] :
                     requireObject(attachments, animationWhere + ", deform").items())
                {
                    const std::string where = animationWhere + ", deform '" + attachmentName + "'";
                    // Asks just the named skin, without falling back to the default skin, because
                    // the file lists deforms under the skin that holds the attachment.
                    Attachment* found = skin->getAttachment(slot, attachmentName);
                    // Regions and points are the two kinds read without vertices or a vertex id.
                    // Refusing them makes the cast below valid.
                    if (!found || found->getType() == AttachmentType::Region ||
                        found->getType() == AttachmentType::Point)
                        fail(where, "no mesh of that name in slot '" + slotName + "'");
                    auto& attachment = *static_cast<VertexAttachment*>(found);
                    const Json& list = keys(value, where);
                    if (list.empty()) continue;
                    // Numbered by the attachment's id and not by the slot, so the deforms of two
                    // meshes in one slot count as separate properties.
                    auto timeline = std::make_unique<DeformTimeline>(
                        slot, attachment, data->deformProperty(attachment.getId()), list.size());
                    size_t index = 0;
                    for (const Json& key : list)
                    {
                        timeline->setKey(index, number(key, "time", 0, where),
                                         deformKey(key, attachment, where));
                        readCurve(key, *timeline, index, where);
                        ++index;
                    }
                    out.push_back(std::move(timeline));
                }
            }
        }
    }

    // A key's full deform: unweighted keys hold offsets from the setup vertices and are
    // stored as absolute positions; weighted keys are offsets per influence.
    std::vector<float> deformKey(const Json& key, const VertexAttachment& attachment,
                                 const std::string& where)
    {
        // Starts at zero, so vertices the key does not mention stay at their setup position. A key
        // without "vertices" is thus the setup shape.
        std::vector<float> deform(attachment.getDeformLength(), 0.0f);
        const std::vector<float> values = numbers(key, "vertices", where, false);
        const int start = integer(key, "offset", 0, where);
        // The sign is tested first, as the cast to size_t would turn a negative start into a huge
        // number. Comparing start plus count keeps the writes below inside the array.
        if (start < 0 || static_cast<size_t>(start) + values.size() > deform.size())
            fail(where, "deform key reaches past the mesh's vertices");
        // For an unweighted mesh with setup vertices 10, 20, 30, 40 and scale 1, "offset": 2 with
        // "vertices": [5, 0] first gives 0, 0, 5, 0. Adding the setup below makes it 10, 20, 35,
        // 40.
        for (size_t i = 0; i < values.size(); ++i)
            deform[static_cast<size_t>(start) + i] = values[i] * scale;
        // The setup vertices were scaled when they were read and the offsets just above, so both
        // are in the same units here.
        if (!attachment.isWeighted())
            for (size_t i = 0; i < deform.size(); ++i)
                deform[i] += attachment.vertices[i];
        return deform;
    }

    void readDrawOrderTimeline(const Json& value, std::vector<std::unique_ptr<Timeline>>& out,
                               const std::string& animationWhere)
    {
        const std::string where = animationWhere + ", drawOrder";
        const Json& list = keys(value, where);
        if (list.empty()) return;
        auto timeline = std::make_unique<DrawOrderTimeline>(data->drawOrderProperty(), list.size());
        size_t index = 0;
        for (const Json& key : list)
            timeline->setKey(index++, number(key, "time", 0, where), drawOrderKey(key, where));
        out.push_back(std::move(timeline));
    }

    // Slots named in "offsets" move by their offset; the others keep their relative order
    // and fill the remaining places.
    std::vector<int> drawOrderKey(const Json& key, const std::string& where)
    {
        const Json* offsets = member(key, "offsets");
        // Without "offsets" an empty list is returned, which is distinct from an empty "offsets"
        // array: that one yields the full order 0, 1, 2 and so on.
        if (!offsets) return {};
        const int count = static_cast<int>(data->slots.size());
        // -1 marks a free place, which works because slot indices start at 0.
        std::vector<int> order(static_cast<size_t>(count), -1);
        std::vector<int> unchanged;
        int next = 0;
        for (const Json& entry : requireArray(*offsets, where + " offsets"))
        {
            const int slot = slotIndex(requiredText(requireObject(entry, where), "slot", where), where);
            // Entries must rise by slot, as `next` only moves forward. This also refuses a slot
            // that is listed twice.
            if (slot < next) fail(where, "offsets are not in slot order");
            while (next < slot)
                unchanged.push_back(next++);
            // Bounded first, so that the sum cannot overflow.
            const int place = slot + integer(entry, "offset", 0, where, -count, count);
            // A place already taken is refused too, as two slots cannot be drawn at the same
            // position.
            if (place < 0 || place >= count || order[static_cast<size_t>(place)] != -1)
                fail(where, "offset of slot '" + data->slots[static_cast<size_t>(slot)]->getName() +
                                "' leads outside the draw order");
            order[static_cast<size_t>(place)] = next++;
        }
        while (next < count)
            unchanged.push_back(next++);
        // Fills the free places from the back with the unlisted slots, last one first, which keeps
        // their order. With 4 slots and slot 0 moved by 2, place 2 holds slot 0 and `unchanged` is
        // 1, 2, 3: place 3 takes slot 3, place 1 slot 2 and place 0 slot 1, giving 1, 2, 0, 3.
        for (int i = count - 1; i >= 0; --i)
            if (order[static_cast<size_t>(i)] == -1)
            {
                // A listed slot takes exactly one place, so as many slots are left over as places;
                // the test guards back() on an empty vector.
                if (unchanged.empty()) fail(where, "inconsistent offsets");
                order[static_cast<size_t>(i)] = unchanged.back();
                unchanged.pop_back();
            }
        return order;
    }

    void readEventTimeline(const Json& value, std::vector<std::unique_ptr<Timeline>>& out,
                           const std::string& animationWhere)
    {
        const std::string where = animationWhere + ", events";
        const Json& list = keys(value, where);
        if (list.empty()) return;
        auto timeline = std::make_unique<EventTimeline>(data->eventProperty(), list.size());
        size_t index = 0;
        for (const Json& key : list)
        {
            const std::string name = requiredText(key, "name", where);
            // Events must be defined in the "events" section, which read() handles before the
            // animations.
            const EventData* eventData = data->findEvent(name);
            if (!eventData) fail(where, "event '" + name + "' is not defined");
            auto event = std::make_unique<Event>(number(key, "time", 0, where), *eventData);
            // A key overrides single values and inherits the rest: with 5 defined for "int" and a
            // key that gives only "float", the key's event keeps the 5.
            event->intValue = integer(key, "int", eventData->intValue, where);
            event->floatValue = number(key, "float", eventData->floatValue, where);
            event->stringValue = text(key, "string", eventData->stringValue, where);
            event->volume = number(key, "volume", eventData->volume, where);
            event->balance = number(key, "balance", eventData->balance, where);
            timeline->setKey(index++, std::move(event));
        }
        out.push_back(std::move(timeline));
    }

    // Gathers the timelines of the known sections, in file order, into one Animation. Sections
    // with other names are passed over without a warning. Both spellings of the deform and draw
    // order sections lead to the same reader.
    void readAnimation(const std::string& name, const Json& map)
    {
        const std::string where = quoted("animation", name);
        requireObject(map, where);
        std::vector<std::unique_ptr<Timeline>> timelines;
        for (const auto& [section, value] : map.items())
        {
            if (value.is_null()) continue;
            if (section == "bones")
                for (const auto& [bone, timelinesOfBone] : requireObject(value, where + ", bones").items())
                    readBoneTimelines(bone, timelinesOfBone, timelines, where);
            else if (section == "slots")
                for (const auto& [slot, timelinesOfSlot] : requireObject(value, where + ", slots").items())
                    readSlotTimelines(slot, timelinesOfSlot, timelines, where);
            else if (section == "deform" || section == "ffd")
                readDeformTimelines(value, timelines, where);
            else if (section == "drawOrder" || section == "draworder")
                readDrawOrderTimeline(value, timelines, where);
            else if (section == "events")
                readEventTimeline(value, timelines, where);
            else if (section == "ik" || section == "transform" || section == "path" || section == "paths")
            {
                warn(where + ": " + section + " constraint timelines skipped: not supported");
                skippedLastKey =
                    std::max(skippedLastKey, constraintLastKey(value, where + ", " + section, 0));
            }
        }
        // The animation lasts until the last key of every timeline in it, also of those
        // not read: it loops and completes where the editor shows its end.
        float duration = skippedLastKey;
        // Reset for the next animation; otherwise a long skipped timeline in one would lengthen
        // those that follow. If skipped keys end at 2.5 and the last key read is at 2.0, this
        // animation lasts 2.5.
        skippedLastKey = 0;
        for (const auto& timeline : timelines)
            duration = std::max(duration, timeline->getLastKeyTime());
        data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    }

    AttachmentLoader& loader;
    float scale;
    std::vector<std::string>& warnings;
    std::unique_ptr<SkeletonData> data;
    std::vector<LinkedMesh> linkedMeshes;
    // Raised by skipTimeline and by the constraint sections, then used up by readAnimation.
    float skippedLastKey = 0; // of the timelines skipped in the animation being read
};
} // namespace

// Borrows the loader: the caller keeps it and must keep it alive for as long as skeletons are
// read. A null pointer is accepted here and reported by readSkeletonData.
SkeletonJson::SkeletonJson(AttachmentLoader* attachmentLoader) : loader(attachmentLoader) {}

// Makes and owns a loader that takes its images from the atlas; `loader` points at it, so the
// reading code does not care which constructor was used.
SkeletonJson::SkeletonJson(Atlas* atlas)
    : ownedLoader(std::make_unique<AtlasAttachmentLoader>(atlas)), loader(ownedLoader.get())
{
}

SkeletonJson::~SkeletonJson() = default;

// Returns the data, or null with the reason in `error`. Both `error` and the warnings describe the
// latest call only, as they are cleared first, so one instance can read several skeletons in turn.
std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json)
{
    error.clear();
    warnings.clear();
    if (!loader)
    {
        error = "Skeleton JSON: no attachment loader";
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data;
    try
    {
        const Json root = Json::parse(json.begin(), json.end());
        // The reader is a temporary that ends with this statement. If it throws, `data` is not
        // assigned and stays null.
        data = SkeletonReader(*loader, scale, warnings).read(root);
    }
    catch (const Json::exception& e)
    {
        error = std::string("Skeleton JSON: not valid JSON: ") + e.what();
    }
    catch (const ReadError& e)
    {
        error = std::string("Skeleton JSON: ") + e.what();
    }
    // Runs after a failed read as well, so the warnings collected up to the error are printed too.
    if (printWarnings)
        for (const std::string& warning : warnings)
            std::printf("Skeleton JSON warning: %s\n", warning.c_str());
    // An empty `error` is the mark of success, so the handlers above must leave a text in it.
    return error.empty() ? std::move(data) : nullptr;
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path)
{
    // Opened in binary mode so that the bytes reach the parser unchanged, without line-end
    // translation on Windows.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        // readSkeletonData is not reached on this path, so the error is set and the warnings of an
        // earlier read are cleared here.
        error = "Skeleton JSON: cannot open '" + path + "'";
        warnings.clear();
        return nullptr;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // An empty file gives an empty string, which the parser refuses, so it ends as a JSON error
    // with the path appended below.
    auto data = readSkeletonData(contents.str());
    if (data)
    {
        // Accepts both kinds of separator, whatever the platform.
        const size_t slash = path.find_last_of("/\\");
        const std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Cuts at the first dot, not the last: "units/hero.v2.json" gives the name "hero". A file
        // name without a dot is kept whole, since substr limits npos to the end.
        data->name = file_name.substr(0, file_name.find('.'));
    }
    else
        error += " (in '" + path + "')";
    return data;
}

} // namespace KivSpine
