#pragma once
// Respawning out of water inside one scene. A WaterCheckpoint remembers where the hero ("Player")
// touched it last (LastWaterCheckpointPosition, kept for the run); touching a WaterRespawn fades
// the screen out, puts the hero back at that position with the camera on it, stops it, and fades
// in again. Nothing is saved and health is not touched.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class WaterRespawn : public LogicComp
{
    KIV_TYPE(WaterRespawn, LogicComp, "Kiv::WaterRespawn")
public:
    static constexpr double kFadeSeconds = 0.4;

    void LogicInitialize() override;
    // While a respawn is pending: the teleport once the fade-out has run.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }

    void OnCollision(Kiv_CollisionEvent& event);

    bool respawnPending = false;
    double elapsed = 0.0;
    double fadeDuration = 0.0;

private:
    void Teleport();
};

class WaterCheckpoint : public LogicComp
{
    KIV_TYPE(WaterCheckpoint, LogicComp, "Kiv::WaterCheckpoint")
public:
    void LogicInitialize() override;
    bool IsEditable() const override { return true; }

    void OnCollision(Kiv_CollisionEvent& event);
};

} // namespace Kiv
