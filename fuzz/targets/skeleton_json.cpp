// Skeleton files (JSON) read against the game's own atlas (its skeleton seeds the search), then
// posed through each animation as the skeleton component poses them, with the world vertices of
// every attachment shown.
#include "support/FuzzSupport.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/gfx/components/spine/runtime/Atlas.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonData.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonJson.hpp"
#include "engine/gfx/components/spine/runtime/Slot.hpp"

#include <memory>
#include <vector>

namespace
{
// The world positions of every visible attachment, as drawing reads them.
void ShowAttachments(const KivSpine::Skeleton& skeleton)
{
    // One buffer serves all slots and is resized to fit each attachment before its vertices are
    // written.
    std::vector<float> vertices;
    for (KivSpine::Slot* slot : skeleton.getDrawOrder())
    {
        KivSpine::Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        if (auto* region = dynamic_cast<KivSpine::RegionAttachment*>(attachment))
        {
            // A region is a quad: four corners of x and y make 8 floats.
            vertices.resize(8);
            region->computeWorldVertices(slot->getBone(), vertices.data());
        }
        else if (auto* shape = dynamic_cast<KivSpine::VertexAttachment*>(attachment))
        {
            // The length counts floats, not points, and must be set first because the call below
            // writes through a bare pointer.
            vertices.resize(shape->getWorldVerticesLength());
            shape->computeWorldVertices(*slot, vertices.data());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Read on the first call only and kept for all later inputs; the reader is given a bare
    // pointer to it.
    static std::unique_ptr<KivSpine::Atlas> atlas =
        KivSpine::Atlas::fromFile(KIV_GAME_DIR "/Resources/Spine/demo_hero.atlas", nullptr, false);
    KivSpine::SkeletonJson reader(atlas.get());
    reader.setPrintWarnings(false);
    std::unique_ptr<KivSpine::SkeletonData> skeletonData =
        reader.readSkeletonData(KivFuzz::AsText(data, size));
    if (!skeletonData) return 0;
    KivSpine::Skeleton skeleton(*skeletonData);
    for (const auto& skin : skeletonData->getSkins())
    {
        // Each skin is worn in turn and its slots reset to the setup pose; the last one stays on
        // for the animations below.
        skeleton.setSkin(skin.get());
        skeleton.setSlotsToSetupPose();
    }
    skeleton.updateWorldTransform();
    ShowAttachments(skeleton);
    // The animation objects take bare pointers into the skeleton data, so they are declared after
    // it and destroyed before it.
    KivSpine::AnimationStateData stateData(skeletonData.get());
    KivSpine::AnimationState state(&stateData);
    for (const auto& animation : skeletonData->getAnimations())
    {
        state.setAnimation(0, animation.get(), true);
        // The steps add up, so each animation is posed at 0, 0.25 and 1.25 seconds.
        for (float step : {0.0f, 0.25f, 1.0f})
        {
            state.update(step);
            // The order matters: update moves the time, apply poses the bones locally, and only
            // updateWorldTransform carries that pose into the world transforms ShowAttachments
            // reads.
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            ShowAttachments(skeleton);
        }
    }
    return 0;
}
