#pragma once
// A trigger volume that plays a short cinematic once per scene load: when the player walks in, two
// black bars slide in from the top and bottom of the screen (in the fades' overlay space
// "FadeInSpace"), the player is frozen in its idle pose and the "HUD" space hidden, the level
// camera "main_cam" glides to the object named "ObjName" and holds there, then the bars slide out
// and player, HUD and follow camera are given back.
//
// Every part the sequence needs may be missing from a scene (the overlay camera, the object, the
// level camera, the HUD, the player): that part is skipped and the rest still runs.
#include "engine/statemachine/StateMachine.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

class CinematicSM;
class GameObject;
struct Kiv_CollisionEvent;

// A state of the cinematic: its own countdown (scaled game time, so the pause menu halts it) and
// length. The machine's own timer is left at its minimum of 0, so every queued switch happens at
// once.
class CinematicState : public State
{
    KIV_TYPE(CinematicState, State, "Kiv::CinematicState")
public:
    CinematicState(std::string name, CinematicSM& cinematic, float duration);

    float GetCountdown() const { return mCountdown; }
    float GetLength() const { return mLength; }
    void SetLength(float seconds) { mLength = seconds; }

protected:
    // The countdown lowered by the scaled frame time.
    void CountDown();
    // How far the countdown has run, 0 to 1 (a state of no length is done).
    float Progress() const;
    void Queue(const char* stateName);

    CinematicSM& mCinematic;
    float mCountdown;
    float mLength;
};

// Idle, and the state the sequence ends in.
class DummyBar : public CinematicState
{
    KIV_TYPE(DummyBar, CinematicState, "Kiv::DummyBar")
public:
    explicit DummyBar(CinematicSM& cinematic) : CinematicState("Dummy", cinematic, 0.0f) {}
};

// Makes the bars, freezes the player and hides the HUD; slides the bars in.
class GoDownBar : public CinematicState
{
    KIV_TYPE(GoDownBar, CinematicState, "Kiv::GoDownBar")
public:
    GoDownBar(CinematicSM& cinematic, float duration) : CinematicState("GoDown", cinematic, duration) {}
    void Enter() override;
    void Update() override;
};

// Holds the bars on the player; then goes to the object, or straight up without it.
class StayBars : public CinematicState
{
    KIV_TYPE(StayBars, CinematicState, "Kiv::StayBars")
public:
    StayBars(CinematicSM& cinematic, float duration) : CinematicState("Stay", cinematic, duration) {}
    // Also switches the go-to-object flag on, on every entry: so the camera always goes to the
    // object, whatever the component's "Gotoobject" says.
    void Enter() override;
    void Update() override;

    bool goToObject = true;
};

// Takes the level camera from the follow and glides it to the object.
class GoToObject : public CinematicState
{
    KIV_TYPE(GoToObject, CinematicState, "Kiv::GoToObject")
public:
    GoToObject(CinematicSM& cinematic, float duration) : CinematicState("GoToObject", cinematic, duration) {}
    void Enter() override;
    void Update() override;

    std::string objectName;

private:
    int mCameraId = -1;
    glm::vec3 mStart{0.0f};
    glm::vec3 mTarget{0.0f};
};

// Holds the camera on the object.
class StayInObject : public CinematicState
{
    KIV_TYPE(StayInObject, CinematicState, "Kiv::StayInObject")
public:
    StayInObject(CinematicSM& cinematic, float duration) : CinematicState("StayInObject", cinematic, duration)
    {
    }
    void Enter() override;
    void Update() override;
};

// Slides the bars out; on leaving gives back player, HUD and follow camera and removes the bars.
class GoUp : public CinematicState
{
    KIV_TYPE(GoUp, CinematicState, "Kiv::GoUp")
public:
    GoUp(CinematicSM& cinematic, float duration) : CinematicState("GoUp", cinematic, duration) {}
    void Enter() override;
    void Update() override;
    void Exit() override;
};

class CinematicSM : public SMComponent
{
    KIV_TYPE(CinematicSM, SMComponent, "Kiv::CinematicSM")
public:
    static constexpr const char* kOverlaySpace = "FadeInSpace";
    static constexpr const char* kHudSpace = "HUD";
    // The bars are this much wider than the overlay view, so they cover it edge to edge.
    static constexpr float kBarOverhang = 200.0f;
    static constexpr float kBarDepth = 0.9f;

    CinematicSM();

    // Builds the machine (idle in "Dummy"), arms the trigger and listens for the player.
    void LogicInitialize() override;
    void LogicShutdown() override {}
    void Edit() override;

    void OnCollision(Kiv_CollisionEvent& event);

    bool IsArmed() const { return mbArmed; }
    StateMachine* GetMachine() const { return mMachines.empty() ? nullptr : mMachines.front(); }

    // ---- what the states share ----
    // The trigger's own space and the objects the sequence looks up there.
    GameObject* TriggerSpace() const;
    GameObject* FindInTriggerSpace(const std::string& name) const;
    // Looks the overlay camera up and makes both bars in the overlay space, parked out of sight.
    void MakeBars();
    // Puts the bars a fraction of the way from just outside the view (0) to its edges (1).
    void PlaceBars(float in);
    void DestroyBars();
    GameObject* GetTopBar() const;
    GameObject* GetBottomBar() const;
    // Freezes the player in its idle pose and hides the HUD; the reverse. Without a player only
    // the HUD is changed.
    void FreezePlayer();
    void ReleasePlayer();
    // The level camera's follow component in the trigger's space (null when missing).
    IComp* FindFollowCamera() const;

    float barHeight = 100.0f;

    Property<float> GoDownTime{"GoDownTime", mProps};
    Property<float> GoUpTime{"GoUpTime", mProps};
    Property<float> GoToTimer{"GoToTimer", mProps};
    Property<float> StayBarsTime{"StayBarsTime", mProps};
    Property<float> StayInObjectTime{"StayInObjectTime", mProps};
    Property<bool> Gotoobject{"Gotoobject", mProps};
    Property<std::string> ObjName{"ObjName", mProps};

private:
    GameObject* OverlaySpace() const;
    GameObject* MakeBar(const char* name);
    void ShowHud(bool visible);
    // Writes the properties into the running machine's states.
    void PushPropertiesToStates();

    bool mbArmed = false;
    int mTopBarId = -1;
    int mBottomBarId = -1;
    int mOverlayCameraId = -1;
};

} // namespace Kiv
