/*
 * Creates a posable instance of a SkeletonData and keeps its bones, slots, draw order and skin
 * consistent. Bones and slots live by value in storage vectors, and the pointer lists used
 * elsewhere refer into them, so those vectors must not grow after construction. The current skin
 * decides both what a placeholder resolves to and which bones are active. After local bone values
 * change, updateWorldTransform has to run before getBounds, which reads the posed bones.
 */
#include "Skeleton.hpp"

#include "Attachment.hpp"
#include "SkeletonData.hpp"

#include <algorithm>
#include <limits>

namespace KivSpine
{

Skeleton::Skeleton(SkeletonData& skeletonData) : data(&skeletonData)
{
    const auto& boneData = data->getBones();
    // Reserved up front because parent and child pointers into the vector are taken while it
    // fills; a reallocation would leave them dangling.
    boneStorage.reserve(boneData.size());
    for (const auto& bd : boneData)
    {
        // Relies on the data listing parents before children: the parent's index must refer to a
        // bone already built.
        Bone* parent = bd->getParent() ? &boneStorage[bd->getParent()->getIndex()] : nullptr;
        boneStorage.emplace_back(*bd, *this, parent);
        if (parent) parent->children.push_back(&boneStorage.back());
    }
    for (Bone& bone : boneStorage)
        bones.push_back(&bone);

    const auto& slotData = data->getSlots();
    slotStorage.reserve(slotData.size());
    for (const auto& sd : slotData)
        slotStorage.emplace_back(*sd, boneStorage[sd->getBoneData().getIndex()]);
    for (Slot& slot : slotStorage)
        slots.push_back(&slot);
    // A separate copy, so reordering what is drawn leaves `slots` in data order, ready to restore
    // the setup order later.
    drawOrder = slots;
    updateActiveBones();
}

void Skeleton::updateWorldTransform()
{
    // One pass is enough because parents precede their children in storage. Inactive bones keep
    // the world transform they last had.
    for (Bone& bone : boneStorage)
        if (bone.active) bone.updateWorldTransform();
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (Bone& bone : boneStorage)
        bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose()
{
    drawOrder = slots;
    for (Slot& slot : slotStorage)
        slot.setToSetupPose();
}

Bone* Skeleton::findBone(std::string_view name) const
{
    for (Bone* bone : bones)
        if (bone->getData().getName() == name) return bone;
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) const
{
    for (Slot* slot : slots)
        if (slot->getData().getName() == name) return slot;
    return nullptr;
}

void Skeleton::setSkin(Skin* newSkin)
{
    // Setting the current skin again is a no-op, so it does not bring back attachments changed in
    // the meantime.
    if (newSkin == skin) return;
    // A null skin leaves the slots showing what they already show; only the lookup and the active
    // bones change.
    if (newSkin)
    {
        for (Slot* slot : slots)
        {
            const int index = slot->getData().getIndex();
            if (skin)
            {
                // Keep what is shown: find the placeholder the old skin used for it.
                for (const auto& entry : skin->getAttachments(index))
                    if (entry.attachment.get() == slot->getAttachment())
                    {
                        // If the old skin filled placeholder "hat" with the attachment shown, the
                        // new skin's "hat" takes its place. When the new skin has none, the slot
                        // keeps the old attachment.
                        if (Attachment* replacement = newSkin->getAttachment(index, entry.placeholder))
                            slot->setAttachment(replacement);
                        break;
                    }
            }
            else if (!slot->getData().attachmentName.empty())
            {
                // With no previous skin there is no placeholder to trace, so the setup
                // attachment's name is used, replacing whatever the slot currently shows.
                if (Attachment* setup = newSkin->getAttachment(index, slot->getData().attachmentName))
                    slot->setAttachment(setup);
            }
        }
    }
    // Assigned only after the loop, which still needs the old skin, and before updateActiveBones,
    // which reads the new one.
    skin = newSkin;
    updateActiveBones();
}

bool Skeleton::setSkin(std::string_view skinName)
{
    Skin* found = data->findSkin(skinName);
    if (!found) return false;
    setSkin(found);
    return true;
}

void Skeleton::updateActiveBones()
{
    // Starting from the data's flags switches off bones that only the previous skin had enabled.
    for (Bone& bone : boneStorage)
        bone.active = !bone.data->skinRequired;
    if (!skin) return;
    for (BoneData* required : skin->bones)
    {
        // A skin bone needs its parents posed too.
        for (Bone* bone = &boneStorage[required->getIndex()]; bone && !bone->active; bone = bone->parent)
            bone->active = true;
    }
}

Attachment* Skeleton::getAttachment(int slotIndex, std::string_view placeholder) const
{
    if (placeholder.empty()) return nullptr;
    // The current skin wins; the default skin fills in only for placeholders it lacks.
    if (skin)
        if (Attachment* found = skin->getAttachment(slotIndex, placeholder)) return found;
    return data->getDefaultSkin() ? data->getDefaultSkin()->getAttachment(slotIndex, placeholder) : nullptr;
}

Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view placeholder) const
{
    const Slot* slot = findSlot(slotName);
    return slot ? getAttachment(slot->getData().getIndex(), placeholder) : nullptr;
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view placeholder)
{
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    // An empty placeholder deliberately clears the slot and counts as success, whereas an unknown
    // one returns false and leaves the slot unchanged.
    if (placeholder.empty())
    {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().getIndex(), placeholder);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

void Skeleton::getBounds(float& outX, float& outY, float& outWidth, float& outHeight,
                         std::vector<float>& scratch) const
{
    // The range starts inverted, so the first vertex replaces both ends and an untouched range can
    // be recognised afterwards.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const Slot* slot : drawOrder)
    {
        const Attachment* attachment = slot->getAttachment();
        // Inactive bones are not updated, so their stale transforms would distort the box.
        if (!attachment || !slot->getBone().isActive()) continue;
        // Stays 0 for attachments other than regions and meshes, so the loop below skips them.
        size_t count = 0;
        if (attachment->getType() == AttachmentType::Region)
        {
            count = 8;
            scratch.resize(count);
            static_cast<const RegionAttachment*>(attachment)
                ->computeWorldVertices(slot->getBone(), scratch.data());
        }
        else if (attachment->getType() == AttachmentType::Mesh)
        {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            count = mesh->getWorldVerticesLength();
            // The caller's buffer is resized for each attachment in turn; reusing it between calls
            // saves allocations.
            scratch.resize(count);
            mesh->computeWorldVertices(*slot, scratch.data());
        }
        for (size_t i = 0; i + 1 < count; i += 2)
        {
            minX = std::min(minX, scratch[i]);
            maxX = std::max(maxX, scratch[i]);
            minY = std::min(minY, scratch[i + 1]);
            maxY = std::max(maxY, scratch[i + 1]);
        }
    }
    // Still inverted means no vertex was visited, so the result is an empty box at the origin.
    if (minX > maxX)
    {
        outX = outY = outWidth = outHeight = 0;
        return;
    }
    outX = minX;
    outY = minY;
    // Vertices spanning x from -2 to 3 and y from 1 to 5 give position (-2, 1), width 5 and height
    // 4.
    outWidth = maxX - minX;
    outHeight = maxY - minY;
}

} // namespace KivSpine
