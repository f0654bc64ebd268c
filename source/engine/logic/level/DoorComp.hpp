#pragma once
// Doors and door pictures opened by levers. A DoorComp waits for the lever categories it names:
// once they are complete it shakes its object for "shakeTime" seconds and then slides it by
// "moveOffset" over "moveTime" seconds; when they are no longer complete it slides back without
// shaking. A DoorSpriteChild swaps its object's picture between a deactivated and an activated
// one by the same test and can spawn an archetype where it stands when it activates.
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/Logic.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

class DoorComp : public LogicComp
{
    KIV_TYPE(DoorComp, LogicComp, "Kiv::DoorComp")
public:
    DoorComp();
    bool IsEditable() const override { return true; }
    void Edit() override;
    // Takes the start position; a "start_open" door whose categories are already complete starts
    // at the end of its move.
    void LogicInitialize() override;
    void LogicUpdate() override;

    // Where the door stands while shaking, timer seconds into the shake: each of "shakeNum" equal
    // cycles goes out to four targets in turn and back.
    glm::vec3 ShakePosition(float timer) const;
    float GetTimer() const { return mTimer; }

    Property<float> shakeTime{"shakeTime", mProps};
    Property<int> shakeNum{"shakeNum", mProps};
    Property<float> moveTime{"moveTime", mProps};
    Property<glm::vec3> shakeOffset{"shakeOffset", mProps};
    Property<glm::vec3> moveOffset{"moveOffset", mProps};
    Property<LeverCategoryVec> categories{"categories", mProps};
    Property<bool> start_open{"start_open", mProps};

private:
    // The slide: the share of the move done timer seconds in. A door without a move time is all
    // the way open once the shake is over.
    glm::vec3 MovePosition(float timer) const;
    void Place(const glm::vec3& position);

    float mTimer = 0.0f;
    glm::vec3 mStart{0.0f};
};

class DoorSpriteChild : public LogicComp
{
    KIV_TYPE(DoorSpriteChild, LogicComp, "Kiv::DoorSpriteChild")
public:
    DoorSpriteChild();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicInitialize() override;
    void LogicUpdate() override;

    bool IsActivated() const { return mbActivated; }

    Property<std::string> filename1{"filename1", mProps};
    Property<std::string> filename2{"filename2", mProps};
    Property<LeverCategoryVec> categories{"categories", mProps};
    Property<std::string> archetype{"archetype", mProps};
    Property<bool> spawn_archetype{"spawn_archetype", mProps};
    Property<bool> spawn_at_start{"spawn_at_start", mProps};

private:
    void Show(const std::string& path);
    void Spawn();

    bool mbActivated = false;
};

} // namespace Kiv
