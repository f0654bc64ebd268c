/*
 * Keeps an on/off State in step with a system setting and tells the rest of the space about it. A
 * press flips State, and ApplyAndAnnounce passes it to the behaviour, then sends a SetStateEvent
 * with the owner as source. Creating a behaviour first goes the other way, reading the system into
 * State before the same call. This happens at initialisation and again in the update, so listeners
 * that subscribed after this toggle also get the state.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/ui/TextScroller.hpp"

namespace Kiv::UI
{

const NamedValueTable& PressBehaviourType()
{
    static const NamedValueTable table = {
        {"None", 0},          {"SetFullscreen", 1}, {"MuteMasterVolume", 2}, {"MuteMusicVolume", 3},
        {"MuteSFXVolume", 4}, {"SetVSync", 5}};
    return table;
}

namespace PressBehaviours
{

void SetFullscreen::Apply(bool on)
{
    // CreateBehaviour applies the state it has just read; this return keeps that from switching
    // the window again and refreshing the scrollers.
    if (on == GetState()) return;
    Graphics::Instance()->SetFullscreen(on);
    // Sent after the switch, because the scrollers read the window's size while handling it.
    TextScroller::RequestUpdateTextEvent refresh;
    SendInEverySpace(refresh);
}

bool SetFullscreen::GetState()
{
    return IsWindowFullscreen();
}

void MuteMasterVolume::Apply(bool on)
{
    SoundSystem::Instance()->SetMasterMuted(on);
}

bool MuteMasterVolume::GetState()
{
    return SoundSystem::Instance()->IsMasterMuted();
}

void MuteMusicVolume::Apply(bool on)
{
    SoundSystem::Instance()->SetMusicMuted(on);
}

bool MuteMusicVolume::GetState()
{
    return SoundSystem::Instance()->IsMusicMuted();
}

void MuteSFXVolume::Apply(bool on)
{
    SoundSystem::Instance()->SetEffectsMuted(on);
}

bool MuteSFXVolume::GetState()
{
    return SoundSystem::Instance()->IsEffectsMuted();
}

void SetVSync::Apply(bool on)
{
    Graphics::Instance()->SetVerticalSync(on);
}

bool SetVSync::GetState()
{
    return Graphics::Instance()->GetVerticalSync();
}

} // namespace PressBehaviours

ToggleStateOnPress::ToggleStateOnPress()
{
    State.value = true;
    mDefaultBehaviour.value = 0;
    mMenuButton_Name.value = "";
}

void ToggleStateOnPress::CreateBehaviour()
{
    using namespace PressBehaviours;
    switch (mDefaultBehaviour.value)
    {
    case 1:
        mBehaviour = std::make_unique<SetFullscreen>();
        break;
    case 2:
        mBehaviour = std::make_unique<MuteMasterVolume>();
        break;
    case 3:
        mBehaviour = std::make_unique<MuteMusicVolume>();
        break;
    case 4:
        mBehaviour = std::make_unique<MuteSFXVolume>();
        break;
    case 5:
        // Applied, not only announced: the switch must do what it shows.
        mBehaviour = std::make_unique<SetVSync>();
        break;
    default:
        mBehaviour.reset();
        break;
    }
    if (!mBehaviour) return;
    // Read before applying; the other way round, the stored value would overwrite the player's
    // current setting.
    State.value = mBehaviour->GetState();
    ApplyAndAnnounce();
}

void ToggleStateOnPress::ApplyAndAnnounce()
{
    if (mBehaviour) mBehaviour->Apply(State.value);
    SetStateEvent event(mOwner, State.value);
    SendInSpace(mOwner, event);
}

void ToggleStateOnPress::LogicInitialize()
{
    if (!mOwner) return;
    mOwner->AddListener(this, &ToggleStateOnPress::OnPress);
    CreateBehaviour();
    mButton =
        mMenuButton_Name.value.empty() ? nullptr : mOwner->GetRoot()->FindChildByName(mMenuButton_Name.value);
}

void ToggleStateOnPress::LogicUpdate()
{
    CreateBehaviour();
    if (mBehaviour) State.value = mBehaviour->GetState();
    // With no behaviour this is the call that announces the stored State, since CreateBehaviour
    // returned early.
    ApplyAndAnnounce();
    SetActive(false);
}

void ToggleStateOnPress::OnPress(ElementPressState& event)
{
    // mButton is null when not named or not found, so a null source must be refused before the
    // comparison below.
    if (event.value != ElementBegin || !event.source) return;
    if (event.source != mOwner && event.source != mButton) return;
    State.value = !State.value;
    ApplyAndAnnounce();
}

void ToggleStateOnPress::Edit()
{
    // With a behaviour set, the system decides State, so it is offered for editing only without
    // one.
    if (mDefaultBehaviour.value == 0) State.value = EditBool(State.value, "Default state: ");
    // A new behaviour reads the system's state and announces it at once.
    if (EditEnumComboOnPick(PressBehaviourType(), mDefaultBehaviour.value, "Press Behaviour: "))
        CreateBehaviour();
    mMenuButton_Name.value = EditString(mMenuButton_Name.value, "Menu Button Name: ");
}

} // namespace Kiv::UI
