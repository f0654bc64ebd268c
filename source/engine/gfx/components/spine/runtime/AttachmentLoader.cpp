/*
 * Builds attachment objects, one function per kind. Bounding boxes, paths, points and clipping
 * polygons need no image, so the base class constructs them from their arguments alone. The atlas
 * versions for regions and meshes look `path` up first, and on a miss they return null with a
 * message in `error`. The skin argument goes unused here, so nothing is added to a skin and the
 * caller receives sole ownership.
 */
#include "AttachmentLoader.hpp"

#include "Atlas.hpp"
#include "Attachment.hpp"

namespace KivSpine
{

std::unique_ptr<BoundingBoxAttachment>
AttachmentLoader::newBoundingBoxAttachment(Skin&, const std::string& name, int id)
{
    return std::make_unique<BoundingBoxAttachment>(name, id);
}

std::unique_ptr<PathAttachment> AttachmentLoader::newPathAttachment(Skin&, const std::string& name, int id)
{
    return std::make_unique<PathAttachment>(name, id);
}

std::unique_ptr<PointAttachment> AttachmentLoader::newPointAttachment(Skin&, const std::string& name)
{
    return std::make_unique<PointAttachment>(name);
}

std::unique_ptr<ClippingAttachment> AttachmentLoader::newClippingAttachment(Skin&, const std::string& name,
                                                                            int id)
{
    return std::make_unique<ClippingAttachment>(name, id);
}

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(Skin&, const std::string& name,
                                                                             const std::string& path)
{
    // A null atlas ends like a missing region: the lookup is skipped and the error below is
    // reported.
    const AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region)
    {
        error = "region '" + path + "' of region attachment '" + name + "' is not in the atlas";
        return nullptr;
    }
    auto attachment = std::make_unique<RegionAttachment>(name);
    attachment->setRegion(*region);
    return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(Skin&, const std::string& name,
                                                                         const std::string& path, int id)
{
    const AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region)
    {
        // Written only on failure and not cleared by a later success, so callers must test the
        // returned pointer, not this text.
        error = "region '" + path + "' of mesh attachment '" + name + "' is not in the atlas";
        return nullptr;
    }
    auto attachment = std::make_unique<MeshAttachment>(name, id);
    attachment->setRegion(*region);
    return attachment;
}

} // namespace KivSpine
