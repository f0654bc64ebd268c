#pragma once
// A flat shadow for an object: a separate object named "Shadow" in the owner's space carrying a
// Sprite that never animates by itself and shows the owner's current picture (the current cell
// of an owner playing a sprite sheet), tinted with the shadow colour, mirrored vertically and
// placed below the owner's foot. It hangs straight down ("vertical") or is
// stretched and tilted away from a light-source object found by name. A logic component: it works
// in the logic update while its space is not paused.
#include "engine/gfx/Color.hpp"
#include "engine/manager/Logic.hpp"

#include <glm/vec3.hpp>
#include <string>

namespace Kiv
{

class GameObject;
class Renderable;

class ShadowLogic : public LogicComp
{
    KIV_TYPE(ShadowLogic, LogicComp, "Kiv::ShadowLogic")
public:
    // The smallest sine of the light angle the shadow is stretched by: a light level with the foot
    // would make it infinitely long, so it stops at this many owner heights' worth.
    static constexpr float kMinLightSine = 0.1f;

    ShadowLogic();

    // Looks the light source up in the owner's space by "obj_name" and forgets the shadow; a
    // shadow this component made before is destroyed, so initialising again does not leave it
    // behind.
    void LogicInitialize() override;
    // Makes the shadow on the first update with a light source (or "vertical"), then places it and
    // copies the owner's picture onto it.
    void LogicUpdate() override;
    // Forgets the shadow (it stays in its space until the space unloads).
    void LogicShutdown() override;
    bool IsEditable() const override { return true; }
    // The inspector panel: the light source's name (looked up again when it changes), the shadow
    // colour (for shadows made from now on), the vertical switch and the offset.
    void Edit() override;

    // The objects as they are now: null once destroyed (they are held by id, not by address).
    GameObject* GetLightSource() const;
    GameObject* GetShadow() const;

    Property<std::string> obj_name{"obj_name", mProps};
    // Given to the shadow's Renderable when the shadow is made.
    Property<Color> shadowcolour{"shadowcolour", mProps};
    Property<bool> vertical{"vertical", mProps};
    Property<glm::vec3> offset{"offset", mProps};

private:
    void FindLightSource();
    GameObject* MakeShadow();
    void Place(GameObject& shadow, const GameObject* light);
    void Dress(GameObject& shadow);

    int mLightId = -1;
    int mShadowId = -1;
};

} // namespace Kiv
