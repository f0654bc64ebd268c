// Props that move by themselves: drifting clouds, bobbing platforms and pulsing scales, frame by
// frame.
#include "LevelScenes.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/logic/level/PulsateComp.hpp"
#include "engine/logic/level/SpiraLogic.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <cmath>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Drives a single object called "prop" through exact frame counts and compares its position or
// scale with values worked out by hand. LoadProp loads a new scene in which the prop carries just
// the component under test, so a second load within a test starts its motion over. Pos and Scale
// then read the transform the component has moved. The expected values count frames since the last
// load, so the order and size of the Step calls are part of each test.
class Motion : public LevelFixture
{
protected:
    void LoadProp(const char* type, json properties)
    {
        Load({Thing("prop", 0, 0, json::array({SceneGen::Comp(type, std::move(properties))})).Json()});
    }
    glm::vec3 Scale() { return Obj("prop")->GetComponent<TransformComp>()->Local().scale; }
};

TEST_F(Motion, ACloudDriftsOneUnitLeftPerFrameAndJumpsBackEvery15000Frames)
{
    LoadProp("Kiv::SpiraLogic", {{"cloud", true}});
    engine.Step();
    EXPECT_EQ(Pos("prop").x, -1.0f);
    // 1 + 14998 frames give -14999, the last position before the jump; the next frame must show 0
    // and not -15000.
    engine.Step(14998);
    EXPECT_EQ(Pos("prop").x, -14999.0f);
    engine.Step();
    EXPECT_EQ(Pos("prop").x, 0.0f) << "back by 15000 on the 15000th frame";
    engine.Step();
    EXPECT_EQ(Pos("prop").x, -1.0f);
}

TEST_F(Motion, APlatformRisesThenAlternatesEveryStepFramesWithSpeedsInItsRange)
{
    // Speeds act as tenths of a unit per frame: the range 5 to 10 is checked below as 0.5 to 1.0.
    LoadProp("Kiv::SpiraLogic", {{"platform", true}, {"step", 60}, {"minspeed", 5}, {"maxspeed", 10}});
    // Entry 0 is the height before the first frame, so heights[n] - heights[n - 1] is the move
    // made in frame n.
    std::vector<float> heights{0.0f};
    for (int frame = 0; frame < 240; ++frame)
    {
        engine.Step();
        heights.push_back(Pos("prop").y);
    }
    // Frames 1 to 59 rise at 0.1, below the configured range; the first speed from the range
    // applies at frame 60.
    for (int frame = 1; frame < 60; ++frame)
        EXPECT_NEAR(heights[frame] - heights[frame - 1], 0.1f, 1e-3f) << frame;
    for (int run = 0; run < 3; ++run)
    {
        const int first = 60 + run * 60;
        // The exact speed within the range is not known beforehand, so it is measured on the run's
        // first frame and the other 59 must repeat it.
        const float speed = heights[first] - heights[first - 1];
        EXPECT_GE(std::fabs(speed), 0.5f - 1e-3f) << run;
        EXPECT_LE(std::fabs(speed), 1.0f + 1e-3f) << run;
        EXPECT_EQ(speed > 0.0f, run % 2 == 0) << "up, down, up";
        for (int frame = first + 1; frame < first + 60; ++frame)
            EXPECT_NEAR(heights[frame] - heights[frame - 1], speed, 1e-3f) << frame;
    }
}

TEST_F(Motion, APlatformWithoutSpeedStandsStillAndAMaximumBelowTheMinimumUsesTheMinimum)
{
    // With a step of 1 there is no slow opening rise, so the position can be compared with exactly
    // zero.
    LoadProp("Kiv::SpiraLogic", {{"platform", true}, {"step", 1}});
    engine.Step(30);
    EXPECT_EQ(Pos("prop"), glm::vec3(0));

    // The range 4 to -2 is empty, which pins the speed to 4; with a step of 1 its sign turns on
    // the next frame.
    LoadProp("Kiv::SpiraLogic", {{"platform", true}, {"step", 1}, {"minspeed", 4}, {"maxspeed", -2}});
    engine.Step();
    EXPECT_EQ(Obj("prop")->GetComponent<SpiraLogic>()->GetSpeed(), 4);
    engine.Step();
    EXPECT_EQ(Obj("prop")->GetComponent<SpiraLogic>()->GetSpeed(), -4);
}

TEST_F(Motion, APulseGrowsToTheMaximumThenShrinksToTheMinimum)
{
    LoadProp("Kiv::PulsateComp", {{"max_scale", SceneGen::Vec3(150, 150, 1)},
                                  {"min_scale", SceneGen::Vec3(50, 50, 1)},
                                  {"time", 0.5}});
    // 1/64 is exact in binary, so 16 frames add up to exactly 0.25 s and the scales can be
    // compared for equality.
    constexpr double kFrame = 1.0 / 64.0;
    // Half of the 0.5 s takes the scale half way from its initial 100 to 150, which is 125.
    engine.Step(16, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(125, 125, 1));
    engine.Step(16, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(150, 150, 1));
    // The way down covers 100 units, 150 to 50, in the same 0.5 s, so 0.25 s takes off 50.
    engine.Step(16, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(100, 100, 1)) << "half way down";
    engine.Step(16, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(50, 50, 1));
    engine.Step(8, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(75, 75, 1)) << "and up again";

    FrameRateController::Instance()->timeScale = 0.0;
    engine.Step(20, kFrame);
    EXPECT_EQ(Scale(), glm::vec3(75, 75, 1)) << "stopped at time scale 0";
    // The controller is a singleton that outlives the test, so the time scale must be put back for
    // the tests that follow.
    FrameRateController::Instance()->timeScale = 1.0;
}

TEST_F(Motion, APulseWithEqualScalesStaysAndOneOfNoTimeReachesEachTargetAtOnce)
{
    LoadProp("Kiv::PulsateComp", json::object());
    engine.Step(100);
    EXPECT_EQ(Scale(), glm::vec3(100, 100, 1));

    LoadProp("Kiv::PulsateComp", {{"max_scale", SceneGen::Vec3(150, 150, 1)}, {"time", 0.0}});
    engine.Step();
    EXPECT_EQ(Scale(), glm::vec3(150, 150, 1));
    engine.Step();
    EXPECT_EQ(Scale(), glm::vec3(100, 100, 1));
    // Had the new time applied at once, one frame of a 5 s pulse would hardly leave 100; reaching
    // 150 shows the old time of 0 still in use.
    Obj("prop")->GetComponent<PulsateComp>()->time.value = 5.0f;
    engine.Step();
    EXPECT_EQ(Scale(), glm::vec3(150, 150, 1)) << "a new time waits for the next initialisation";
}
} // namespace
