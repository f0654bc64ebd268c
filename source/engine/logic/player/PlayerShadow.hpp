#pragma once
// A drop shadow for a character (the hero, and the enemies that carry one): on its first update it
// makes a separate object named "Shadow" in the owner's space with a tinted picture, as wide as
// the owner plus 80, and every frame it puts that object where a downward ray from the owner's
// main collider meets an object tagged "Floor" (over a pit it stays where it was). The shadow
// object goes when its owner does.
#include "engine/gfx/Color.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <string>

namespace Kiv
{

class PlayerShadow : public LogicComp
{
    KIV_TYPE(PlayerShadow, LogicComp, "Kiv::PlayerShadow")
public:
    static constexpr const char* kDefaultPicture = "light2.png";

    PlayerShadow();

    // Forgets a shadow made before (it is destroyed) and makes a new one on the next update.
    void LogicInitialize() override;
    void LogicUpdate() override;
    // The owner is going (or the component is): so does its shadow.
    void LogicShutdown() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // The shadow object as it is now; null before the first update or once it is gone.
    GameObject* GetShadow() const;

    Property<Color> shadowcolour{"shadowcolour", mProps};
    Property<std::string> filename{"filename", mProps};

private:
    void MakeShadow();
    void DestroyShadow();

    ObjectRef mShadow;
    bool mbFirstUpdate = true;
};

} // namespace Kiv
