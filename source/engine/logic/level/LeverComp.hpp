#pragma once
// A lever the player flips by hand. Within reach of the object tagged "Player" (300 units, world
// positions) J, Return, the pad's X button or a left click starts a flip: the lever's entry in the
// lever registry is toggled at once and its object turns to the other rest angle. A flip-once
// lever can be switched on once and never back off. A lever whose entry is in the registry starts
// on, so a lever keeps its position when the player comes back to its scene.
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv
{

// J and Return; the pad's X button and the left mouse button work too.
inline const std::vector<std::uint8_t> LeverInteractionKeys = {13, 40};

class LeverComp : public LogicComp
{
    KIV_TYPE(LeverComp, LogicComp, "Kiv::LeverComp")
public:
    static constexpr float kReach = 300.0f;

    enum LeverState : int
    {
        Off = 0,
        On = 1,
        TurningOff = 2,
        TurningOn = 3
    };

    LeverComp();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicUpdate() override;

    // Adds this lever to its category in the registry, or removes it when it is there.
    void ToggleRegistration();
    // Turns the object to the offset plus the angle (radians).
    void SetAngle(float angle);

    int GetState() const { return mState; }

    Property<std::string> mLeverCategory{"mLeverCategory", mProps};
    Property<bool> mbFlipOnlyOnce{"mbFlipOnlyOnce", mProps};
    Property<float> mLeverRotateSpeed{"mLeverRotateSpeed", mProps};
    Property<float> mRadAngleMax{"mRadAngleMax", mProps};
    Property<float> mRadAngleOffset{"mRadAngleOffset", mProps};

private:
    void Start();
    bool IsRegistered() const;
    bool PlayerWithinReach() const;
    static bool FlipInput();
    bool MayFlip() const;
    void Turn();
    float Rotation() const;

    bool mbInitialised = false;
    int mState = Off;
    ObjectRef mPlayer;
};

} // namespace Kiv
