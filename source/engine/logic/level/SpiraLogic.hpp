#pragma once
// Decoration and simple moving platforms without physics, moved once per frame (frame counts, not
// frame time). A "cloud" drifts left by its speed each frame and jumps back right after a long
// while; a "platform" moves up and down, changing direction every "step" frames with a new random
// speed between "minspeed" and "maxspeed" (tenths of a unit per frame). Both modes on one object
// share the frame counter and the speed.
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class SpiraLogic : public LogicComp
{
    KIV_TYPE(SpiraLogic, LogicComp, "Kiv::SpiraLogic")
public:
    // A cloud jumps back after this many frames per unit of speed, by as many units.
    static constexpr int kWrapFactor = 15000;

    SpiraLogic();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicUpdate() override;

    int GetSpeed() const { return mSpeed; }

    Property<bool> cloud{"cloud", mProps};
    Property<bool> platform{"platform", mProps};
    Property<int> minspeed{"minspeed", mProps};
    Property<int> maxspeed{"maxspeed", mProps};
    Property<int> step{"step", mProps};

private:
    void Drift(float& x);
    void Bob(float x, float& y);
    // A speed between the two limits; a maximum below the minimum gives the minimum.
    int DrawSpeed() const;

    int mCounter = 0;
    int mSpeed = 1;
    bool mbNextUp = true;
};

} // namespace Kiv
