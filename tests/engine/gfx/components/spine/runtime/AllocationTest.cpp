// Counts heap allocations made while a skeleton is animated frame after frame: after a
// warm-up, advancing, applying and posing must not allocate. The counting operator new
// replaces the global one in this test executable only.
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "skeletongen/Characters.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
bool counting = false;
size_t allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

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
    auto frame = [&](int i) {
        if (i % 20 == 0)
            state.setAnimation(0, i % 40 == 0 ? "attack" : "run", i % 40 != 0);
        state.update(1.0f / 60);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        for (Slot* slot : skeleton.getDrawOrder())
        {
            const Attachment* attachment = slot->getAttachment();
            if (!attachment)
                continue;
            if (attachment->getType() == AttachmentType::Region)
                static_cast<const RegionAttachment*>(attachment)->computeWorldVertices(slot->getBone(), vertices.data());
            else if (attachment->getType() == AttachmentType::Mesh)
                static_cast<const MeshAttachment*>(attachment)->computeWorldVertices(*slot, vertices.data());
        }
    };
    state.setAnimation(1, "idle", true)->setAlpha(0.5f);
    int i = 0;
    for (; i < 400; ++i)
        frame(i);

    // The counter does see allocations (the volatile keeps an optimiser from eliding them).
    counting = true;
    std::vector<int>* volatile probe = new std::vector<int>(3);
    delete probe;
    counting = false;
    ASSERT_GE(allocations, 1u);
    allocations = 0;

    const int heardBefore = heard;
    counting = true;
    for (; i < 1600; ++i)
        frame(i);
    counting = false;
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(heard, heardBefore) << "the frames did raise notifications";
}
