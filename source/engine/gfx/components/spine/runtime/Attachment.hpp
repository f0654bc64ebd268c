#pragma once
// Attachments: what a slot shows or holds. Region and mesh attachments are drawn
// (textured quads and triangle meshes); bounding boxes, clipping polygons, paths and
// points are read from the file and kept for gameplay, not drawn.
#include "Color.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace KivSpine
{

class AtlasRegion;
class Bone;
class Slot;
class SlotData;

enum class AttachmentType
{
    Region,
    Mesh,
    BoundingBox,
    Path,
    Point,
    Clipping
};

class Attachment
{
public:
    Attachment(std::string name, AttachmentType type) : name(std::move(name)), type(type) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& getName() const { return name; }
    AttachmentType getType() const { return type; }
    // "RegionAttachment", "MeshAttachment", "BoundingBoxAttachment", "PathAttachment",
    // "PointAttachment" or "ClippingAttachment".
    const char* getTypeName() const;

private:
    std::string name;
    AttachmentType type;
};

// Where an attachment's image sits in the atlas, copied from the AtlasRegion so the
// attachment keeps working on its own.
struct RegionInfo
{
    const AtlasRegion* region = nullptr;
    void* rendererObject = nullptr; // the page's texture, as the texture loader set it
    float u = 0, v = 0, u2 = 0, v2 = 0;
    bool rotate = false;
    float offsetX = 0, offsetY = 0; // stripped margin in pixels (left, bottom)
    float width = 0, height = 0;    // packed size in pixels
    float originalWidth = 0, originalHeight = 0;

    void setRegion(const AtlasRegion& atlasRegion);
};

// An attachment whose vertices are posed by bones: unweighted (in the slot bone's
// space) or weighted to several bones.
class VertexAttachment : public Attachment
{
public:
    VertexAttachment(std::string name, AttachmentType type, int id)
        : Attachment(std::move(name), type), id(id)
    {
        deformAttachment = this;
    }

    // Writes world positions of the vertices [start, start + count) (counted in floats,
    // two per vertex) to out[offset], out[offset + stride], ... Uses the slot's deform
    // when it holds one.
    void computeWorldVertices(const Slot& slot, size_t start, size_t count, float* out, size_t offset,
                              size_t stride) const;
    // All vertices, packed x, y pairs; `out` holds getWorldVerticesLength() floats.
    void computeWorldVertices(const Slot& slot, float* out) const
    {
        computeWorldVertices(slot, 0, worldVerticesLength, out, 0, 2);
    }

    int getId() const { return id; }
    bool isWeighted() const { return !bones.empty(); }
    size_t getWorldVerticesLength() const { return worldVerticesLength; }
    // Number of floats a deform of this attachment holds.
    size_t getDeformLength() const { return isWeighted() ? vertices.size() / 3 * 2 : vertices.size(); }

    // Unweighted: x, y per vertex. Weighted: for each vertex `bones` holds its bone count
    // and then the bone indices, and `vertices` holds x, y, weight per influence.
    std::vector<int> bones;
    std::vector<float> vertices;
    size_t worldVerticesLength = 0;
    // The attachment whose deform keys this one follows (itself, or a linked mesh's parent).
    VertexAttachment* deformAttachment;

private:
    int id; // unique within its skeleton data
};

class RegionAttachment : public Attachment
{
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    // Recomputes the bone-space corners after position, size, scale, rotation or region change.
    void updateOffset();
    // Sets the texture coordinates of the four corners from the region.
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    void setRegion(const AtlasRegion& atlasRegion);

    // Writes the four corners (bottom-left, top-left, top-right, bottom-right) posed by
    // `bone` to out[offset], out[offset + stride], ...
    void computeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const;
    void computeWorldVertices(const Bone& bone, float* out) const { computeWorldVertices(bone, out, 0, 2); }

    // Corner texture coordinates in the order of the world vertices, u, v per corner.
    const float* getUVs() const { return uvs; }
    const float* getOffsets() const { return offsets; }
    const RegionInfo& getRegionInfo() const { return regionInfo; }
    // The page texture (see TextureLoader), or null.
    void* getRendererObject() const { return regionInfo.rendererObject; }
    const Color& getColor() const { return color; }

    std::string path;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color;
    RegionInfo regionInfo;

private:
    float offsets[8] = {};
    float uvs[8] = {};
};

class MeshAttachment : public VertexAttachment
{
public:
    MeshAttachment(std::string name, int id) : VertexAttachment(std::move(name), AttachmentType::Mesh, id) {}

    // Maps the normalised region UVs onto the atlas region's page coordinates.
    void updateUVs();
    void setRegion(const AtlasRegion& atlasRegion);
    // Takes a parent's geometry (linked mesh); this mesh keeps its own region.
    void linkTo(MeshAttachment& parent, bool followParentDeform);

    // Page texture coordinates, u, v per vertex.
    const std::vector<float>& getUVs() const { return uvs; }
    // Vertex indices, three per triangle.
    const std::vector<uint16_t>& getTriangles() const { return triangles; }
    const RegionInfo& getRegionInfo() const { return regionInfo; }
    void* getRendererObject() const { return regionInfo.rendererObject; }
    const Color& getColor() const { return color; }
    MeshAttachment* getParentMesh() const { return parentMesh; }

    std::string path;
    std::vector<float> regionUVs; // normalised within the image, v downward
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    int hullLength = 0;
    std::vector<int> edges;
    float width = 0, height = 0;
    Color color;
    RegionInfo regionInfo;

private:
    MeshAttachment* parentMesh = nullptr;
};

class BoundingBoxAttachment : public VertexAttachment
{
public:
    BoundingBoxAttachment(std::string name, int id)
        : VertexAttachment(std::move(name), AttachmentType::BoundingBox, id)
    {
    }
    Color color{0.38f, 0.94f, 0, 1};
};

class ClippingAttachment : public VertexAttachment
{
public:
    ClippingAttachment(std::string name, int id)
        : VertexAttachment(std::move(name), AttachmentType::Clipping, id)
    {
    }
    SlotData* endSlot = nullptr; // last slot clipped; null: clips to the end of the draw order
    Color color{0.2275f, 0.2275f, 0.8078f, 1};
};

class PathAttachment : public VertexAttachment
{
public:
    PathAttachment(std::string name, int id) : VertexAttachment(std::move(name), AttachmentType::Path, id) {}
    std::vector<float> lengths;
    bool closed = false;
    bool constantSpeed = true;
    Color color{1, 0.5f, 0, 1};
};

class PointAttachment : public Attachment
{
public:
    explicit PointAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Point) {}

    void computeWorldPosition(const Bone& bone, float& outX, float& outY) const;
    // World rotation in degrees.
    float computeWorldRotation(const Bone& bone) const;

    float x = 0, y = 0, rotation = 0;
    Color color{0.9451f, 0.9451f, 0, 1};
};

} // namespace KivSpine
