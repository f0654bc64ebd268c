#pragma once
// The red flash of a struck enemy: a second state machine beside the enemy's main one with two
// states, "ChangeColor" (takes the colour step off the green and blue of one colour for the flash
// time, then gives them back at full) and the initial "DummyColor" (does nothing). Health's family
// rules start it with FlashRed; a flash under way is neither restarted nor lengthened. Its time
// counts the frame time times the time scale, so a hit-stop holds the tint.
//
// The families differ only in the colour they tint and in what they do when the flash ends:
// TankChangeColor and RangedChangeColor (the skeleton's colour; the hit particles stop),
// SummonerChangeColor (the skeleton's colour; also the boss's) and FlockChangeColor (the particle
// emitter's colour, whose per-particle colours it turns off).
#include "engine/serializer/Serializable.hpp"
#include "engine/statemachine/StateMachine.hpp"

namespace Kiv
{

struct Color;

class ChangeColorState : public State
{
    KIV_TYPE(ChangeColorState, State, "Kiv::ChangeColorState")
public:
    static constexpr const char* kName = "ChangeColor";
    static constexpr double kDefaultFlashTime = 0.0375;
    static constexpr float kDefaultColourStep = 0.5f;

    ChangeColorState(double flashTime, float colourStep);

    void Enter() override;
    void Update() override;
    void Exit() override;

    double elapsed = 0.0;
    double flashTime;
    float colourStep;

protected:
    // The colour the flash tints; null when the owner lacks the component that holds it.
    virtual Color* TintedColour() = 0;
    virtual void OnFlashStart() {}
    virtual void OnFlashEnd() {}
};

// Tints the owner's SpineSkeletonComp.
class SkeletonChangeColor : public ChangeColorState
{
    KIV_TYPE(SkeletonChangeColor, ChangeColorState, "Kiv::SkeletonChangeColor")
public:
    using ChangeColorState::ChangeColorState;

protected:
    Color* TintedColour() override;
};

// Also stops the hit particles Health threw ("MaxActiveCount" 0).
class TankChangeColor : public SkeletonChangeColor
{
    KIV_TYPE(TankChangeColor, SkeletonChangeColor, "Kiv::TankChangeColor")
public:
    using SkeletonChangeColor::SkeletonChangeColor;

protected:
    void OnFlashEnd() override;
};

class RangedChangeColor : public SkeletonChangeColor
{
    KIV_TYPE(RangedChangeColor, SkeletonChangeColor, "Kiv::RangedChangeColor")
public:
    using SkeletonChangeColor::SkeletonChangeColor;

protected:
    void OnFlashEnd() override;
};

class SummonerChangeColor : public SkeletonChangeColor
{
    KIV_TYPE(SummonerChangeColor, SkeletonChangeColor, "Kiv::SummonerChangeColor")
public:
    using SkeletonChangeColor::SkeletonChangeColor;
};

// Tints the owner's ParticleEmitter, whose per-particle colours it turns off for good.
class FlockChangeColor : public ChangeColorState
{
    KIV_TYPE(FlockChangeColor, ChangeColorState, "Kiv::FlockChangeColor")
public:
    using ChangeColorState::ChangeColorState;

protected:
    Color* TintedColour() override;
    void OnFlashStart() override;
};

// "DummyColor": the resting state of the flash machine.
class Dummy : public State
{
    KIV_TYPE(Dummy, State, "Kiv::Dummy")
public:
    static constexpr const char* kName = "DummyColor";
    Dummy() : State(kName, 0.0f) {}
};

class TankDummy : public State
{
    KIV_TYPE(TankDummy, State, "Kiv::TankDummy")
public:
    TankDummy() : State(Dummy::kName, 0.0f) {}
};

// The flash's two tuning values as the families save them, registered last among their properties:
// "red_dur" (flash time in seconds) and "how_red" (the colour step).
struct RedFlashProperties
{
    explicit RedFlashProperties(PROP_MAP& map) : red_dur("red_dur", map), how_red("how_red", map)
    {
        red_dur.value = ChangeColorState::kDefaultFlashTime;
        how_red.value = ChangeColorState::kDefaultColourStep;
    }
    // Copies the values into a running flash (an inspector's edit).
    void CopyInto(ChangeColorState* flash) const;

    Property<double> red_dur;
    Property<float> how_red;
};

// Adds the flash machine to the owner's SMComponent (right after its main machine): flash and
// resting state, in that order, resting first. Takes both states; returns the machine.
StateMachine* AddRedFlashMachine(SMComponent& machines, ChangeColorState* flash, State* resting);
// Queues "ChangeColor" on the second machine; nothing when there is none.
void FlashRed(SMComponent& machines);

} // namespace Kiv
