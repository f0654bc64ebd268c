#pragma once
// A checkpoint: while the hero ("Player") touches it, pressing B (key or controller) saves the
// hero's position and the current scene as the respawn point. It saves once, until it is
// initialised again (every scene load re-arms it).
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class RespawnLogic : public LogicComp
{
    KIV_TYPE(RespawnLogic, LogicComp, "Kiv::RespawnLogic")
public:
    void LogicInitialize() override;
    void LogicShutdown() override;
    bool IsEditable() const override { return true; }

    void OnCollision(Kiv_CollisionEvent& event);

    int savesCount = 0;
};

} // namespace Kiv
