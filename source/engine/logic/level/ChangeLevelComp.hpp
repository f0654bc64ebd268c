#pragma once
// A door between rooms. When the player touches it, the screen fades out, the room "nextlevel" is
// loaded and the door the player is to arrive at ("nextdoor") is remembered as the next-door name.
// In the next room MoveMgr hands the arriving player to the door of that name, whose component
// places it, starts its scripted walk or jump in and can show the room's name.
//
// The player hangs frozen in place while the screen goes black. When the room cannot be loaded the
// screen is faded in again and the player gets its control back.
#include "engine/logic/level/SceneRequest.hpp"
#include "engine/manager/Logic.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

class GameObject;
struct Kiv_CollisionEvent;

// The door the player is to arrive at in the next room; empty when none. Lives for the whole run.
std::string& NextDoorName();

class ChangeLevelComp : public LogicComp
{
    KIV_TYPE(ChangeLevelComp, LogicComp, "Kiv::ChangeLevelComp")
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kTextSpace = "TextSpace";

    ChangeLevelComp();

    void LogicInitialize() override;
    // Gives the player back and uncovers the screen when the next room did not load.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    void OnCollision(Kiv_CollisionEvent& event);
    // On the arrival door (called by MoveMgr only): puts the player on the door, starts its entry
    // move and shows the room name when asked to.
    void PlaceArrivingPlayer();

    Property<glm::vec3> spawnpos{"spawnpos", mProps};
    Property<bool> spawnflip{"spawnflip", mProps};
    Property<double> animTime{"animTime", mProps};
    Property<std::string> nextlevel{"nextlevel", mProps};
    Property<std::string> nextdoor{"nextdoor", mProps};
    Property<std::string> main_cam{"main_cam", mProps};
    Property<double> height{"height", mProps};
    Property<double> dist{"dist", mProps};
    Property<bool> spawn_up{"spawn_up", mProps};
    Property<bool> spawn_right{"spawn_right", mProps};
    Property<bool> display_text{"display_text", mProps};
    Property<std::string> text{"text", mProps};
    Property<float> text_height{"text_height", mProps};
    Property<float> text_x_scale{"text_x_scale", mProps};
    Property<float> text_time{"text_time", mProps};
    Property<float> text_fade_time{"text_fade_time", mProps};
    Property<float> text_start_time{"text_start_time", mProps};

private:
    void StartEntryMove(GameObject& player, const glm::vec3& door);
    void ShowRoomName();
    // The overlay space of the room name with its camera, made on first use.
    static GameObject* TextSpace();
    void FreezePlayer(GameObject& player);
    void ReleasePlayer();

    SceneRequest mRequest;
    // What the freeze changed, to be given back when the room does not load.
    int mFrozenPlayerId = -1;
    glm::vec3 mFrozenGravity{0.0f};
    bool mbFrozenLoop = false;
};

} // namespace Kiv
