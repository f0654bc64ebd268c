// The follow camera through the frame-stepping fixture: its per-frame lerp, locks, clamp boxes,
// triggers ahead of the player, shake requests and the zoom of the view and the layer cameras.
#include "support/EngineHarness.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kiv;
using SceneGen::Comp;
using SceneGen::json;
using SceneGen::Obj;

namespace
{
json Box(const std::string& name, float x, float y, float sx, float sy)
{
    return Obj(name)
        .Add(SceneGen::Transform(x, y, 0, sx, sy))
        .Add(Comp("Kiv::AABBCollision", {{"mGhost", true}}));
}

// A plain marker (clamp boxes have no collider).
json Marker(const std::string& name, float x, float y, float sx, float sy)
{
    return Obj(name).Add(SceneGen::Transform(x, y, 0, sx, sy));
}

json LayerCamera(const std::string& name)
{
    return Obj(name).Add(SceneGen::Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera"));
}

class FollowCamera : public ::testing::Test
{
protected:
    // "main_cam" at (camX, camY) with the follow camera, "Player" at the origin with a collider, and
    // whatever else the test adds to the level's space; the layer cameras in spaces of their own.
    bool Load(float camX, float camY, std::vector<json> extra = {}, json cameraProps = json::object(),
              bool withPlayer = true, bool withLayers = true)
    {
        json children = json::array();
        children.push_back(Obj("main_cam")
                               .Add(SceneGen::Transform(camX, camY, 5, 1, 1))
                               .Add(Comp("Kiv::Camera", {{"mViewRect", SceneGen::Vec2(2129, 1197)}}))
                               .Add(Comp("Kiv::CameraLogic", std::move(cameraProps))));
        if (withPlayer) children.push_back(Box("Player", 0, 0, 100, 100));
        for (json& object : extra)
            children.push_back(std::move(object));
        json spaces = json::array({SceneGen::Space("Level", 0, std::move(children))});
        if (withLayers)
        {
            int layer = 1;
            for (const char* name : {"CamBack", "CamMiddle", "CamFront"})
                spaces.push_back(
                    SceneGen::Space(std::string(name) + "Space", layer++, json::array({LayerCamera(name)})));
        }
        return engine.LoadScene("follow" + std::to_string(++scenes), SceneGen::Scene("follow", spaces));
    }

    Transform3D& Local(const char* name) { return engine.Find(name)->GetComponent<TransformComp>()->Local(); }
    CameraLogic& Logic() { return *engine.Find("main_cam")->GetComponent<CameraLogic>(); }
    glm::vec2 View(const char* name) { return engine.Find(name)->GetComponent<Camera>()->mViewRect.value; }

    // The clock outlives the engine: a test that pauses the game leaves no pause behind.
    ~FollowCamera() override { FrameRateController::Instance()->timeScale = 1.0; }

    KivTest::EngineHarness engine;
    int scenes = 0;
};

TEST_F(FollowCamera, KeepsEightyFivePercentOfTheHorizontalAndHalfTheVerticalDistanceEachFrame)
{
    ASSERT_TRUE(Load(100.0f, 40.0f));
    engine.Step();
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, 85.0f);
    EXPECT_FLOAT_EQ(Local("main_cam").position.y, 20.0f);
    EXPECT_EQ(Local("main_cam").position.z, CameraLogic::kCameraDepth);
    engine.Step(9);
    EXPECT_NEAR(Local("main_cam").position.x, 100.0f * std::pow(0.85f, 10.0f), 1e-3f) << "about 19.7";

    // The frame time plays no part: a long frame moves it by the same share.
    engine.Step(1, 0.032);
    EXPECT_NEAR(Local("main_cam").position.x, 100.0f * std::pow(0.85f, 11.0f), 1e-3f);
}

TEST_F(FollowCamera, OffsetAndLocksHoldTheRememberedCoordinate)
{
    ASSERT_TRUE(Load(0.0f, 0.0f, {}, {{"offsetY", 60.0f}}));
    Local("Player").position = glm::vec3(300.0f, 0.0f, 0.0f);
    engine.Step(120);
    const glm::vec3 settled = Local("main_cam").position;
    EXPECT_NEAR(settled.x, 300.0f, 0.01f);
    EXPECT_NEAR(settled.y, 60.0f, 0.01f) << "the vertical goal is the target's y plus the offset";

    Logic().LockX.value = true;
    Local("Player").position = glm::vec3(900.0f, -200.0f, 0.0f);
    engine.Step(60);
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, settled.x) << "x stays where the lock found it";
    EXPECT_NEAR(Local("main_cam").position.y, -140.0f, 0.01f) << "y keeps following";

    Logic().LockX.value = false;
    Logic().LockY.value = true;
    engine.Step(120);
    EXPECT_NEAR(Local("main_cam").position.x, 900.0f, 0.01f);
    EXPECT_NEAR(Local("main_cam").position.y, -140.0f, 0.01f);
}

TEST_F(FollowCamera, StaysInsideTheNearestClampBox)
{
    ASSERT_TRUE(Load(0.0f, 0.0f, {Marker("Clamp1", 0, 0, 1000, 500)}));
    Local("Player").position = glm::vec3(3000.0f, 2000.0f, 0.0f);
    engine.Step(60);
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, 500.0f);
    EXPECT_FLOAT_EQ(Local("main_cam").position.y, 250.0f);
    Local("Player").position = glm::vec3(-3000.0f, -2000.0f, 0.0f);
    engine.Step(60);
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, -500.0f);
    EXPECT_FLOAT_EQ(Local("main_cam").position.y, -250.0f);

    // Of two boxes the one nearest the target holds the camera; on equal distances the later name.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Marker("Clamp1", 0, 0, 200, 200), Marker("Clamp2", 5000, 0, 200, 200)}));
    Local("Player").position = glm::vec3(4000.0f, 0.0f, 0.0f);
    engine.Step(60);
    EXPECT_EQ(Logic().NearestClamp(), 1);
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, 4900.0f);
    Local("Player").position = glm::vec3(2500.0f, 0.0f, 0.0f);
    engine.Step();
    EXPECT_EQ(Logic().NearestClamp(), 1) << "a tie goes to the later box";
}

TEST_F(FollowCamera, TriggersAheadOfThePlayerChangeTargetAndLocks)
{
    // The player stands at the origin; a trigger counts only within 200 units to its right.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("FixCam", 120, 0, 20, 20)}));
    engine.Step();
    EXPECT_EQ(Logic().GetFollowTarget(), engine.Find("FixCam")) << "the trigger itself is the target";
    Local("FixCam").position.x = 400.0f; // out of reach: the target stays
    Local("Player").position.y = 500.0f;
    engine.Step(120);
    EXPECT_EQ(Logic().GetFollowTarget(), engine.Find("FixCam"));
    EXPECT_NEAR(Local("main_cam").position.x, 400.0f, 0.01f);
    EXPECT_NEAR(Local("main_cam").position.y, 0.0f, 0.01f);

    struct Case
    {
        const char* trigger;
        bool lockedBefore; // both locks
        bool lockX, lockY;
    };
    const Case cases[] = {{"LockX", false, true, false},
                          {"LockY", false, false, true},
                          {"UnlockX", true, false, true},
                          {"UnlockY", true, true, false}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(0.0f, 0.0f, {Box(c.trigger, 150, 0, 20, 20)},
                         {{"LockX", c.lockedBefore}, {"LockY", c.lockedBefore}}));
        engine.Step();
        EXPECT_EQ(Logic().LockX.value, c.lockX) << c.trigger;
        EXPECT_EQ(Logic().LockY.value, c.lockY) << c.trigger;
    }

    // "relCam" hands the camera back to the player; a later hit undoes an earlier one.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("FixCam", 100, 0, 20, 20), Box("relCam", 150, 0, 20, 20)}));
    engine.Step();
    EXPECT_EQ(Logic().GetFollowTarget(), engine.Find("Player"));
}

TEST_F(FollowCamera, MissingCollaboratorsAreSkipped)
{
    // No player: nothing to follow and no ray, but the rest runs.
    ASSERT_TRUE(Load(100.0f, 0.0f, {}, json::object(), false));
    engine.Step(3);
    EXPECT_EQ(Local("main_cam").position.x, 100.0f);
    EXPECT_TRUE(Logic().StartShake(2, 5));
    engine.Step(3);
    EXPECT_EQ(Logic().ShakeFramesLeft(), -1);

    // "FixCam2" hit while it is on its way out: no object of that name is left to follow, and the
    // camera stays put until another trigger gives it a target.
    ASSERT_TRUE(Load(100.0f, 0.0f, {Box("FixCam2", 150, 0, 20, 20)}));
    engine.Find("FixCam2")->Destroy();
    engine.Step(5);
    EXPECT_EQ(Logic().GetFollowTarget(), nullptr);
    EXPECT_EQ(Local("main_cam").position.x, 100.0f);

    // The player destroyed under the camera: never read again.
    GameObject::DestroyNow(engine.Find("Player"));
    engine.Step(2);
    EXPECT_EQ(Logic().GetPlayer(), nullptr);

    // A layer camera missing: the trigger is recorded but the views are left alone.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("ZoomOut", 150, 0, 20, 20)}, json::object(), true, false));
    engine.Step(30);
    EXPECT_TRUE(Logic().IsZoomingOut());
    EXPECT_EQ(View("main_cam"), glm::vec2(2129.0f, 1197.0f));
    EXPECT_EQ(Logic().ZoomTimer(), 0.0f);
}

TEST_F(FollowCamera, ShakeRequestsToggleAndEachShakeLastsItsFrames)
{
    ASSERT_TRUE(Load(0.0f, 0.0f));
    Logic().mbFollow = false; // the follow would pull the camera back each frame
    engine.Step();            // the rest position is taken while no shake runs
    EXPECT_TRUE(Logic().StartShake(25, 25));
    EXPECT_FALSE(Logic().StartShake(25, 25)) << "the second request of a pair starts nothing";
    const glm::vec3 rest = Local("main_cam").position;
    for (int frame = 1; frame <= 24; ++frame)
    {
        const glm::vec3 before = Local("main_cam").position;
        const int amplitude = Logic().RunningAmplitude();
        EXPECT_EQ(amplitude, 26 - frame) << "the first shake starts at 25 and fades by one a frame";
        engine.Step();
        const glm::vec3 moved = Local("main_cam").position - before;
        EXPECT_EQ(moved.z, 1.0f) << "one step on frame " << frame;
        EXPECT_LE(std::abs(moved.x), static_cast<float>(amplitude));
        EXPECT_LE(std::abs(moved.y), static_cast<float>(amplitude));
    }
    engine.Step();
    EXPECT_EQ(Logic().ShakeFramesLeft(), -1) << "done after 25 steps";
    EXPECT_EQ(Local("main_cam").position, rest) << "without the follow it goes back to rest";
    EXPECT_EQ(Logic().RunningAmplitude(), 24) << "the next shake starts one below the requested 25";

    EXPECT_TRUE(Logic().StartShake(0, 25)) << "the third request starts the next shake";
    engine.Step();
    EXPECT_EQ(Logic().ShakeFramesLeft(), -1) << "a shake of 0 frames takes one step";
    EXPECT_FALSE(Logic().StartShake(-7, 25));
    EXPECT_TRUE(Logic().StartShake(-7, 25));
    EXPECT_EQ(Logic().ShakeFramesLeft(), -1) << "a negative count starts nothing";
}

TEST_F(FollowCamera, ZoomOutSizesEveryViewAndDoesNotRestartOnceOut)
{
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("ZoomOut", 150, 0, 20, 20)}));
    engine.Step(150); // 2.5 s of the 5 s zoom
    EXPECT_TRUE(Logic().IsZoomingOut());
    EXPECT_NEAR(View("main_cam").x, 2129.0f + 150.0f, 2.0f);
    EXPECT_NEAR(View("main_cam").y, 1197.0f + (2429.0f * 1197.0f / 2129.0f - 1197.0f) / 2.0f, 2.0f);
    EXPECT_NEAR(View("CamFront").x, 1920.0f + 150.0f, 2.0f);
    EXPECT_EQ(View("CamBack"), View("CamMiddle"));

    // Paused game: the zoom holds, the follow still counts frames.
    FrameRateController::Instance()->timeScale = 0.0;
    const float timer = Logic().ZoomTimer();
    Local("Player").position.y = 100.0f;
    engine.Step(30);
    EXPECT_EQ(Logic().ZoomTimer(), timer);
    EXPECT_NEAR(Local("main_cam").position.y, 100.0f, 0.01f);
    Local("Player").position.y = 0.0f;
    FrameRateController::Instance()->timeScale = 1.0;

    engine.Step(200);
    EXPECT_NEAR(View("main_cam").x, 2429.0f, 2.0f);
    EXPECT_NEAR(View("CamBack").x, 2220.0f, 2.0f);
    const glm::vec2 out = View("main_cam");
    // Still in the trigger with a view wider than 2229: the zoom does not start again.
    engine.Step(60);
    EXPECT_GT(Logic().ZoomTimer(), Logic().zoom_timer_duration.value);
    EXPECT_EQ(View("main_cam"), out);

    // A zoom-in turns round from where a running zoom stands.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("ZoomOut", 150, 0, 20, 20)}));
    engine.Step(120);
    const float at = Logic().ZoomTimer();
    Logic().StartZoomIn(300.0f);
    EXPECT_FLOAT_EQ(Logic().ZoomTimer(), 5.0f - at);
    EXPECT_TRUE(Logic().IsZoomingIn());
    EXPECT_FALSE(Logic().IsZoomingOut());
}

TEST_F(FollowCamera, DegenerateZoomsKeepViewsFiniteAndPositive)
{
    // No duration: the zoom is done at once. A negative size never shrinks a view to nothing.
    ASSERT_TRUE(Load(0.0f, 0.0f, {Box("ZoomOut", 150, 0, 20, 20)},
                     {{"zoom_timer_duration", 0.0f}, {"zoom_size", -5000.0f}}));
    engine.Step(3);
    for (const char* camera : {"main_cam", "CamBack", "CamMiddle", "CamFront"})
    {
        EXPECT_TRUE(std::isfinite(View(camera).x) && std::isfinite(View(camera).y)) << camera;
        EXPECT_GE(View(camera).x, CameraLogic::kMinViewSize) << camera;
        EXPECT_GE(View(camera).y, CameraLogic::kMinViewSize) << camera;
    }
}

} // namespace
