#pragma once
// What a pressed button stands for: TransitionLevel fades out and loads another scene,
// QuitOnPress ends the game, SetSpaceVisibilityOnPress shows, hides, pauses and resumes named
// spaces (opening and closing menu pages), and TriggerPauseMenu opens and closes the pause menu
// with Escape or the pad's Start, stopping the rest of the scene and game time meanwhile. The
// first three sit on the button's own object and react to its press begin.
#include "engine/manager/Logic.hpp"
#include "engine/ui/MenuEvents.hpp"

#include <string>
#include <vector>

namespace Kiv
{

struct Kiv_SetSpaceVisibilityEvent;

namespace UI
{

class TransitionLevel : public LogicComp
{
    KIV_TYPE(TransitionLevel, LogicComp, "Kiv::UI::TransitionLevel")
public:
    TransitionLevel();
    void LogicInitialize() override;
    // Counts the fade down; the first update that finds it run out asks for the scene.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    Property<std::string> mTransitionToLevel{"mTransitionToLevel", mProps};
    Property<float> mTransitionDuration{"mTransitionDuration", mProps};

private:
    // The first press begin starts the fade and the countdown; later presses do nothing.
    void OnPress(ElementPressState& event);
    float mCountdown = 0.0f;
};

class QuitOnPress : public LogicComp
{
    KIV_TYPE(QuitOnPress, LogicComp, "Kiv::UI::QuitOnPress")
public:
    void LogicInitialize() override;

private:
    void OnPress(ElementPressState& event);
};

class SetSpaceVisibilityOnPress : public LogicComp
{
    KIV_TYPE(SetSpaceVisibilityOnPress, LogicComp, "Kiv::UI::SetSpaceVisibilityOnPress")
public:
    struct Entry
    {
        std::string spaceName;
        bool renderState = false;
        bool pauseState = false;
        bool operator==(const Entry&) const = default;
    };
    // {"BoolPairs": [{"SpaceName", "RenderState", "PauseState"}, ...]}. Reading replaces the list
    // with the value's entries (a value without "BoolPairs" changes nothing); a missing name
    // reads as "N/A", missing states as false; a state that is not a boolean raises the JSON
    // library's type error and leaves the list as it was.
    struct BoolStructContainer
    {
        std::vector<Entry> entries;
        bool operator==(const BoolStructContainer&) const = default;
    };

    SetSpaceVisibilityOnPress() = default;
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Each entry's space gets its pause state, then its render state; unknown names are skipped.
    void Apply() const;

    Property<BoolStructContainer> mBoolStructMap{"mBoolStructMap", mProps};

private:
    void OnPress(ElementPressState& event);
};

// Lives in the pause menu's own space. Opening pauses every other space and stops game time;
// closing resumes the spaces it paused (not those paused before it opened) and brings time back
// (to normal speed when it was opened during a hit-stop).
class TriggerPauseMenu : public LogicComp
{
    KIV_TYPE(TriggerPauseMenu, LogicComp, "Kiv::UI::TriggerPauseMenu")
public:
    static constexpr const char* kBackgroundSpace = "Menu_Background";

    void LogicInitialize() override;
    // Escape or Start, went down this frame: toggles the menu.
    void LogicUpdate() override;

    void Open();
    void Close();
    bool IsOpen() const { return mbOpen; }
    // The time scale saved by the latest opening, shared by every pause menu.
    static float SavedTimeScale() { return sSavedTimeScale; }

private:
    void OnVisibility(Kiv_SetSpaceVisibilityEvent& event);
    void ShowOwnSpaces(bool visible);

    static inline float sSavedTimeScale = 1.0f;
    bool mbOpen = false;
    // The spaces the latest opening paused (compared, never followed: one may be gone).
    std::vector<const GameObject*> mPausedByMenu;
};

} // namespace UI

template <> struct JsonTraits<UI::SetSpaceVisibilityOnPress::BoolStructContainer>
{
    using Container = UI::SetSpaceVisibilityOnPress::BoolStructContainer;
    static void Write(json& j, const Container& v);
    static void Read(const json& j, Container& v);
    static bool Equal(const Container& a, const Container& b) { return a == b; }
};

} // namespace Kiv
