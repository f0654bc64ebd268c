/*
 * Links atlas pages to engine textures: load finds or loads the picture and attaches a
 * heap-allocated SpinePageTexture to the page, TextureOf reads through it, and unload deletes it.
 */
#include "engine/gfx/components/spine/KivTextureLoader.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/ResourceManager.hpp"

namespace Kiv
{

KivTextureLoader& KivTextureLoader::Shared()
{
    static KivTextureLoader loader;
    return loader;
}

void KivTextureLoader::load(KivSpine::AtlasPage& page, const std::string& path)
{
    ResourceManager* resources = ResourceManager::Instance();
    std::shared_ptr<TResource<Texture>> texture = resources->GetTexture(path);
    if (!texture) texture = std::dynamic_pointer_cast<TResource<Texture>>(resources->Load(path));
    if (!texture || !texture->GetData())
    {
        KIV_ASSERT(false, "%s", path.c_str());
        return;
    }
    const Texture* picture = texture->GetData();
    page.setWidth(picture->width);
    page.setHeight(picture->height);
    // The page now carries the only pointer to this object, so unload must receive it exactly
    // once. Moving the reference keeps the texture alive without another count.
    page.setRendererObject(new SpinePageTexture{std::move(texture)});
}

void KivTextureLoader::unload(void* texture)
{
    delete static_cast<SpinePageTexture*>(texture);
}

Texture* KivTextureLoader::TextureOf(const void* rendererObject)
{
    return rendererObject ? static_cast<const SpinePageTexture*>(rendererObject)->Get() : nullptr;
}

} // namespace Kiv
