#pragma once
// Makes an object breathe: its scale moves linearly to "max_scale" over "time" seconds ("Bigger"),
// then back to "min_scale" ("Smaller"), and so on, in game time (it stops while the time scale
// is 0).
#include "engine/statemachine/StateMachine.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

// Moves the object's scale from where it is on entry to a target over a duration, then queues the
// next state. The ratio is not clamped: on the last frame it may pass the target slightly.
class LerpScale : public State
{
public:
    LerpScale(std::string name, std::string next, float duration, const glm::vec3& target);

    void Enter() override;
    void Update() override;

    glm::vec3 target;

private:
    glm::vec3 mStart{0.0f};
    float mElapsed = 0.0f;
    std::string mNext;
    float mLerpDuration;
};

class PulsateComp : public SMComponent
{
    KIV_TYPE(PulsateComp, SMComponent, "Kiv::PulsateComp")
public:
    PulsateComp();
    void Edit() override;
    // Builds the machine ("Bigger", then "Smaller") and enters "Bigger" at once; "time" is read
    // here only.
    void LogicInitialize() override;

    Property<glm::vec3> max_scale{"max_scale", mProps};
    Property<glm::vec3> min_scale{"min_scale", mProps};
    Property<float> time{"time", mProps};
};

} // namespace Kiv
