#pragma once
// Counts the hero's landed hits in a row and shows the count in the HUD text of the object named
// "CounterText". It sits on the hero, where every hit that reaches a creature with health sends a
// HitLandedEvent; the count drops back to 0 once no hit has landed for "loss_time" seconds of game
// time. In developer mode a press of J also counts as a landed hit; J is the light attack too, so a
// J attack that lands then counts twice.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

namespace Kiv
{

class Text;

// Sent to the hero's object for every hit of its attacks that reaches a creature with health.
struct HitLandedEvent : Kiv_Event
{
    KIV_EVENT_TYPE(HitLandedEvent, Kiv_Event)
};

class ComboCounter : public LogicComp
{
    KIV_TYPE(ComboCounter, LogicComp, "Kiv::ComboCounter")
public:
    static constexpr const char* kTextObject = "CounterText";

    ComboCounter();

    // Subscribes to the landed hits; count and timer from 0, the text looked up again.
    void LogicInitialize() override;
    // Finds the text while it has none, times the combo out, and counts the developer's J.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    void OnHitLanded(HitLandedEvent& event);

    int GetCount() const { return mCount; }
    double TimeSinceLastHit() const { return mSinceLastHit; }

    Property<double> loss_time{"loss_time", mProps};

private:
    // The text component of "CounterText", found again when it is gone; null without one.
    Text* CounterText();
    void ShowCount();

    ObjectRef mTextObject;
    double mSinceLastHit = 0.0;
    int mCount = 0;
};

} // namespace Kiv
