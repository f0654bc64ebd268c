#pragma once
// A button of a menu space. The element finds its hover box (its own AABB collider or the first
// one below it) and the space's "MenuCamera", and each frame works out whether the mouse is over
// the box or the menu has selected it, and whether it is being pressed by a mouse button, Space,
// Return, E or the pad's A. It announces each frame of those cycles as ElementHoverState and
// ElementPressState down its space and plays the button sounds: the first sound of its Emitter
// on hover begin, the second on press begin. An object without an Emitter is given one holding
// "Resources/Audio/ButtonSound.wav" and "Resources/Audio/ButtonSound2.wav".
#include "engine/manager/Logic.hpp"
#include "engine/ui/MenuEvents.hpp"

#include <glm/vec2.hpp>

namespace Kiv
{

class Camera;
class CollisionComp;
class Emitter;
struct Kiv_SetSpaceVisibilityEvent;

namespace UI
{

inline constexpr const char* kHoverSoundPath = "Resources/Audio/ButtonSound.wav";
inline constexpr const char* kPressSoundPath = "Resources/Audio/ButtonSound2.wav";

// The button-sound emitter for an object that has none: the hover sound, and the press sound
// too when withPressSound is set. Returns the emitter the object has afterwards.
Emitter* GiveButtonSounds(GameObject& object, bool withPressSound);
// Plays sound index of the emitter once (the current sound when it has fewer); an emitter
// without any sound plays nothing. Heard through the sound system's own listener when the
// emitter's space has none.
void PlayButtonSound(Emitter& emitter, unsigned index);

// The axis-aligned width and height of a collider's hover box in world units: the world scale
// for a box, twice the radius for a circle, the bounds of the rotated box for an oriented box.
glm::vec2 HoverBoxSize(const CollisionComp& collider);

class MenuElement : public LogicComp
{
    // Registered under the component base, as the files of this game expect.
    KIV_TYPE(MenuElement, IComp, "Kiv::UI::MenuElement")
public:
    MenuElement();

    void LogicInitialize() override;
    void LogicUpdate() override;
    void LogicShutdown() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Hooks for elements that do more themselves; the update calls the first on hover begin and
    // every frame a press begins or is held, the second on hover held, the third on hover end and
    // press end.
    virtual void OnHoverOrPress() {}
    virtual void OnHoverHeld() {}
    virtual void OnRelease() {}
    virtual void OnReserved1() {}
    virtual void OnReserved2() {}
    virtual void OnReserved3() {}

    ElementState GetHoverState() const { return mHoverState; }
    ElementState GetPressState() const { return mPressState; }
    CollisionComp* GetCollider() const { return mCollider; }
    Camera* GetCamera() const { return mCamera; }

    Property<bool> mbHoverable{"Hoverable", mProps};
    Property<bool> mbPressable{"Pressable", mProps};
    Property<unsigned> uDetectMouseInputs{"uDetectMouseInputs", mProps};

    // Written by the menu: the mouse cannot hover the element while keyboard or pad navigation
    // is in use; a selected element counts as hovered wherever the mouse is.
    bool mbMouseBlocked = false;
    bool mbSelected = false;

private:
    void OnSpaceVisibility(Kiv_SetSpaceVisibilityEvent& event);
    bool MouseInside() const;
    void AdvanceCycles();
    void RunHover();
    void RunPress();
    void DetectPress();
    void Send(bool press, ElementState state);
    void PlaySound(unsigned index);

    ElementState mHoverState = ElementNone;
    ElementState mPressState = ElementNone;
    CollisionComp* mCollider = nullptr;
    Camera* mCamera = nullptr;
    // Whether initialisation found the collider and the camera; showing the space does not wake
    // an element that lacks them.
    bool mbUsable = false;
};

} // namespace UI
} // namespace Kiv
