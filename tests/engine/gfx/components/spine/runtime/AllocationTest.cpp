// Counts heap allocations made while a skeleton is animated frame after frame: after a
// warm-up, advancing, applying and posing must not allocate.
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "skeletongen/Characters.hpp"

#include "counting/CountingNew.hpp"

#include <gtest/gtest.h>

using namespace KivSpine;
using namespace KivSpineTest;

TEST(Allocation, AnimatingAndPosingAllocateNothingAfterWarmUp)
{
    Loaded rig = loadCharacter(SkeletonGen::testRig());
    ASSERT_TRUE(rig.data) << rig.error;
    AnimationStateData data(rig.data.get());
    data.setDefaultMix(0.1f);
    Skeleton skeleton(*rig.data);
    AnimationState state(&data);
    int heard = 0;
    state.setListener([&](AnimationState*, EventType, TrackEntry*, Event*) { ++heard; });
    std::vector<float> vertices(256);

    // Loops with events and completes, a layered track, and a switch every 20 frames
    // (mixes, interrupts, ends and disposes through the entry pool).
    auto frame = [&](int i)
    {
        if (i % 20 == 0) state.setAnimation(0, i % 40 == 0 ? "attack" : "run", i % 40 != 0);
        state.update(1.0f / 60);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        for (Slot* slot : skeleton.getDrawOrder())
        {
            const Attachment* attachment = slot->getAttachment();
            if (!attachment) continue;
            if (attachment->getType() == AttachmentType::Region)
                static_cast<const RegionAttachment*>(attachment)
                    ->computeWorldVertices(slot->getBone(), vertices.data());
            else if (attachment->getType() == AttachmentType::Mesh)
                static_cast<const MeshAttachment*>(attachment)->computeWorldVertices(*slot, vertices.data());
        }
    };
    state.setAnimation(1, "idle", true)->setAlpha(0.5f);
    int i = 0;
    for (; i < 400; ++i)
        frame(i);

    ASSERT_TRUE(KivTest::CountingSeesAllocations());

    const int heardBefore = heard;
    KivTest::AllocationCount count;
    for (; i < 1600; ++i)
        frame(i);
    count.Stop();
    EXPECT_EQ(count.Allocations(), 0u);
    EXPECT_GT(heard, heardBefore) << "the frames did raise notifications";
}
