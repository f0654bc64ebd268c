/*
 * Builds a skeleton's shared data in stages, each made from the one before: atlas, skeleton data,
 * state data. A failed stage leaves its own pointer and the later ones null, which IsComplete
 * turns into the result of Load.
 */
#include "engine/gfx/components/spine/SpineResources.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/gfx/components/spine/KivTextureLoader.hpp"

#include <cstdio>

namespace Kiv
{

void SpineResources::Clear()
{
    stateData.reset();
    skeletonData.reset();
    atlas.reset();
}

bool SpineResources::Load(const std::string& atlasPath, const std::string& jsonPath)
{
    Clear();
    std::string error;
    atlas = KivSpine::Atlas::fromFile(atlasPath, &KivTextureLoader::Shared(), true, &error);
    if (!atlas)
    {
        std::printf("%s\n", error.c_str());
        // The path is the message, never the format: file names may hold a '%'.
        KIV_ASSERT(false, "%s", atlasPath.c_str());
    }
    // Also called without an atlas: LoadSkeleton then reports the json path too and returns.
    LoadSkeleton(jsonPath);
    return IsComplete();
}

void SpineResources::LoadSkeleton(const std::string& jsonPath)
{
    // Both go before the atlas check, so a failed call leaves no earlier skeleton behind.
    stateData.reset();
    skeletonData.reset();
    if (!atlas)
    {
        KIV_ASSERT(false, "%s", jsonPath.c_str());
        return;
    }
    KivSpine::SkeletonJson reader(atlas.get());
    reader.setScale(1.0f);
    skeletonData = reader.readSkeletonDataFile(jsonPath);
    if (!skeletonData)
    {
        KIV_ASSERT(false, "%s", reader.getError().c_str());
        return;
    }
    stateData = std::make_unique<KivSpine::AnimationStateData>(skeletonData.get());
    stateData->setDefaultMix(0.0f);
}

} // namespace Kiv
