#pragma once
// The shared setup of one skeleton file pair: the atlas (with its page textures), the skeleton data
// read against it, and the animation-state data over that. Complete when both the atlas and the
// skeleton data are there; every failure is reported through a developer box and leaves the part
// that failed empty.
#include "engine/gfx/components/spine/runtime/KivSpine.hpp"

#include <memory>
#include <string>

namespace Kiv
{

struct SpineResources
{
    SpineResources() = default;
    SpineResources(const SpineResources&) = delete;
    SpineResources& operator=(const SpineResources&) = delete;
    ~SpineResources() { Clear(); }

    // Clears, reads the atlas (its pages through the engine's texture loader), then the skeleton
    // data. True when complete.
    bool Load(const std::string& atlasPath, const std::string& jsonPath);
    // Reads the skeleton data (scale 1) and makes its animation-state data (default mix 0) over
    // the atlas already loaded.
    void LoadSkeleton(const std::string& jsonPath);
    // Skeleton data and state data go before the atlas their attachments point into.
    void Clear();
    bool IsComplete() const { return atlas && skeletonData; }

    std::unique_ptr<KivSpine::Atlas> atlas;
    std::unique_ptr<KivSpine::SkeletonData> skeletonData;
    std::unique_ptr<KivSpine::AnimationStateData> stateData;
};

} // namespace Kiv
