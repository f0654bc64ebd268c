#pragma once
// One per room: fades the room in on its first update and hands the arriving player to the door
// named by the next-door name (see ChangeLevelComp), moving the level camera ("main_cam") to the
// player's x. A name that names no door with a ChangeLevelComp is dropped.
#include "engine/manager/Logic.hpp"

#include <string>

namespace Kiv
{

class MoveMgr : public LogicComp
{
    KIV_TYPE(MoveMgr, LogicComp, "Kiv::MoveMgr")
public:
    static constexpr float kFadeInSeconds = 0.2f;

    MoveMgr();

    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    bool IsPlacementPending() const { return mbPlacementPending; }

    Property<std::string> main_cam{"main_cam", mProps};

private:
    void PlaceArrivingPlayer();
    // Developer keys: Left Ctrl + P puts the player on "LDoor", Left Ctrl + N on "RDoor".
    void DeveloperJumps();

    bool mbPlacementPending = false;
    bool mbFadeInPending = false;
};

} // namespace Kiv
