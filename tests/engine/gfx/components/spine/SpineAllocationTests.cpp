// Counts heap allocations made while the demo hero (regions, a weighted mesh, events, an additive
// effect slot) is played the way gameplay plays it: after a warm-up, the component's Update and
// Draw, the animation switches and the events they send to the object allocate nothing.
//
// The counting operator new replaces the global one in the whole graphics test executable; it
// counts only while `counting` is set. It allocates with malloc, so the sanitizers still see every
// block; only their check that a block goes back through the same family of new and delete is lost
// for this executable.
#include "engine/core/FrameRateController.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
bool counting = false;
std::size_t allocations = 0;

void* Allocate(std::size_t size)
{
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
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
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace
{
using namespace Kiv;

// Hears the component's events, as the player's state machine does.
class HitCounter : public IComp
{
    KIV_TYPE(HitCounter, IComp, "KivTest::HitCounter")
public:
    void Initialize() override { GetOwner()->AddListener(this, &HitCounter::OnSpine); }
    void OnSpine(Kiv_SpineEvent& e) { ++(e.eventType == 5 ? hits : others); }
    int hits = 0;
    int others = 0;
};

TEST(SpineAllocation, PlayingAndDrawingAllocateNothingAfterWarmUp)
{
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources/Spine"};
    KivTest::EngineHarness engine(options);
    json hero = KivTest::SceneJson::Object(
        "hero", json::array({KivTest::SceneJson::Transform(0, 0, 0, 3, 3),
                             {{"__type", "Kiv::SpineSkeletonComp"}, {"m_filename", "demo_hero"}}}));
    ASSERT_TRUE(engine.LoadScene(
        "alloc",
        KivTest::SceneJson::Scene("alloc", json::array({KivTest::SceneJson::Space("Main", 0, {hero})}))));
    GameObject* object = engine.Find("hero");
    auto* comp = object->GetComponent<SpineSkeletonComp>();
    ASSERT_NE(comp, nullptr);
    ASSERT_NE(comp->GetSkeleton(), nullptr);
    auto* counter = object->AddComponent(new HitCounter());
    counter->Initialize();

    FrameRateController::Instance()->frameTime = 1.0 / 60.0;
    const char* cycle[] = {"run", "attack", "jump", "idle"};
    auto frame = [&](int i)
    {
        if (i % 30 == 0) comp->SetAnimationByName(0, cycle[(i / 30) % 4], true);
        if (i % 45 == 0) comp->mbSpriteFlipX.value = !comp->mbSpriteFlipX.value;
        SpineFxSlotVisible = i % 60 < 30;
        comp->Update();
        comp->Draw(false);
    };
    int i = 0;
    for (; i < 480; ++i)
        frame(i);

    // The counter does see allocations (the volatile keeps the optimiser from eliding them).
    counting = true;
    int* volatile probe = new int(3);
    delete probe;
    counting = false;
    ASSERT_EQ(allocations, 1u);
    allocations = 0;

    const int hitsBefore = counter->hits;
    counting = true;
    for (; i < 1440; ++i)
        frame(i);
    counting = false;
    SpineFxSlotVisible = false;
    FrameRateController::Instance()->frameTime = 0.0;
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(counter->hits, hitsBefore) << "the frames did send events";
    EXPECT_GT(comp->LastDrawBatches().size(), 0u);
}

} // namespace
