#pragma once
// Setup data of a skeleton as read from its file: bones, slots, skins with their
// attachments, event definitions and animations. Shared, read-only, by every Skeleton
// and AnimationState made from it.
#include "Color.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KivSpine
{

class Animation;
class Attachment;

// How a bone takes its parent's transform (translation is always inherited).
enum class TransformMode
{
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

enum class BlendMode
{
    Normal = 0,
    Additive = 1,
    Multiply = 2,
    Screen = 3
};

class BoneData
{
public:
    BoneData(int index, std::string name, BoneData* parent)
        : index(index), name(std::move(name)), parent(parent)
    {
    }

    int getIndex() const { return index; }
    const std::string& getName() const { return name; }
    BoneData* getParent() const { return parent; }

    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
    bool skinRequired = false; // active only while the current skin lists the bone
    Color color{0.61f, 0.61f, 0.61f, 1.0f};

private:
    int index;
    std::string name;
    BoneData* parent;
};

class SlotData
{
public:
    SlotData(int index, std::string name, BoneData& boneData)
        : index(index), name(std::move(name)), boneData(&boneData)
    {
    }

    int getIndex() const { return index; }
    const std::string& getName() const { return name; }
    BoneData& getBoneData() const { return *boneData; }
    BlendMode getBlendMode() const { return blendMode; }
    const Color& getColor() const { return color; }
    const Color& getDarkColor() const { return darkColor; }
    bool hasDarkColor() const { return hasDark; }
    const std::string& getAttachmentName() const { return attachmentName; }

    Color color;
    Color darkColor{0, 0, 0, 1};
    bool hasDark = false;
    std::string attachmentName; // empty: no attachment in the setup pose
    BlendMode blendMode = BlendMode::Normal;

private:
    int index;
    std::string name;
    BoneData* boneData;
};

class EventData
{
public:
    explicit EventData(std::string name) : name(std::move(name)) {}
    const std::string& getName() const { return name; }

    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    std::string audioPath;
    float volume = 1;
    float balance = 0;

private:
    std::string name;
};

// A named set of attachments, looked up by slot and placeholder name.
class Skin
{
public:
    explicit Skin(std::string name);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& getName() const { return name; }

    // Takes ownership; replaces an attachment already stored under the same key.
    void setAttachment(int slotIndex, const std::string& placeholder, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, std::string_view placeholder) const;

    struct Entry
    {
        std::string placeholder;
        std::unique_ptr<Attachment> attachment;
    };
    // Entries of one slot (empty for a slot the skin does not touch).
    const std::vector<Entry>& getAttachments(int slotIndex) const;

    std::vector<BoneData*> bones; // skin-required bones this skin activates

private:
    std::string name;
    std::vector<std::vector<Entry>> slots;
};

class SkeletonData
{
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    BoneData* findBone(std::string_view boneName) const;
    SlotData* findSlot(std::string_view slotName) const;
    Skin* findSkin(std::string_view skinName) const;
    EventData* findEvent(std::string_view eventName) const;
    // First animation with that name, or null.
    Animation* findAnimation(std::string_view animationName) const;
    // Index of the first animation with that name, or -1.
    int findAnimationIndex(std::string_view animationName) const;
    // Animation by number (file order), or null when out of range.
    Animation* getAnimation(size_t index) const;

    const std::string& getName() const { return name; }
    const std::vector<std::unique_ptr<BoneData>>& getBones() const { return bones; }
    const std::vector<std::unique_ptr<SlotData>>& getSlots() const { return slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return skins; }
    Skin* getDefaultSkin() const { return defaultSkin; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return events; }
    // In file order: gameplay picks animations by number.
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return animations; }

    // Dense numbering of what timelines animate, so AnimationState can mark keyed
    // properties in a flat table. Deform properties are numbered by vertex-attachment id.
    int rotateProperty(int bone) const { return bone; }
    int translateProperty(int bone) const { return boneCount() + bone; }
    int scaleProperty(int bone) const { return 2 * boneCount() + bone; }
    int shearProperty(int bone) const { return 3 * boneCount() + bone; }
    int attachmentProperty(int slot) const { return 4 * boneCount() + slot; }
    int colorProperty(int slot) const { return 4 * boneCount() + slotCount() + slot; }
    int twoColorProperty(int slot) const { return 4 * boneCount() + 2 * slotCount() + slot; }
    int deformProperty(int vertexAttachmentId) const
    {
        return 4 * boneCount() + 3 * slotCount() + vertexAttachmentId;
    }
    int drawOrderProperty() const { return deformProperty(vertexAttachmentCount); }
    int eventProperty() const { return drawOrderProperty() + 1; }
    int propertyCount() const { return eventProperty() + 1; }

    std::string name;
    std::string hash;
    std::string version;
    float x = 0, y = 0, width = 0, height = 0;
    float fps = 30;
    std::string imagesPath;
    std::string audioPath;

    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    int vertexAttachmentCount = 0; // ids handed out to vertex attachments

private:
    int boneCount() const { return static_cast<int>(bones.size()); }
    int slotCount() const { return static_cast<int>(slots.size()); }
};

} // namespace KivSpine
