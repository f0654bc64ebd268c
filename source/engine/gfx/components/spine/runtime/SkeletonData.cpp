/*
 * Stores what a skeleton file defines and finds it again by name, number or slot. A Skin keeps a
 * list of entries per slot, indexed by slot number, and owns the attachments in them. SkeletonData
 * owns its parts through unique_ptr, so the raw pointers its lookups return stay valid only while
 * the data lives. The name lookups are linear scans where the first match wins.
 */
#include "SkeletonData.hpp"

#include "Animation.hpp"
#include "Attachment.hpp"

namespace KivSpine
{

Skin::Skin(std::string name) : name(std::move(name)) {}
// Defined here because the header only forward-declares Attachment, and deleting an Entry needs
// the full type.
Skin::~Skin() = default;

void Skin::setAttachment(int slotIndex, const std::string& placeholder,
                         std::unique_ptr<Attachment> attachment)
{
    const size_t slot = static_cast<size_t>(slotIndex);
    // Grows on demand: storing for slot 5 in an empty skin makes six lists, five of them empty.
    if (slot >= slots.size()) slots.resize(slot + 1);
    for (Entry& entry : slots[slot])
        if (entry.placeholder == placeholder)
        {
            entry.attachment = std::move(attachment);
            return;
        }
    slots[slot].push_back({placeholder, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view placeholder) const
{
    const size_t slot = static_cast<size_t>(slotIndex);
    // Slots past the last one stored have no list, so the bound must be tested before indexing.
    if (slotIndex < 0 || slot >= slots.size()) return nullptr;
    for (const Entry& entry : slots[slot])
        if (entry.placeholder == placeholder) return entry.attachment.get();
    return nullptr;
}

const std::vector<Skin::Entry>& Skin::getAttachments(int slotIndex) const
{
    // One shared empty vector, so that a reference can be returned for an unknown slot too.
    static const std::vector<Entry> none;
    const size_t slot = static_cast<size_t>(slotIndex);
    return slotIndex >= 0 && slot < slots.size() ? slots[slot] : none;
}

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace
{
template <typename T> T* findByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name)
{
    for (const auto& item : items)
        if (item->getName() == name) return item.get();
    return nullptr;
}
} // namespace

BoneData* SkeletonData::findBone(std::string_view boneName) const
{
    return findByName(bones, boneName);
}

SlotData* SkeletonData::findSlot(std::string_view slotName) const
{
    return findByName(slots, slotName);
}

Skin* SkeletonData::findSkin(std::string_view skinName) const
{
    return findByName(skins, skinName);
}

EventData* SkeletonData::findEvent(std::string_view eventName) const
{
    return findByName(events, eventName);
}

Animation* SkeletonData::findAnimation(std::string_view animationName) const
{
    return findByName(animations, animationName);
}

int SkeletonData::findAnimationIndex(std::string_view animationName) const
{
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i]->getName() == animationName) return static_cast<int>(i);
    return -1;
}

Animation* SkeletonData::getAnimation(size_t index) const
{
    return index < animations.size() ? animations[index].get() : nullptr;
}

} // namespace KivSpine
