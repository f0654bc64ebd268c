#pragma once
// A posed instance of SkeletonData: its bones, slots, draw order, skin, colour and place
// in the world. Animations write its local values; updateWorldTransform poses it.
#include "Bone.hpp"
#include "Color.hpp"
#include "Slot.hpp"

#include <string_view>
#include <vector>

namespace KivSpine
{

class Attachment;
class SkeletonData;
class Skin;

class Skeleton
{
public:
    // The data must outlive the skeleton. Starts in the setup pose with no skin (the
    // default skin's attachments show).
    explicit Skeleton(SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // Poses every active bone, parents first.
    void updateWorldTransform();

    void setToSetupPose();
    void setBonesToSetupPose();
    // Setup colours, setup attachments and the setup draw order.
    void setSlotsToSetupPose();

    SkeletonData& getData() const { return *data; }
    const std::vector<Bone*>& getBones() const { return bones; }
    const std::vector<Slot*>& getSlots() const { return slots; }
    // Slots in drawing order, back to front.
    std::vector<Slot*>& getDrawOrder() { return drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder; }
    // By index (as in the skeleton data), for the per-frame paths.
    Bone& boneAt(size_t index) { return boneStorage[index]; }
    const Bone& boneAt(size_t index) const { return boneStorage[index]; }
    Slot& slotAt(size_t index) { return slotStorage[index]; }
    Bone* getRootBone() const { return bones.empty() ? nullptr : bones.front(); }

    Bone* findBone(std::string_view name) const;
    Slot* findSlot(std::string_view name) const;

    // Switches skin. Slots showing an attachment of the old skin take the new skin's
    // attachment of the same placeholder name; without an old skin, each slot takes its
    // setup attachment from the new skin. Null leaves only the default skin.
    void setSkin(Skin* newSkin);
    // By name; false (and no change) when the skeleton data has no such skin.
    bool setSkin(std::string_view skinName);
    Skin* getSkin() const { return skin; }

    // Attachment of a slot by placeholder name: the current skin first, then the default
    // skin; null when neither has it.
    Attachment* getAttachment(int slotIndex, std::string_view placeholder) const;
    Attachment* getAttachment(std::string_view slotName, std::string_view placeholder) const;
    // Shows an attachment (empty name: none) on a slot; false when slot or attachment is unknown.
    bool setAttachment(std::string_view slotName, std::string_view placeholder);

    // Bounding box of the drawn region and mesh attachments in world space; `scratch`
    // holds world vertices between calls. Zero size when nothing is drawn.
    void getBounds(float& outX, float& outY, float& outWidth, float& outHeight,
                   std::vector<float>& scratch) const;

    Color& getColor() { return color; }
    const Color& getColor() const { return color; }
    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setPosition(float px, float py) { x = px, y = py; }
    // Negative scales mirror the skeleton.
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }
    void setScale(float sx, float sy) { scaleX = sx, scaleY = sy; }

    // Skeleton clock, used for attachment times.
    float getTime() const { return time; }
    void setTime(float t) { time = t; }
    void update(float delta) { time += delta; }

private:
    void updateActiveBones();

    SkeletonData* data;
    std::vector<Bone> boneStorage; // contiguous; never resized after construction
    std::vector<Slot> slotStorage;
    std::vector<Bone*> bones;
    std::vector<Slot*> slots;
    std::vector<Slot*> drawOrder;
    Skin* skin = nullptr;
    Color color;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float time = 0;
};

} // namespace KivSpine
