#pragma once
// The hero's health on the HUD. HealthLogic sits on the bar's sprite: it shrinks the bar from its
// right end as the hero's health falls (the left end stays where the scene put it), holds the
// hero's health at 200, and drops a "HealthSplat" effect (from the archetype of that name) at the
// bar's end at every loss. HealthAnim sits on such an effect and destroys its object once its
// sprite animation has played to the end.
#include "engine/manager/Logic.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{

class HealthLogic : public LogicComp
{
    KIV_TYPE(HealthLogic, LogicComp, "Kiv::HealthLogic")
public:
    static constexpr int kMaxHealth = 200;
    static constexpr const char* kSplatArchetype = "HealthSplat";

    // Records the bar's full length and place; no health seen yet.
    void LogicInitialize() override;
    // Follows the hero's health (see the source); in developer mode Left Ctrl + H gives the hero
    // 1000 more, which the next frame brings back to 200.
    void LogicUpdate() override;

    int LastHealthSeen() const { return mLastHealth; }

private:
    void PlaceBar(TransformComp& bar, int health) const;
    void DropSplat(const TransformComp& bar) const;

    glm::vec3 mFullPosition{0.0f};
    glm::vec3 mFullScale{1.0f};
    int mLastHealth = 0;
};

class HealthAnim : public LogicComp
{
    KIV_TYPE(HealthAnim, LogicComp, "Kiv::HealthAnim")
public:
    // The owner's sprite is looked up on every update, so a sprite removed meanwhile is never read.
    void LogicUpdate() override;
};

} // namespace Kiv
