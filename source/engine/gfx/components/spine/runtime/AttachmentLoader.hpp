#pragma once
// Makes the attachments a skeleton file asks for. AtlasAttachmentLoader ties region and
// mesh attachments to their images in an atlas.
#include <memory>
#include <string>

namespace KivSpine
{

class Atlas;
class BoundingBoxAttachment;
class ClippingAttachment;
class MeshAttachment;
class PathAttachment;
class PointAttachment;
class RegionAttachment;
class Skin;

class AttachmentLoader
{
public:
    virtual ~AttachmentLoader() = default;

    // Each returns null, with getError() telling why, when the attachment cannot be made.
    // `id` numbers vertex attachments within one skeleton data.
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(Skin& skin, const std::string& name,
                                                                  const std::string& path) = 0;
    virtual std::unique_ptr<MeshAttachment> newMeshAttachment(Skin& skin, const std::string& name,
                                                              const std::string& path, int id) = 0;
    virtual std::unique_ptr<BoundingBoxAttachment> newBoundingBoxAttachment(Skin& skin,
                                                                            const std::string& name, int id);
    virtual std::unique_ptr<PathAttachment> newPathAttachment(Skin& skin, const std::string& name, int id);
    virtual std::unique_ptr<PointAttachment> newPointAttachment(Skin& skin, const std::string& name);
    virtual std::unique_ptr<ClippingAttachment> newClippingAttachment(Skin& skin, const std::string& name,
                                                                      int id);

    const std::string& getError() const { return error; }

protected:
    std::string error;
};

class AtlasAttachmentLoader : public AttachmentLoader
{
public:
    // The atlas must outlive every attachment made (they point at its regions and pages).
    explicit AtlasAttachmentLoader(Atlas& atlas) : atlas(&atlas) {}
    explicit AtlasAttachmentLoader(Atlas* atlas) : atlas(atlas) {}

    std::unique_ptr<RegionAttachment> newRegionAttachment(Skin& skin, const std::string& name,
                                                          const std::string& path) override;
    std::unique_ptr<MeshAttachment> newMeshAttachment(Skin& skin, const std::string& name,
                                                      const std::string& path, int id) override;

private:
    Atlas* atlas;
};

} // namespace KivSpine
