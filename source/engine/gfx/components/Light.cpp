#include "engine/gfx/components/Light.hpp"

#include "engine/gfx/resources/GlCheck.hpp"

namespace Kiv
{

Light::Light()
{
    mFilename.value = kDefaultLightTexture;
}

void Light::Draw(bool forceReload)
{
    if (KIV_GL_ALLOWED()) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Renderable::Draw(forceReload);
}

} // namespace Kiv
