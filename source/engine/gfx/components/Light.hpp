#pragma once
// A renderable that adds light: placed in a space drawn by a lighting camera, it adds its texture,
// tinted by its colour and weighted by its alpha, onto the camera's framebuffer, which starts at the
// ambient colour; the graphics system then multiplies the finished lighting image over the window.
// In a space drawn by an ordinary camera it brightens the scene directly.
#include "engine/gfx/components/Renderable.hpp"

namespace Kiv
{

class Light : public Renderable
{
    KIV_TYPE(Light, Renderable, "Kiv::Light")
public:
    static constexpr const char* kDefaultLightTexture = "Resources/Sprites/Light2.png";

    Light();

    // The renderable's draw with additive blending (source alpha, one), whatever its blend mode.
    void Draw(bool forceReload) override;
    // The inspector panel: visibility, picture, flips, outline and the light's colour.
    void Edit() override;
};

} // namespace Kiv
