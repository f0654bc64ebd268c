#pragma once
// A door of its own, without levers: while the player stands less than 300 units to the right of
// this object (seen along a ray to the right) and holds E, the object named "Door" in the space
// "Secondary" rises by 10 units a frame.
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

namespace Kiv
{

class GameObject;

class DoorLogic : public LogicComp
{
    KIV_TYPE(DoorLogic, LogicComp, "Kiv::DoorLogic")
public:
    static constexpr float kReach = 300.0f;
    static constexpr float kRisePerFrame = 10.0f;

    bool IsEditable() const override { return true; }
    void Edit() override {}
    // Finds the door: in the space "Secondary", the first direct child named "Door", or else the
    // first object of that name in a child's subtree.
    void LogicInitialize() override;
    void LogicUpdate() override { CheckPlayer(); }

    void Open();
    void CheckPlayer();

    // The door as it is now; looked for again while none was found.
    GameObject* GetDoor();

private:
    void FindDoor();

    ObjectRef mDoor;
};

} // namespace Kiv
