#pragma once
// A posed bone: local transform (what animations write) and world transform (what
// attachments are drawn with), worked out from its parent by its transform mode.
#include <vector>

namespace KivSpine
{

class BoneData;
class Skeleton;

class Bone
{
public:
    Bone(BoneData& data, Skeleton& skeleton, Bone* parent);

    // World transform from the local values and the parent's world transform (the parent
    // must be up to date); a root bone uses the skeleton's position and scale.
    void updateWorldTransform();
    void setToSetupPose();

    BoneData& getData() const { return *data; }
    Skeleton& getSkeleton() const { return *skeleton; }
    Bone* getParent() const { return parent; }
    const std::vector<Bone*>& getChildren() const { return children; }
    // Inactive bones (skin bones outside the current skin) are neither posed nor drawn.
    bool isActive() const { return active; }

    // Local transform in the parent's space; degrees for angles.
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;

    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setRotation(float v) { rotation = v; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }

    // World transform: columns (a, c) and (b, d) are the bone's x and y axes.
    float getA() const { return a; }
    float getB() const { return b; }
    float getC() const { return c; }
    float getD() const { return d; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;

    // Conversions between world space and this bone's space (a degenerate bone maps every
    // world point to its origin).
    void worldToLocal(float worldPointX, float worldPointY, float& outX, float& outY) const;
    void localToWorld(float localX, float localY, float& outX, float& outY) const;

private:
    friend class Skeleton;

    BoneData* data;
    Skeleton* skeleton;
    Bone* parent;
    std::vector<Bone*> children;
    bool active = true;
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;
};

} // namespace KivSpine
