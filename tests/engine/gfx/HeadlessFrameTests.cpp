// A headless frame (no window, no GL context) still moves what gameplay reads: skeletons play
// their animations and send their events, particle emitters emit and age particles, sprite sheets
// step their frames.
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

TEST(HeadlessFrame, AdvancesSkeletonsParticlesAndSheetsWithoutGl)
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    KivTest::EngineHarness engine(options);
    ASSERT_TRUE(engine.Started());
    ASSERT_TRUE(Scene::Instance()->Load("demo"));
    ASSERT_FALSE(Graphics::Instance()->HasContext());

    auto* skeleton = engine.Find("hero")->GetComponent<SpineSkeletonComp>();
    auto* sparks = engine.Find("sparks")->GetComponent<ParticleEmitter>();
    auto* runner = engine.Find("runner")->GetComponent<Sprite>();
    ASSERT_TRUE(skeleton && sparks && runner);
    ASSERT_TRUE(runner->mbUsingSpritesheet.value);

    engine.Step();
    KivSpine::TrackEntry* entry = skeleton->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    const float firstTime = entry->getTrackTime();
    const unsigned firstFrame = runner->frameIndex;
    engine.Step(12);

    EXPECT_NEAR(skeleton->GetCurrent(0)->getTrackTime() - firstTime, 12.0f / 60.0f, 1e-4f);
    EXPECT_GT(sparks->LiveCount(), 0);
    EXPECT_NE(runner->frameIndex, firstFrame) << "0.2 s passes two frames of 0.09 s";
}
