// Skeleton atlases as text, without page textures.
#include "support/FuzzSupport.hpp"

#include "engine/gfx/components/spine/runtime/Atlas.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto atlas = KivSpine::Atlas::fromText(KivFuzz::AsText(data, size), "mem", nullptr, false, &error);
    // Text the reader refuses gives a null atlas and is skipped; otherwise each region is looked
    // up by its own name, so duplicate names are searched once per region.
    if (atlas)
        for (const auto& region : atlas->getRegions())
            atlas->findRegion(region->name);
    return 0;
}
