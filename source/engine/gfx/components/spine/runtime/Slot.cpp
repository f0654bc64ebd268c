/*
 * Keeps a slot's colours, attachment, deform and attachment time consistent as its attachment
 * changes or the setup pose is restored. Attachment age is derived from the skeleton's clock, so
 * nothing here needs updating per frame.
 */
#include "Slot.hpp"

#include "Attachment.hpp"
#include "Bone.hpp"
#include "Skeleton.hpp"
#include "SkeletonData.hpp"

namespace KivSpine
{
namespace
{
const VertexAttachment* deformSource(const Attachment* attachment)
{
    if (!attachment) return nullptr;
    switch (attachment->getType())
    {
    case AttachmentType::Mesh:
    case AttachmentType::BoundingBox:
    case AttachmentType::Path:
    case AttachmentType::Clipping:
        return static_cast<const VertexAttachment*>(attachment)->deformAttachment;
    default:
        return nullptr;
    }
}
} // namespace

Slot::Slot(SlotData& data, Bone& bone) : data(&data), bone(&bone)
{
    // Reads the clock and may look up an attachment through the bone, so the skeleton must already
    // support both.
    setToSetupPose();
}

Skeleton& Slot::getSkeleton() const
{
    return bone->getSkeleton();
}

bool Slot::hasDarkColor() const
{
    return data->hasDark;
}

void Slot::setAttachment(Attachment* newAttachment)
{
    if (newAttachment == attachment) return;
    const VertexAttachment* oldSource = deformSource(attachment);
    // Two null sources do not count as shared, so the deform is cleared then too.
    if (!oldSource || oldSource != deformSource(newAttachment)) deform.clear();
    attachment = newAttachment;
    attachmentSetAt = getSkeleton().getTime();
}

float Slot::getAttachmentTime() const
{
    return getSkeleton().getTime() - attachmentSetAt;
}

void Slot::setAttachmentTime(float time)
{
    // At skeleton time 10, passing 3 stores 7, and getAttachmentTime() then returns 3.
    attachmentSetAt = getSkeleton().getTime() - time;
}

void Slot::setToSetupPose()
{
    color = data->color;
    darkColor = data->darkColor;
    if (data->attachmentName.empty())
    {
        setAttachment(nullptr);
        return;
    }
    attachment = nullptr; // re-fetch even when unchanged, so the deform restarts too
    // If the lookup yields null, setAttachment returns before its own clear.
    deform.clear();
    setAttachment(getSkeleton().getAttachment(data->getIndex(), data->attachmentName));
}

} // namespace KivSpine
