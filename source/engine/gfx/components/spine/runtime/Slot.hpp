#pragma once
// A slot of a posed skeleton: which attachment its bone shows, in which colour, and the
// deformed vertices of a mesh when a deform animation holds them.
#include "Color.hpp"

#include <vector>

namespace KivSpine
{

class Attachment;
class Bone;
class Skeleton;
class SlotData;

class Slot
{
public:
    Slot(SlotData& data, Bone& bone);

    SlotData& getData() const { return *data; }
    Bone& getBone() const { return *bone; }
    Skeleton& getSkeleton() const;

    Color& getColor() { return color; }
    const Color& getColor() const { return color; }
    // Dark colour of two-colour tinting; meaningful only when hasDarkColor().
    Color& getDarkColor() { return darkColor; }
    bool hasDarkColor() const;

    Attachment* getAttachment() const { return attachment; }
    // Changing to another attachment restarts the attachment time and drops the deform,
    // unless both attachments take their deform keys from the same mesh.
    void setAttachment(Attachment* newAttachment);
    // Skeleton time at which the attachment was set.
    float getAttachmentTime() const;
    void setAttachmentTime(float time);

    // Deformed vertices: absolute positions for an unweighted mesh, offsets per bone
    // influence for a weighted one; empty when the setup vertices apply.
    std::vector<float>& getDeform() { return deform; }
    const std::vector<float>& getDeform() const { return deform; }

    void setToSetupPose();

private:
    SlotData* data;
    Bone* bone;
    Color color;
    Color darkColor;
    Attachment* attachment = nullptr;
    float attachmentSetAt = 0;
    std::vector<float> deform;
};

} // namespace KivSpine
