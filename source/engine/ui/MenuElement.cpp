/*
 * Runs a button as two small state cycles, hover and press, that step once per update. An update
 * first ages both states, then compares the hover state with the mouse and the menu's selection,
 * then runs the hover and after it the press. That order matters: a press is looked for only while
 * the hover is held, and a press that begins or ends there is announced in the same update.
 * Initialisation finds the collider and the camera, and an element lacking either stays inactive.
 */
#include "engine/ui/MenuElement.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/physics/CollisionComp.hpp"

#include <cmath>

namespace Kiv::UI
{
namespace
{
constexpr std::uint8_t kPressKeys[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_E};

void AddButtonSound(Emitter& emitter, const char* path)
{
    Sound& sound = emitter.AddSound();
    sound.SetName("TolmMusic");
    sound.fileName = path;
    sound.volume = 1.0f;
    sound.reverb = 0;
    sound.wet = 1.0f;
    // Kept silent until PlayButtonSound clears the flag on the sound it selects.
    sound.paused = true;
    sound.playAtStart = false;
    sound.loopCount = 0;
    sound.sfx = true;
}

// The object's own AABB collider, else the first one below it (each child's subtree before the
// next child).
AABBCollision* FindHoverCollider(const GameObject& object)
{
    if (auto* own = object.GetComponent<AABBCollision>()) return own;
    for (GameObject* child : object.GetChildren())
        if (AABBCollision* found = FindHoverCollider(*child)) return found;
    return nullptr;
}

bool AnyPressKeyTriggered(InputManager& input)
{
    for (std::uint8_t key : kPressKeys)
        if (input.IsKeyTriggered(key)) return true;
    return false;
}

bool AnyPressKeyDown(InputManager& input)
{
    for (std::uint8_t key : kPressKeys)
        if (input.IsKeyPressed(key)) return true;
    return false;
}

// Begin and End last one update each, while None and Held stay until input changes them. A full
// cycle reads None, Begin, Held, End, None.
ElementState Advanced(ElementState state)
{
    if (state == ElementEnd) return ElementNone;
    if (state == ElementBegin) return ElementHeld;
    return state;
}
} // namespace

Emitter* GiveButtonSounds(GameObject& object, bool withPressSound)
{
    // An existing emitter is returned as it is, even with fewer sounds. A new one gets the hover
    // sound first and the press sound second, matching the indexes 0 and 1 that RunHover and
    // RunPress play.
    if (auto* existing = object.GetComponent<Emitter>()) return existing;
    auto* emitter = new Emitter();
    AddButtonSound(*emitter, kHoverSoundPath);
    if (withPressSound) AddButtonSound(*emitter, kPressSoundPath);
    return object.AddComponent(emitter);
}

void PlayButtonSound(Emitter& emitter, unsigned index)
{
    if (emitter.Sounds().Empty()) return;
    emitter.SelectSound(index, false);
    Sound* sound = emitter.GetCurrentSound();
    if (!sound) return;
    sound->paused = false;
    sound->loopCount = 0;
    SoundSystem* system = SoundSystem::Instance();
    // Menu spaces have no listener of their own: the buttons are heard where the music is.
    if (!emitter.GetListener()) system->HearThroughMusicListener(&emitter);
    system->PlayEmitter(&emitter);
}

glm::vec2 HoverBoxSize(const CollisionComp& collider)
{
    const Transform3D world = collider.GetWorldTransform();
    const glm::vec2 scale(world.scale.x, world.scale.y);
    switch (collider.GetShape())
    {
    case ECollisionShape::Circle:
        return glm::vec2(2.0f * scale.x);
    case ECollisionShape::OBB:
    {
        // The bounds of the rotated box.
        const float c = std::fabs(std::cos(world.rotation));
        // Absolute values keep the sides positive at any angle. A 4 by 2 box turned a quarter has
        // c = 0 and s = 1 and gives a width of 2 and a height of 4.
        const float s = std::fabs(std::sin(world.rotation));
        return {c * scale.x + s * scale.y, s * scale.x + c * scale.y};
    }
    default:
        return scale;
    }
}

MenuElement::MenuElement()
{
    mbHoverable.value = true;
    mbPressable.value = true;
    uDetectMouseInputs.value = 0;
}

void MenuElement::LogicInitialize()
{
    uDetectMouseInputs.value = 0;
    mHoverState = mPressState = ElementNone;
    mCollider = mOwner ? FindHoverCollider(*mOwner) : nullptr;
    mCamera = FindMenuCamera(mOwner);
    if (!mOwner) return;
    mOwner->AddListener(this, &MenuElement::OnSpaceVisibility);
    mbUsable = mCollider && mCamera;
    SetActive(mbUsable);
    GiveButtonSounds(*mOwner, true);
}

void MenuElement::LogicShutdown()
{
    mCollider = nullptr;
    mCamera = nullptr;
    mbUsable = false;
}

void MenuElement::OnSpaceVisibility(Kiv_SetSpaceVisibilityEvent& event)
{
    SetActive(event.visible && mbUsable);
}

bool MenuElement::MouseInside() const
{
    if (mbMouseBlocked || !mCollider || !mCamera) return false;
    const glm::vec4 mouse = InputManager::Instance()->GetMouseWorldPosition(*mCamera);
    const glm::vec3 centre = mCollider->GetWorldTransform().position;
    const glm::vec2 half = HoverBoxSize(*mCollider) * 0.5f;
    // Edges count as inside.
    return centre.x - half.x <= mouse.x && mouse.x <= centre.x + half.x && centre.y - half.y <= mouse.y &&
           mouse.y <= centre.y + half.y;
}

void MenuElement::AdvanceCycles()
{
    mHoverState = Advanced(mHoverState);
    mPressState = Advanced(mPressState);
}

void MenuElement::LogicUpdate()
{
    // The states stand still while the space is hidden. An element hidden in Held goes on from
    // Held when shown again, and ends then if nothing hovers it.
    if (!mOwner || !mbUsable || !IsSpaceShown(mOwner)) return;
    AdvanceCycles();
    const bool hovered = MouseInside() || mbSelected;
    // Only None can begin and only Held can end. Hovered for a single update, the element still
    // goes Begin, End, None, because Begin ages to Held before the hover is found gone.
    if (mHoverState == ElementNone && hovered)
        mHoverState = ElementBegin;
    else if (mHoverState == ElementHeld && !hovered)
        mHoverState = ElementEnd;
    RunHover();
    RunPress();
}

void MenuElement::RunHover()
{
    switch (mHoverState)
    {
    case ElementBegin:
        if (mbHoverable.value)
        {
            Send(false, ElementBegin);
            PlaySound(0);
        }
        OnHoverOrPress();
        break;
    case ElementHeld:
        // Not done in the Begin case, so a press can start from the second hovered update on.
        DetectPress();
        if (mbHoverable.value) Send(false, ElementHeld);
        OnHoverHeld();
        break;
    case ElementEnd:
        // A press ends with the hover that carried it.
        if (mPressState != ElementNone) mPressState = ElementEnd;
        if (mbHoverable.value) Send(false, ElementEnd);
        OnRelease();
        break;
    default:
        break;
    }
}

void MenuElement::RunPress()
{
    switch (mPressState)
    {
    case ElementBegin:
        if (mbPressable.value)
        {
            Send(true, ElementBegin);
            PlaySound(1);
        }
        OnHoverOrPress();
        break;
    case ElementHeld:
        if (mbPressable.value) Send(true, ElementHeld);
        OnHoverOrPress();
        break;
    case ElementEnd:
        if (mbPressable.value) Send(true, ElementEnd);
        OnRelease();
        break;
    default:
        break;
    }
}

void MenuElement::DetectPress()
{
    InputManager& input = *InputManager::Instance();
    if (mPressState == ElementNone)
    {
        // A key or pad button has to go down during the hover; one already down when the hover
        // arrives starts nothing.
        const bool begins = input.leftMouse == 2 || input.rightMouse == 2 || AnyPressKeyTriggered(input) ||
                            input.IsButtonTriggered(SDL_CONTROLLER_BUTTON_A);
        if (begins) mPressState = ElementBegin;
        return;
    }
    // The inputs count as one, so a press begun with the mouse goes on while a press key is down
    // and ends when all of them are up.
    const bool stillDown = IsDown(input.leftMouse) || IsDown(input.rightMouse) || AnyPressKeyDown(input) ||
                           input.IsButtonPressed(SDL_CONTROLLER_BUTTON_A);
    if (!stillDown) mPressState = ElementEnd;
}

void MenuElement::Send(bool press, ElementState state)
{
    if (press)
    {
        ElementPressState event(mOwner, state);
        SendInSpace(mOwner, event);
    }
    else
    {
        ElementHoverState event(mOwner, state);
        SendInSpace(mOwner, event);
    }
}

void MenuElement::PlaySound(unsigned index)
{
    // Looked up at each play and not kept, so replacing the emitter leaves no stale pointer here.
    if (auto* emitter = mOwner ? mOwner->GetComponent<Emitter>() : nullptr) PlayButtonSound(*emitter, index);
}

void MenuElement::Edit()
{
    // The two switches mute events and sounds only; the states and the hooks run on regardless.
    mbPressable.value = EditBool(mbPressable.value, "Dispatch Press Events: ");
    mbHoverable.value = EditBool(mbHoverable.value, "Dispatch Hover Events: ");
}

} // namespace Kiv::UI
