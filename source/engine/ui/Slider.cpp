/*
 * Ties a pin on a bar to a number kept elsewhere, here a sound volume, through a handler picked by
 * the slider's type. In each update of a shown space, mouse input is turned into a value, clamped
 * and written through the handler, and the pin is then placed from what the handler reads back.
 * Left and right events from the menu button take the same clamped path. No copy of the value is
 * kept here, so a change made elsewhere shows at the next update.
 */
#include "engine/ui/Slider.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <glm/matrix.hpp>

namespace Kiv::UI
{
namespace
{
GameObject* FindBelow(const GameObject* object, const std::string& name)
{
    return object && !name.empty() ? object->FindChildByName(name) : nullptr;
}
} // namespace

const NamedValueTable& SliderType()
{
    static const NamedValueTable table = {
        {"eNone", 0}, {"MasterVolume", 1}, {"MusicVolume", 2}, {"SFXVolume", 3}};
    return table;
}

Slider::Slider()
{
    mSliderType.value = 0;
    mSliderBG_Name.value = "";
    mSliderPin_Name.value = "";
    mMenuButton_Name.value = "";
    mSpaceCamera_Name.value = "";
}

void Slider::CreateHandler()
{
    using namespace SliderDataHandlers::Sound;
    switch (mSliderType.value)
    {
    case 1:
        mHandler = std::make_unique<MasterSlider>();
        break;
    case 2:
        mHandler = std::make_unique<MusicSlider>();
        break;
    case 3:
        mHandler = std::make_unique<SfxSlider>();
        break;
    default:
        // "eNone" drives nothing: the slider stays still.
        mHandler.reset();
        break;
    }
    PlacePin();
}

void Slider::SetClamped(float v)
{
    if (!mHandler) return;
    // With the sound range of 0 to 1, -0.03 becomes 0 and 1.02 becomes 1.
    if (mHandler->GetMin() > v)
        mHandler->SetValue(mHandler->GetMin());
    else
        mHandler->SetValue(std::min(mHandler->GetMax(), v));
}

void Slider::PlacePin()
{
    if (!mHandler || !mBackground || !mPin) return;
    TransformComp* pin = mPin->GetTransform();
    const TransformComp* bar = mBackground->GetTransform();
    const float range = mHandler->GetMax() - mHandler->GetMin();
    // A zero range would divide by zero below.
    if (!pin || !bar || range == 0.0f) return;
    // The pin's x is measured from the bar's centre: for a range of 0 to 1, a bar scaled to 4 with
    // value 0.25 gives 4 * (0.25 - 0.5) = -1.
    const float x = bar->Local().scale.x * (mHandler->GetValue() / range - 0.5f);
    if (pin->Local().position.x != x) pin->Local().position.x = x;
}

void Slider::LogicInitialize()
{
    mBackground = mPin = mButton = nullptr;
    mCamera = nullptr;
    // The lookups below have not run yet, so the pin is not placed in here; the later PlacePin
    // call does that.
    CreateHandler();
    if (!mOwner) return;
    mBackground = FindBelow(mOwner, mSliderBG_Name.value);
    mPin = FindBelow(mOwner, mSliderPin_Name.value);
    GameObject* root = mOwner->GetRoot();
    // Button and camera are searched from the space root, since they may lie outside the slider's
    // own children.
    mButton = FindBelow(root, mMenuButton_Name.value);
    if (GameObject* cameraObject = FindBelow(root, mSpaceCamera_Name.value))
        mCamera = cameraObject->GetComponent<Camera>();
    PlacePin();
    mOwner->AddListener(this, &Slider::OnDirection);
}

void Slider::Drag()
{
    if (!mCamera || !mBackground || !mBackground->GetTransform()) return;
    InputManager& input = *InputManager::Instance();
    if (!IsDown(input.leftMouse)) return;
    const glm::vec4 world = input.GetMouseWorldPosition(*mCamera);
    // The inverse takes the mouse into the bar's own space, where the bar is treated as one unit
    // wide around zero, whatever its scale or rotation.
    const glm::vec4 local =
        glm::inverse(mBackground->GetTransform()->GetWorldTransform().GetMatrix()) * world;
    // The 0.05 beyond each end still counts: x = 0.52 gives 1.02, which SetClamped cuts to a
    // maximum of 1.
    if (local.x >= -0.55f && local.x <= 0.55f && local.y >= -0.55f && local.y <= 0.55f)
        SetClamped(local.x + 0.5f);
}

void Slider::LogicUpdate()
{
    if (!mOwner || !IsSpaceShown(mOwner)) return;
    Drag();
    PlacePin();
}

void Slider::OnDirection(Menu::TraverseDirectionEvent& event)
{
    // An unset mButton must be refused first, or an event without a source would match it.
    if (!mButton || event.source != mButton || !mHandler) return;
    if (event.value == TraverseLeft)
        SetClamped(mHandler->GetValue() - mHandler->GetStep());
    else if (event.value == TraverseRight)
        SetClamped(mHandler->GetValue() + mHandler->GetStep());
    PlacePin();
}

void Slider::Edit()
{
    if (EditEnumComboOnPick(SliderType(), mSliderType.value, "Slider Type:")) CreateHandler();
    // The objects are looked up again at the next initialisation.
    mSliderBG_Name.value = EditString(mSliderBG_Name.value, "Background Object: ");
    mSliderPin_Name.value = EditString(mSliderPin_Name.value, "Pin Object: ");
    mMenuButton_Name.value = EditString(mMenuButton_Name.value, "Menu Button: ");
    mSpaceCamera_Name.value = EditString(mSpaceCamera_Name.value, "Space Camera Name: ");
}

namespace SliderDataHandlers::Sound
{

float MasterSlider::GetValue()
{
    return SoundSystem::Instance()->GetMasterVolume();
}

void MasterSlider::SetValue(float value)
{
    SoundSystem::Instance()->SetMasterVolume(value);
}

float MusicSlider::GetValue()
{
    return SoundSystem::Instance()->GetMusicVolume();
}

void MusicSlider::SetValue(float value)
{
    SoundSystem::Instance()->SetMusicVolume(value);
}

float SfxSlider::GetValue()
{
    return SoundSystem::Instance()->GetEffectsVolume();
}

void SfxSlider::SetValue(float value)
{
    SoundSystem::Instance()->SetEffectsVolume(value);
}

} // namespace SliderDataHandlers::Sound
} // namespace Kiv::UI
