#pragma once
// A pin on a bar that shows and changes one number of the game (today one of the three sound
// volumes). The player drags along the bar with the mouse or, with the slider's menu button
// focused, steps the value with left and right. The number lives elsewhere: a data handler chosen
// by the slider's type reads and writes it, so the pin always shows the current value.
#include "engine/manager/Logic.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/NamedValues.hpp"

#include <memory>
#include <string>

namespace Kiv
{

class Camera;

namespace UI
{

// "eNone" 0, "MasterVolume" 1, "MusicVolume" 2, "SFXVolume" 3.
const NamedValueTable& SliderType();

class Slider : public LogicComp
{
    KIV_TYPE(Slider, LogicComp, "Kiv::UI::Slider")
public:
    class ISliderDataHandler
    {
    public:
        virtual ~ISliderDataHandler() = default;
        virtual float GetValue() = 0;
        virtual float GetStep() = 0;
        virtual float GetMin() = 0;
        virtual float GetMax() = 0;
        virtual void SetValue(float value) = 0;
    };

    Slider();
    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Replaces the handler with the one of "mSliderType" (none for "eNone" or an unknown type).
    void CreateHandler();
    ISliderDataHandler* GetHandler() const { return mHandler.get(); }
    // Sets min when v is below it, else the smaller of max and v; nothing without a handler.
    void SetClamped(float v);
    // Puts the pin where the value lies along the bar (both objects and a handler needed).
    void PlacePin();

    Property<unsigned> mSliderType{"mSliderType", mProps};
    Property<std::string> mSliderBG_Name{"mSliderBG_Name", mProps};
    Property<std::string> mSliderPin_Name{"mSliderPin_Name", mProps};
    Property<std::string> mMenuButton_Name{"mMenuButton_Name", mProps};
    Property<std::string> mSpaceCamera_Name{"mSpaceCamera_Name", mProps};

private:
    void OnDirection(Menu::TraverseDirectionEvent& event);
    void Drag();

    std::unique_ptr<ISliderDataHandler> mHandler;
    GameObject* mBackground = nullptr;
    GameObject* mPin = nullptr;
    GameObject* mButton = nullptr;
    Camera* mCamera = nullptr;
};

namespace SliderDataHandlers::Sound
{

// The step and range the three volumes share.
class SoundSlider : public Slider::ISliderDataHandler
{
public:
    float GetStep() override { return 0.05f; }
    float GetMin() override { return 0.0f; }
    float GetMax() override { return 1.0f; }
};

// The master group's own volume.
class MasterSlider : public SoundSlider
{
public:
    float GetValue() override;
    void SetValue(float value) override;
};

// The music group's volume.
class MusicSlider : public SoundSlider
{
public:
    float GetValue() override;
    void SetValue(float value) override;
};

// The effects group's volume.
class SfxSlider : public SoundSlider
{
public:
    float GetValue() override;
    void SetValue(float value) override;
};

} // namespace SliderDataHandlers::Sound
} // namespace UI
} // namespace Kiv
