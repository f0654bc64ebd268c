/*
 * Lets menu objects react to events about elements and to clicks. At initialisation the hover
 * components add listeners on their owner and remember its starting scale where they change it;
 * the handlers then filter by the event's source. Colour and picture change at once inside the
 * handler, while scaling only notes a direction there and moves in the frame update. The click
 * detector works the other way round: it polls the mouse and sends a press event on behalf of
 * another element.
 */
#include "engine/ui/HoverReactions.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/ui/MenuElement.hpp"

#include <cstdio>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace Kiv::UI
{
namespace
{
// A path that names no registered picture leaves the sprite hidden whenever it would show: said
// once, so a missing menu picture is found.
SetSpriteOnEvent::TexturePtr RegisteredTexture(const std::string& path)
{
    // An empty path means that no picture was chosen, so it gives null without the printed line.
    if (path.empty() || !ResourceManager::Exists()) return nullptr;
    SetSpriteOnEvent::TexturePtr texture = ResourceManager::Instance()->GetTexture(path);
    if (!texture) std::printf("Menu picture \"%s\" is not loaded\n", path.c_str());
    return texture;
}

// The point in the object's own frame, where its picture spans -0.5 to 0.5.
glm::vec4 InObjectFrame(const GameObject& object, const glm::vec4& world)
{
    const TransformComp* transform = object.GetTransform();
    if (!transform) return world;
    // The inverse world matrix undoes position, rotation and scale together. For an unrotated
    // object at x = 10 with scale 4, a world x of 11 becomes 0.25, which is inside the picture.
    // Without a transform the world point is used as it is.
    return glm::inverse(transform->GetWorldTransform().GetMatrix()) * world;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ChangeColorOnHover

ChangeColorOnHover::ChangeColorOnHover()
{
    mMenuButtonName.value = "N/A";
    // Both colours start out equal, so a hover shows no difference until one of them is changed.
    mDefaultCol.value = Color(1.0f, 1.0f, 1.0f, 1.0f);
    mHoverCol.value = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void ChangeColorOnHover::LogicInitialize()
{
    mRenderable = mOwner ? mOwner->GetComponent<Renderable>() : nullptr;
    // Without a Renderable there is nothing to tint, so no listener is added.
    if (mRenderable) mOwner->AddListener(this, &ChangeColorOnHover::OnHover);
}

// Tints on a begin and restores on an end from the named element. Other hover values leave the
// colour as it is.
void ChangeColorOnHover::OnHover(ElementHoverState& event)
{
    if (!mRenderable || !SourceNamed(event, mMenuButtonName.value)) return;
    if (event.value == ElementBegin)
        mRenderable->m_modul_col.value = mHoverCol.value;
    else if (event.value == ElementEnd)
        mRenderable->m_modul_col.value = mDefaultCol.value;
}

void ChangeColorOnHover::Edit()
{
    mMenuButtonName.value = EditString(mMenuButtonName.value, "Menu Button:");
    EditColor(mDefaultCol.value, "Default Color:");
    EditColor(mHoverCol.value, "Hovered Color:");
}

// ---------------------------------------------------------------------------------------------
// SetSpriteOnEvent

const NamedValueTable& SpriteEventType()
{
    // These numbers are what mEventType stores; Subscribe compares it with 0 to choose the
    // handler.
    static const NamedValueTable table = {{"Hover Event", 0}, {"Toggle State Event", 1}};
    return table;
}

SetSpriteOnEvent::SetSpriteOnEvent()
{
    mLoadSprite1.value = "";
    mSpriteScale_1.value = glm::vec2(1.0f);
    mLoadSprite2.value = "";
    mSpriteScale_2.value = glm::vec2(1.0f);
    CheckElementName.value = "";
    mEventType.value = 0;
}

// Looks the pictures up once, so their paths must be set and the textures registered before this
// runs. The scale read here is the base that Show multiplies, and Subscribe comes last, when
// everything the handlers use is ready.
void SetSpriteOnEvent::LogicInitialize()
{
    mRenderable = mOwner ? mOwner->GetComponent<Renderable>() : nullptr;
    if (!mRenderable) return;
    mTexture1 = RegisteredTexture(mLoadSprite1.value);
    mTexture2 = RegisteredTexture(mLoadSprite2.value);
    if (const TransformComp* transform = mOwner->GetTransform())
        mBaseScale = glm::vec2(transform->Local().scale);
    Subscribe();
}

// Only one of the two handlers may stay registered, otherwise hovers and toggles would both change
// the same sprite. It can be called again after the event type changes.
void SetSpriteOnEvent::Subscribe()
{
    if (!mOwner || !mRenderable) return;
    if (mEventType.value == 0)
    {
        mOwner->RemoveListener(this, &SetSpriteOnEvent::OnState);
        mOwner->AddListener(this, &SetSpriteOnEvent::OnHover);
    }
    else
    {
        mOwner->RemoveListener(this, &SetSpriteOnEvent::OnHover);
        mOwner->AddListener(this, &SetSpriteOnEvent::OnState);
    }
}

// A begin shows picture 2 and an end shows picture 1. A held value is dropped first, because the
// last branch hides the sprite for whatever value is left.
void SetSpriteOnEvent::OnHover(ElementHoverState& event)
{
    if (event.value == ElementHeld || !SourceNamed(event, CheckElementName.value)) return;
    if (event.value == ElementBegin)
        Show(false);
    else if (event.value == ElementEnd)
        Show(true);
    else if (mRenderable)
        mRenderable->mbIsEnabled.value = false;
}

void SetSpriteOnEvent::OnState(SetStateEvent& event)
{
    if (!SourceNamed(event, CheckElementName.value)) return;
    // A nonzero state shows picture 1, the "On Sprite" of the editor, and zero shows picture 2.
    Show(event.value != 0);
}

// Works from the stored base scale and never from the current one, so repeated events don't add
// up: a base of 2 with a factor of 1.5 gives 3 every time. The z scale is left alone. The size is
// set even when the chosen picture is missing and the sprite gets hidden.
void SetSpriteOnEvent::Show(bool first)
{
    if (!mRenderable) return;
    const glm::vec2 factors = first ? mSpriteScale_1.value : mSpriteScale_2.value;
    if (TransformComp* transform = mOwner->GetTransform())
    {
        Transform3D& local = transform->Local();
        local.scale.x = mBaseScale.x * factors.x;
        local.scale.y = mBaseScale.y * factors.y;
    }
    const TexturePtr& texture = first ? mTexture1 : mTexture2;
    if (texture)
    {
        mRenderable->SetTexture(texture->GetFilePath().c_str());
        mRenderable->mbIsEnabled.value = true;
    }
    else
        mRenderable->mbIsEnabled.value = false;
}

void SetSpriteOnEvent::Edit()
{
    // Subscribing again right after a pick makes the running object follow the new event type
    // without another initialisation.
    if (EditEnumComboOnPick(SpriteEventType(), mEventType.value, "Event Type: ")) Subscribe();
    CheckElementName.value = EditString(CheckElementName.value, "Check UI Element State: ");
    const bool toggle = mEventType.value != 0;
    // Both sprite blocks use the labels "Clear" and "Scale:", and ImGui tells widgets apart by
    // label, so each block needs its own ID scope.
    ImGui::PushID("Sprite1");
    ImGui::TextUnformatted("Sprite1");
    if (ImGui::Button("Clear"))
    {
        // Path and texture are cleared together: the path is the stored property, the texture is
        // what Show uses.
        mLoadSprite1.value.clear();
        mTexture1.reset();
    }
    if (TexturePtr dropped = EditTextureResource(mTexture1, toggle ? "On Sprite: " : "Default Sprite: ");
        dropped && dropped != mTexture1)
    {
        mTexture1 = dropped;
        mLoadSprite1.value = dropped->GetFilePath();
        // Picture 1 is shown as soon as it is picked; picture 2 waits for the next event that
        // calls for it.
        if (mRenderable) mRenderable->SetTexture(mLoadSprite1.value.c_str());
    }
    mSpriteScale_1.value = EditVec2(mSpriteScale_1.value, "Scale:");
    ImGui::PopID();
    ImGui::PushID("Sprite2");
    ImGui::TextUnformatted("Sprite2");
    if (ImGui::Button("Clear"))
    {
        mLoadSprite2.value.clear();
        mTexture2.reset();
    }
    if (TexturePtr dropped = EditTextureResource(mTexture2, toggle ? "Off Sprite: " : "Hovered Sprite: ");
        dropped && dropped != mTexture2)
    {
        mTexture2 = dropped;
        mLoadSprite2.value = dropped->GetFilePath();
    }
    mSpriteScale_2.value = EditVec2(mSpriteScale_2.value, "Scale:");
    ImGui::PopID();
    if (ImGui::Button("Switch sprites"))
    {
        // Texture, path and scale belong together, so all three change places. The sprite on
        // screen follows at the next event.
        std::swap(mTexture1, mTexture2);
        std::swap(mLoadSprite1.value, mLoadSprite2.value);
        std::swap(mSpriteScale_1.value, mSpriteScale_2.value);
    }
}

// ---------------------------------------------------------------------------------------------
// ScaleOnHover

ScaleOnHover::ScaleOnHover()
{
    mHoverScale.value = 1.0f;
    mInterpolationDuration.value = 0.25f;
    mInterpolationType.value = 0;
}

void ScaleOnHover::LogicInitialize()
{
    if (!mOwner) return;
    mOwner->AddListener(this, &ScaleOnHover::OnHover);
    // Every later size is this scale times the factor, so it has to be read before the first hover
    // changes the transform.
    if (const TransformComp* transform = mOwner->GetTransform()) mBaseScale = transform->Local().scale;
}

// Listens to its own element only. Just begin and end are taken over, so a held value can't
// replace the direction the scaling is heading in.
void ScaleOnHover::OnHover(ElementHoverState& event)
{
    if (event.source == mOwner && (event.value == ElementBegin || event.value == ElementEnd))
        mDirection = static_cast<ElementState>(event.value);
}

// Moves mElapsed between 0 and the duration and derives the factor from it. With a hover scale of
// 1.2, a duration of 0.25 and 0.1 elapsed, t is 0.4 and the factor 1.08. A hover that ends halfway
// counts back down from where it was, so the size doesn't jump.
void ScaleOnHover::LogicUpdate()
{
    if (mDirection == ElementNone) return;
    const double duration = mInterpolationDuration.value;
    const double frameTime = FrameRateController::Instance()->frameTime;
    if (mDirection == ElementBegin && mElapsed < duration)
        mElapsed += frameTime;
    else if (mDirection == ElementEnd && mElapsed > 0.0)
        mElapsed -= frameTime;
    // A duration of 0 jumps straight to the end the hover heads for.
    const double t = duration > 0.0 ? mElapsed / duration : (mDirection == ElementBegin ? 1.0 : 0.0);
    mFactor = static_cast<float>(t * (mHoverScale.value - 1.0f) + 1.0);
    // A step past either end is set back to that exact end. Clearing the direction then stops the
    // writes to the transform until the next begin or end.
    if (mElapsed < 0.0)
    {
        mElapsed = 0.0;
        mFactor = 1.0f;
        mDirection = ElementNone;
    }
    else if (mElapsed > duration)
    {
        mElapsed = duration;
        mFactor = mHoverScale.value;
        mDirection = ElementNone;
    }
    if (TransformComp* transform = mOwner ? mOwner->GetTransform() : nullptr)
        transform->Local().scale = mBaseScale * mFactor;
}

void ScaleOnHover::Edit()
{
    mHoverScale.value = EditFloat(mHoverScale.value, "Scale to size on hover: ");
    mInterpolationDuration.value = EditFloat(mInterpolationDuration.value, "Interpolation duration: ");
}

// ---------------------------------------------------------------------------------------------
// AABBClickDetector

AABBClickDetector::AABBClickDetector()
{
    mParentButtonName.value = "N/A";
}

void AABBClickDetector::LogicInitialize()
{
    // Makes the next update look up the camera and the collider again.
    mbInitialised = false;
    if (mOwner) GiveButtonSounds(*mOwner, false);
}

void AABBClickDetector::LogicUpdate()
{
    if (!mOwner) return;
    // The lookup waits for the first update after initialisation and is then kept, so a camera
    // that appears later is not noticed until the next initialisation.
    if (!mbInitialised)
    {
        mCamera = FindMenuCamera(mOwner);
        mCollider = mOwner->GetComponent<AABBCollision>();
        mbInitialised = true;
    }
    GameObject* parent = mOwner->GetParent();
    InputManager& input = *InputManager::Instance();
    if (!mCamera || !parent || input.leftMouse != 2) return;
    const glm::vec4 local = InObjectFrame(*mOwner, input.GetMouseWorldPosition(*mCamera));
    // The square's edges lie outside.
    if (!(local.x > -0.5f && local.x < 0.5f && local.y > -0.5f && local.y < 0.5f)) return;
    // The name is searched from the root, so the element may sit anywhere below it and need not be
    // under the detector's parent. If none has that name, neither sound nor event follows.
    GameObject* element = mOwner->GetRoot()->FindChildByName(mParentButtonName.value);
    if (!element) return;
    if (auto* emitter = mOwner->GetComponent<Emitter>()) PlayButtonSound(*emitter, 0);
    // The event is built with the element found by name, not with the detector's own object.
    ElementPressState event(element, ElementBegin);
    parent->DispatchDown(event);
}

void AABBClickDetector::Edit()
{
    mParentButtonName.value = EditString(mParentButtonName.value, "Trigger button press: ");
}

} // namespace Kiv::UI
