// Counts heap allocations made while the demo hero (regions, a weighted mesh, events, an additive
// effect slot) is played the way gameplay plays it: after a warm-up, the component's Update and
// Draw, the animation switches and the events they send to the object allocate nothing.
#include "counting/CountingNew.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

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

    ASSERT_TRUE(KivTest::CountingSeesAllocations());

    const int hitsBefore = counter->hits;
    KivTest::AllocationCount count;
    for (; i < 1440; ++i)
        frame(i);
    count.Stop();
    SpineFxSlotVisible = false;
    FrameRateController::Instance()->frameTime = 0.0;
    EXPECT_EQ(count.Allocations(), 0u);
    EXPECT_GT(counter->hits, hitsBefore) << "the frames did send events";
    EXPECT_GT(comp->LastDrawBatches().size(), 0u);
}

} // namespace
