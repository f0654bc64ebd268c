#include "Bone.hpp"

#include "Skeleton.hpp"
#include "SkeletonData.hpp"

#include <cmath>
#include <numbers>

namespace KivSpine
{
namespace
{
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// 2x2 part of a bone transform.
struct Mat2
{
    float a, b, c, d;
};

// Local matrix of rotation `rotation`, shears and scales (degrees). The y axis is the x
// axis turned by 90 degrees plus the y shear, hence -sin / cos for its column.
Mat2 localMatrix(float rotation, float shearX, float shearY, float scaleX, float scaleY)
{
    const float rx = (rotation + shearX) * kDegToRad;
    const float ry = (rotation + shearY) * kDegToRad;
    const float cosX = std::cos(rx), sinX = std::sin(rx);
    const float cosY = shearX == shearY ? cosX : std::cos(ry);
    const float sinY = shearX == shearY ? sinX : std::sin(ry);
    return {cosX * scaleX, -sinY * scaleY, sinX * scaleX, cosY * scaleY};
}

Mat2 multiply(const Mat2& p, const Mat2& l)
{
    return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d};
}

// The skeleton scale divides parent axes in the modes that rebuild them; a zero scale
// collapses the bone anyway (rows are multiplied by it afterwards), so 1 stands in.
float safeDivisor(float scale)
{
    return scale == 0.0f ? 1.0f : scale;
}

// Keeps the parent's scale and drops its rotation and reflection. The parent's axes are
// taken without the skeleton scale first (its x row divided by the x scale, its y row by
// the y scale, all four entries), so that the result, scaled again by the caller, is the
// unscaled pose times the skeleton scale, mirrored or not.
Mat2 withoutParentRotation(const Bone& bone, Mat2 p, float skeletonScaleX, float skeletonScaleY)
{
    const float rowX = safeDivisor(skeletonScaleX), rowY = safeDivisor(skeletonScaleY);
    p.a /= rowX;
    p.b /= rowX;
    p.c /= rowY;
    p.d /= rowY;
    float parentRotation;
    const float s = p.a * p.a + p.c * p.c;
    if (s > 0.0001f)
    {
        const float k = std::abs(p.a * p.d - p.b * p.c) / s;
        p.b = p.c * k;
        p.d = p.a * k;
        parentRotation = std::atan2(p.c, p.a) * kRadToDeg;
    }
    else
    {
        p.a = 0;
        p.c = 0;
        parentRotation = 90.0f - std::atan2(p.d, p.b) * kRadToDeg;
    }
    const Mat2 l =
        localMatrix(bone.rotation - parentRotation, bone.shearX, bone.shearY, bone.scaleX, bone.scaleY);
    return {p.a * l.a - p.b * l.c, p.a * l.b - p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d};
}

// Keeps the parent's rotation and drops its scale; NoScale also keeps a reflection.
Mat2 withoutParentScale(const Bone& bone, const Mat2& p, float skeletonScaleX, float skeletonScaleY,
                        bool keepReflection)
{
    const float r = bone.rotation * kDegToRad;
    const float cosR = std::cos(r), sinR = std::sin(r);
    float za = (p.a * cosR + p.b * sinR) / safeDivisor(skeletonScaleX);
    float zc = (p.c * cosR + p.d * sinR) / safeDivisor(skeletonScaleY);
    float length = std::sqrt(za * za + zc * zc);
    if (length > 0.00001f)
    {
        za /= length;
        zc /= length;
    }
    length = std::sqrt(za * za + zc * zc);
    if (keepReflection)
    {
        const bool parentReflected = p.a * p.d - p.b * p.c < 0;
        const bool skeletonReflected = (skeletonScaleX < 0) != (skeletonScaleY < 0);
        if (parentReflected != skeletonReflected) length = -length;
    }
    const float q = std::atan2(zc, za) + std::numbers::pi_v<float> / 2;
    const float zb = std::cos(q) * length;
    const float zd = std::sin(q) * length;
    const Mat2 l = localMatrix(0, bone.shearX, bone.shearY, bone.scaleX, bone.scaleY);
    return {za * l.a + zb * l.c, za * l.b + zb * l.d, zc * l.a + zd * l.c, zc * l.b + zd * l.d};
}
} // namespace

Bone::Bone(BoneData& data, Skeleton& skeleton, Bone* parent)
    : data(&data), skeleton(&skeleton), parent(parent)
{
    setToSetupPose();
}

void Bone::setToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

void Bone::updateWorldTransform()
{
    const float sx = skeleton->getScaleX();
    const float sy = skeleton->getScaleY();
    if (!parent)
    {
        const Mat2 l = localMatrix(rotation, shearX, shearY, scaleX, scaleY);
        a = l.a * sx;
        b = l.b * sx;
        c = l.c * sy;
        d = l.d * sy;
        worldX = x * sx + skeleton->getX();
        worldY = y * sy + skeleton->getY();
        return;
    }

    const Mat2 p{parent->a, parent->b, parent->c, parent->d};
    worldX = p.a * x + p.b * y + parent->worldX;
    worldY = p.c * x + p.d * y + parent->worldY;

    Mat2 m{1, 0, 0, 1};
    switch (data->transformMode)
    {
    case TransformMode::Normal:
        m = multiply(p, localMatrix(rotation, shearX, shearY, scaleX, scaleY));
        a = m.a, b = m.b, c = m.c, d = m.d;
        return; // the skeleton scale is already in the parent's axes
    case TransformMode::OnlyTranslation:
        m = localMatrix(rotation, shearX, shearY, scaleX, scaleY);
        break;
    case TransformMode::NoRotationOrReflection:
        m = withoutParentRotation(*this, p, sx, sy);
        break;
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection:
        m = withoutParentScale(*this, p, sx, sy, data->transformMode == TransformMode::NoScale);
        break;
    }
    a = m.a * sx;
    b = m.b * sx;
    c = m.c * sy;
    d = m.d * sy;
}

float Bone::getWorldRotationX() const
{
    return std::atan2(c, a) * kRadToDeg;
}

float Bone::getWorldRotationY() const
{
    return std::atan2(d, b) * kRadToDeg;
}

float Bone::getWorldScaleX() const
{
    return std::sqrt(a * a + c * c);
}

float Bone::getWorldScaleY() const
{
    return std::sqrt(b * b + d * d);
}

void Bone::worldToLocal(float worldPointX, float worldPointY, float& outX, float& outY) const
{
    const float det = a * d - b * c;
    const float invDet = det == 0.0f ? 0.0f : 1.0f / det;
    const float dx = worldPointX - worldX;
    const float dy = worldPointY - worldY;
    outX = (dx * d - dy * b) * invDet;
    outY = (dy * a - dx * c) * invDet;
}

void Bone::localToWorld(float localX, float localY, float& outX, float& outY) const
{
    outX = localX * a + localY * b + worldX;
    outY = localX * c + localY * d + worldY;
}

} // namespace KivSpine
