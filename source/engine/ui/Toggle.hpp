#pragma once
// An on/off switch of the options menu. Each press begin flips its state, hands it to a press
// behaviour that applies it to the system (fullscreen, vertical sync, or muting the master, music
// or effects volume) and announces it with SetStateEvent, which a SetSpriteOnEvent in toggle mode
// shows as an on or off picture. A toggle with a behaviour starts from the system's state, not
// from its stored one (the player may have muted the music in an earlier run).
#include "engine/manager/Logic.hpp"
#include "engine/ui/MenuEvents.hpp"
#include "engine/ui/NamedValues.hpp"

#include <memory>
#include <string>

namespace Kiv
{
namespace UI
{

// "None" 0, "SetFullscreen" 1, "MuteMasterVolume" 2, "MuteMusicVolume" 3, "MuteSFXVolume" 4,
// "SetVSync" 5.
const NamedValueTable& PressBehaviourType();

class IPressBehaviour
{
public:
    virtual ~IPressBehaviour() = default;
    virtual void Apply(bool on) = 0;
    virtual bool GetState() = 0;
};

namespace PressBehaviours
{
// Switches the window; every text scroller of the scene then re-reads the window's size.
class SetFullscreen : public IPressBehaviour
{
public:
    void Apply(bool on) override;
    bool GetState() override;
};

class MuteMasterVolume : public IPressBehaviour
{
public:
    void Apply(bool on) override;
    bool GetState() override;
};

class MuteMusicVolume : public IPressBehaviour
{
public:
    void Apply(bool on) override;
    bool GetState() override;
};

class MuteSFXVolume : public IPressBehaviour
{
public:
    void Apply(bool on) override;
    bool GetState() override;
};

// Vertical sync through the GL swap interval.
class SetVSync : public IPressBehaviour
{
public:
    void Apply(bool on) override;
    bool GetState() override;
};
} // namespace PressBehaviours

class ToggleStateOnPress : public LogicComp
{
    KIV_TYPE(ToggleStateOnPress, LogicComp, "Kiv::UI::ToggleStateOnPress")
public:
    ToggleStateOnPress();
    void LogicInitialize() override;
    // Runs once, after every component of the scene initialised: takes the system's state,
    // applies and announces it, then goes inactive (presses still reach it).
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Replaces the behaviour with the one of "mDefaultBehaviour"; a new behaviour's state becomes
    // "State", which is applied and announced.
    void CreateBehaviour();
    // Applies "State" through the behaviour (when there is one) and announces it.
    void ApplyAndAnnounce();
    IPressBehaviour* GetBehaviour() const { return mBehaviour.get(); }

    Property<bool> State{"State", mProps};
    Property<unsigned> mDefaultBehaviour{"mDefaultBehaviour", mProps};
    Property<std::string> mMenuButton_Name{"mMenuButton_Name", mProps};

private:
    void OnPress(ElementPressState& event);

    std::unique_ptr<IPressBehaviour> mBehaviour;
    GameObject* mButton = nullptr;
};

} // namespace UI
} // namespace Kiv
