#pragma once
// A trigger that switches the background music when the player touches it: the combat music
// (music emitter 0) pauses and the piano intro (music emitter 2) resumes. Once per scene.
#include "engine/manager/Logic.hpp"

namespace Kiv
{

struct Kiv_CollisionEvent;

class FadeOutEmitter : public LogicComp
{
    KIV_TYPE(FadeOutEmitter, LogicComp, "Kiv::FadeOutEmitter")
public:
    static constexpr unsigned kCombatMusic = 0;
    static constexpr unsigned kPianoIntro = 2;

    void LogicInitialize() override;

    void OnCollision(Kiv_CollisionEvent& event);
};

} // namespace Kiv
