#pragma once
// What the player's melee attack breaks open. A BreakableDoor takes two hits: the first cracks it
// (its particles start), the second breaks it (its collider turns into a ghost that no longer
// blocks, its sprite goes, its particles stop, and the scene's first "Door" is hidden). A
// DropeableComp releases one object made from its archetype, where the container stands, the first
// time it is struck. Neither works by itself each frame: the attack calls Hit and Drop.
#include "engine/manager/Logic.hpp"

#include <string>

namespace Kiv
{

class BreakableDoor : public LogicComp
{
    KIV_TYPE(BreakableDoor, LogicComp, "Kiv::BreakableDoor")
public:
    static constexpr int kCrackedParticles = 100;

    bool IsEditable() const override { return true; }
    void Edit() override {}
    void LogicInitialize() override;

    // One hit: intact -> cracked -> broken; a broken door ignores further hits.
    void Hit();

    bool IsCracked() const { return mbCracked; }
    bool IsBroken() const { return mbBroken; }

private:
    void Crack();
    void Break();

    bool mbCracked = false;
    bool mbBroken = false;
};

class DropeableComp : public LogicComp
{
    KIV_TYPE(DropeableComp, LogicComp, "Kiv::DropeableComp")
public:
    DropeableComp();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicInitialize() override;

    // Makes the object "Drop" from the archetype "Dropeable" in the owner's space, at the owner's
    // position; only the first call of a scene load drops.
    void Drop();

    bool HasDropped() const { return mbDropped; }

    Property<std::string> Dropeable{"Dropeable", mProps};

private:
    bool mbDropped = false;
};

} // namespace Kiv
