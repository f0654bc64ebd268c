#pragma once
// How buttons look and an extra click area. ChangeColorOnHover tints its object while a named
// element is hovered; SetSpriteOnEvent swaps its object's picture and size on a named element's
// hover, or on a toggle's state; ScaleOnHover grows its own element while hovered and shrinks it
// back after; AABBClickDetector makes the unit square of its object clickable on behalf of a
// named element.
#include "engine/gfx/Color.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/ui/MenuEvents.hpp"
#include "engine/ui/NamedValues.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace Kiv
{

class AABBCollision;
class Camera;
class Renderable;
class Texture;
template <class T> class TResource;

namespace UI
{

class ChangeColorOnHover : public LogicComp
{
    KIV_TYPE(ChangeColorOnHover, LogicComp, "Kiv::UI::ChangeColorOnHover")
public:
    ChangeColorOnHover();
    // Subscribes only when the object has a Renderable (of exactly that type).
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    Property<std::string> mMenuButtonName{"mMenuButtonName", mProps};
    Property<Color> mDefaultCol{"mDefaultCol", mProps};
    Property<Color> mHoverCol{"mHoverCol", mProps};

private:
    void OnHover(ElementHoverState& event);
    Renderable* mRenderable = nullptr;
};

// "Hover Event" 0, "Toggle State Event" 1.
const NamedValueTable& SpriteEventType();

class SetSpriteOnEvent : public LogicComp
{
    KIV_TYPE(SetSpriteOnEvent, LogicComp, "Kiv::UI::SetSpriteOnEvent")
public:
    using TexturePtr = std::shared_ptr<TResource<Texture>>;

    SetSpriteOnEvent();
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Subscribes the handler of "mEventType" and removes the other one.
    void Subscribe();

    Property<std::string> mLoadSprite1{"mLoadSprite1", mProps};
    Property<glm::vec2> mSpriteScale_1{"mSpriteScale_1", mProps};
    Property<std::string> mLoadSprite2{"mLoadSprite2", mProps};
    Property<glm::vec2> mSpriteScale_2{"mSpriteScale_2", mProps};
    Property<std::string> CheckElementName{"CheckElementName", mProps};
    Property<unsigned> mEventType{"mEventType", mProps};

private:
    void OnHover(ElementHoverState& event);
    void OnState(SetStateEvent& event);
    // Texture 1 or 2 with its scale factors.
    void Show(bool first);

    TexturePtr mTexture1;
    TexturePtr mTexture2;
    glm::vec2 mBaseScale{1.0f};
    Renderable* mRenderable = nullptr;
};

class ScaleOnHover : public LogicComp
{
    KIV_TYPE(ScaleOnHover, LogicComp, "Kiv::UI::ScaleOnHover")
public:
    ScaleOnHover();
    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    float GetFactor() const { return mFactor; }

    Property<float> mHoverScale{"mHoverScale", mProps};
    Property<float> mInterpolationDuration{"mInterpolationDuration", mProps};
    Property<unsigned> mInterpolationType{"mInterpolationType", mProps};

private:
    void OnHover(ElementHoverState& event);

    double mElapsed = 0.0;
    float mFactor = 1.0f;
    ElementState mDirection = ElementNone;
    glm::vec3 mBaseScale{1.0f};
};

// Presses a named element when the left mouse button goes down strictly inside the unit square
// of its object (rotation and scale followed). The press is announced below the detector's
// parent, as a begin only.
class AABBClickDetector : public LogicComp
{
    KIV_TYPE(AABBClickDetector, LogicComp, "Kiv::UI::AABBClickDetector")
public:
    AABBClickDetector();
    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return false; }
    void Edit() override;

    Property<std::string> mParentButtonName{"mParentButtonName", mProps};

private:
    bool mbInitialised = false;
    Camera* mCamera = nullptr;
    AABBCollision* mCollider = nullptr;
};

} // namespace UI
} // namespace Kiv
