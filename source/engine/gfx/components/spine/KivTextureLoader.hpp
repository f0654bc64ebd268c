#pragma once
// The engine's side of atlas page textures: a page's picture is the texture the resource manager
// has registered under the page's path (loaded on the spot when it has none). The page holds a
// shared reference to it, so the texture lives as long as the atlas that draws with it, whatever
// the resource manager does with its own reference in the meantime.
#include "engine/gfx/components/spine/runtime/Atlas.hpp"
#include "engine/resources/IResource.hpp"

#include <memory>

namespace Kiv
{

class Texture;

// What a page's renderer object points at.
struct SpinePageTexture
{
    std::shared_ptr<TResource<Texture>> resource;

    Texture* Get() const { return resource ? resource->GetData() : nullptr; }
};

class KivTextureLoader : public KivSpine::TextureLoader
{
public:
    // The one loader every atlas uses; it lives until the process ends.
    static KivTextureLoader& Shared();

    // Sets the page's renderer object to a SpinePageTexture and takes the page's size from the
    // texture. A page whose picture cannot be had is reported (the box shows the page path) and
    // keeps no renderer object.
    void load(KivSpine::AtlasPage& page, const std::string& path) override;
    // Drops the page's reference.
    void unload(void* texture) override;

    // The texture behind a page's or region attachment's renderer object (null for none).
    static Texture* TextureOf(const void* rendererObject);
};

} // namespace Kiv
