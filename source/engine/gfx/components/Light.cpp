/*
 * Draws a renderable with additive blending and offers a panel cut down to the settings a light
 * needs.
 */
#include "engine/gfx/components/Light.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/resources/GlCheck.hpp"

namespace Kiv
{

Light::Light()
{
    mFilename.value = kDefaultLightTexture;
}

void Light::Draw(bool forceReload)
{
    // The result is source times its alpha plus what is there: red 1.0 at alpha 0.5 adds 0.5.
    if (KIV_GL_ALLOWED()) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Renderable::Draw(forceReload);
}

void Light::Edit()
{
    mbIsVisible.value = EditBool(mbIsVisible.value, "Enable Visibility");
    EditTexture("Change the Light image");
    mbSpriteFlipX.value = EditBool(mbSpriteFlipX.value, "Flip the Light on X-axis");
    mbSpriteFlipY.value = EditBool(mbSpriteFlipY.value, "Flip the Light on Y-axis");
    mbDebugOutline = EditBool(mbDebugOutline, "Debug Light Outline");
    EditColor(m_modul_col.value, "Light Color: ");
}

} // namespace Kiv
