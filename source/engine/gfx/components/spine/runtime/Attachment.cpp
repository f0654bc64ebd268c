/*
 * Places attachment geometry in world space and maps it onto an atlas page. RegionInfo takes a
 * copy of the atlas region's values, from which quads and meshes derive their texture coordinates.
 * A quad also precomputes its corners in bone space with updateOffset, and computeWorldVertices
 * then only applies the bone's transform. Its setRegion refreshes texture coordinates alone, so
 * updateOffset has to run after a change of region, size, scale, rotation or position. Vertex
 * attachments instead follow the slot's bone or blend several weighted bones.
 */
#include "Attachment.hpp"

#include "Atlas.hpp"
#include "Bone.hpp"
#include "Skeleton.hpp"
#include "Slot.hpp"

#include <cmath>
#include <numbers>

namespace KivSpine
{
namespace
{
// Multiplied to get radians, divided by to get degrees back.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
} // namespace

const char* Attachment::getTypeName() const
{
    switch (type)
    {
    case AttachmentType::Region:
        return "RegionAttachment";
    case AttachmentType::Mesh:
        return "MeshAttachment";
    case AttachmentType::BoundingBox:
        return "BoundingBoxAttachment";
    case AttachmentType::Path:
        return "PathAttachment";
    case AttachmentType::Point:
        return "PointAttachment";
    case AttachmentType::Clipping:
        return "ClippingAttachment";
    }
    return "Attachment";
}

// The values are a snapshot: later changes to the atlas region, such as a new renderer object on
// its page, arrive only with another call. The region's address is kept too, so the atlas must
// outlive its use.
void RegionInfo::setRegion(const AtlasRegion& atlasRegion)
{
    region = &atlasRegion;
    rendererObject = atlasRegion.page ? atlasRegion.page->getRendererObject() : nullptr;
    u = atlasRegion.u;
    v = atlasRegion.v;
    u2 = atlasRegion.u2;
    v2 = atlasRegion.v2;
    rotate = atlasRegion.rotate;
    offsetX = static_cast<float>(atlasRegion.offsetX);
    offsetY = static_cast<float>(atlasRegion.offsetY);
    width = static_cast<float>(atlasRegion.width);
    height = static_cast<float>(atlasRegion.height);
    originalWidth = static_cast<float>(atlasRegion.originalWidth);
    originalHeight = static_cast<float>(atlasRegion.originalHeight);
}

// `start` and `count` are in floats, two per vertex, so count 8 writes four vertices; `offset` and
// `stride` are positions in `out`. For weighted vertices, `bones` holds for each vertex an
// influence count followed by that many bone indices, and `vertices` holds x, y, weight per
// influence.
void VertexAttachment::computeWorldVertices(const Slot& slot, size_t start, size_t count, float* out,
                                            size_t offset, size_t stride) const
{
    const std::vector<float>& deform = slot.getDeform();
    const size_t vertexCount = count / 2;
    if (bones.empty())
    {
        // Without weights, the deform holds complete positions that replace the vertices; in the
        // weighted case below it holds offsets that are added.
        const float* local = deform.empty() ? vertices.data() : deform.data();
        const Bone& bone = slot.getBone();
        const float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
        const float x = bone.getWorldX(), y = bone.getWorldY();
        for (size_t i = 0, v = start, w = offset; i < vertexCount; ++i, v += 2, w += stride)
        {
            const float vx = local[v], vy = local[v + 1];
            out[w] = vx * a + vy * b + x;
            out[w + 1] = vx * c + vy * d + y;
        }
        return;
    }

    // Skip the influences of the vertices before `start`.
    size_t boneCursor = 0, influence = 0;
    // Influence counts vary, so the cursors can only be found by walking. With start 4 and counts
    // 1 and 2 for the first two vertices, boneCursor ends at 5 and influence at 3.
    for (size_t i = 0; i < start; i += 2)
    {
        const int n = bones[boneCursor];
        boneCursor += static_cast<size_t>(n) + 1;
        influence += static_cast<size_t>(n);
    }
    const Skeleton& skeleton = slot.getSkeleton();
    const bool deformed = !deform.empty();
    for (size_t i = 0, w = offset; i < vertexCount; ++i, w += stride)
    {
        float wx = 0, wy = 0;
        const int n = bones[boneCursor++];
        for (int k = 0; k < n; ++k, ++influence)
        {
            const Bone& bone = skeleton.boneAt(static_cast<size_t>(bones[boneCursor++]));
            // Each influence has its own position in its bone's space, three floats with the
            // weight, while the deform has two floats per influence; hence the different factors.
            float vx = vertices[influence * 3];
            float vy = vertices[influence * 3 + 1];
            const float weight = vertices[influence * 3 + 2];
            if (deformed)
            {
                vx += deform[influence * 2];
                vy += deform[influence * 2 + 1];
            }
            // Weights are used as given, without normalising, so they should sum to 1. Two bones
            // at world x 10 and 20 with weights 0.25 and 0.75 bring a vertex at their origins to
            // 2.5 + 15 = 17.5.
            wx += (vx * bone.getA() + vy * bone.getB() + bone.getWorldX()) * weight;
            wy += (vx * bone.getC() + vy * bone.getD() + bone.getWorldY()) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

void RegionAttachment::setRegion(const AtlasRegion& atlasRegion)
{
    regionInfo.setRegion(atlasRegion);
    setUVs(regionInfo.u, regionInfo.v, regionInfo.u2, regionInfo.v2, regionInfo.rotate);
}

void RegionAttachment::updateOffset()
{
    // Bone-space units per pixel of the original image; the packed pixels sit where they
    // were in the untrimmed image, shifted by the stripped margin.
    const float ow = regionInfo.originalWidth > 0 ? regionInfo.originalWidth : width;
    // Without an original size, the attachment's own size stands in for both the original and the
    // packed one, so the factor is just the scale and the quad fills the full size.
    const float oh = regionInfo.originalHeight > 0 ? regionInfo.originalHeight : height;
    const float pw = regionInfo.originalWidth > 0 ? regionInfo.width : width;
    const float ph = regionInfo.originalHeight > 0 ? regionInfo.height : height;
    const float kx = ow != 0 ? width / ow * scaleX : 0.0f;
    const float ky = oh != 0 ? height / oh * scaleY : 0.0f;
    // With width 100, original width 50, packed width 40, offset 5 and scale 1, kx is 2, left is
    // -50 + 10 = -40 and right is -40 + 80 = 40.
    const float left = -width / 2 * scaleX + regionInfo.offsetX * kx;
    const float bottom = -height / 2 * scaleY + regionInfo.offsetY * ky;
    const float right = left + pw * kx;
    const float top = bottom + ph * ky;

    const float r = rotation * kDegToRad;
    const float cosR = std::cos(r), sinR = std::sin(r);
    // Bottom-left, top-left, top-right, bottom-right: the order must match setUVs, or the picture
    // would be twisted across the quad.
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 8; i += 2)
    {
        // The corners are already scaled, and are turned about the attachment's origin before x
        // and y move them; translating first would swing the quad around the bone.
        offsets[i] = corners[i] * cosR - corners[i + 1] * sinR + x;
        offsets[i + 1] = corners[i] * sinR + corners[i + 1] * cosR + y;
    }
}

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate)
{
    // Corners bottom-left, top-left, top-right, bottom-right. A rotated region lies on the
    // page turned a quarter turn counter-clockwise: the image's top runs down its left edge.
    const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
    // The bottom-left corner samples (u2, v2) and the top-left (u, v2), so going up the image
    // moves left on the page. This relies on computeUVs having swapped the spans of rotated
    // regions.
    const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
    const float* source = rotate ? turned : straight;
    for (int i = 0; i < 8; ++i)
        uvs[i] = source[i];
}

// Writes two floats per corner, `stride` apart, so `out` needs offset + 3 * stride + 2 elements.
// The bone's world transform must be up to date.
void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const
{
    const float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
    const float x = bone.getWorldX(), y = bone.getWorldY();
    for (int i = 0; i < 8; i += 2, offset += stride)
    {
        out[offset] = offsets[i] * a + offsets[i + 1] * b + x;
        out[offset + 1] = offsets[i] * c + offsets[i + 1] * d + y;
    }
}

void MeshAttachment::setRegion(const AtlasRegion& atlasRegion)
{
    regionInfo.setRegion(atlasRegion);
    updateUVs();
}

// regionUVs are fractions of the region, measured from the image's top-left, and stay untouched,
// so this can be run again for a new region.
void MeshAttachment::updateUVs()
{
    const float u = regionInfo.u, v = regionInfo.v;
    const float du = regionInfo.u2 - u, dv = regionInfo.v2 - v;
    uvs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2)
    {
        const float s = regionUVs[i], t = regionUVs[i + 1];
        if (regionInfo.rotate)
        {
            // On a turned region, moving down the image runs right on the page, and moving right
            // runs up. With u 0.2 to 0.4 and v 0.1 to 0.5, the point s 0.25, t 0.5 lands at (0.3,
            // 0.4).
            uvs[i] = u + t * du;
            uvs[i + 1] = v + dv - s * dv;
        }
        else
        {
            uvs[i] = u + s * du;
            uvs[i + 1] = v + t * dv;
        }
    }
}

// Geometry is copied, so the parent must be complete before this call and later edits to it are
// not picked up. The region is not copied: this mesh can show a different picture on the same
// shape, which is why its texture coordinates are recomputed at the end.
void MeshAttachment::linkTo(MeshAttachment& parent, bool followParentDeform)
{
    parentMesh = &parent;
    bones = parent.bones;
    vertices = parent.vertices;
    worldVerticesLength = parent.worldVerticesLength;
    regionUVs = parent.regionUVs;
    triangles = parent.triangles;
    hullLength = parent.hullLength;
    edges = parent.edges;
    // Takes the parent's own deform source rather than the parent itself, so a chain of linked
    // meshes that follow shares one source.
    deformAttachment = followParentDeform ? parent.deformAttachment : this;
    updateUVs();
}

void PointAttachment::computeWorldPosition(const Bone& bone, float& outX, float& outY) const
{
    bone.localToWorld(x, y, outX, outY);
}

// Turns the direction as a vector, without the bone's translation, and reads the angle back, so
// scale, shear and mirroring of the bone count. For rotation 0 and a bone turned by 90 degrees the
// vector is (0, 1), giving 90. Results lie between -180 and 180 degrees.
float PointAttachment::computeWorldRotation(const Bone& bone) const
{
    const float r = rotation * kDegToRad;
    const float cosR = std::cos(r), sinR = std::sin(r);
    const float wx = cosR * bone.getA() + sinR * bone.getB();
    const float wy = cosR * bone.getC() + sinR * bone.getD();
    return std::atan2(wy, wx) / kDegToRad;
}

} // namespace KivSpine
