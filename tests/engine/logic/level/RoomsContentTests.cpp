// The shipped test rooms "room_west" and "room_east": the follow camera stays in the room, the
// layer cameras zoom with it, the west room's door leads to the east room's door, and the east
// room's cinematic starts when the player walks in.
#include "support/EngineHarness.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/level/ChangeLevelComp.hpp"
#include "engine/logic/level/CinematicSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

namespace
{
KivTest::HarnessOptions RoomContent()
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    return options;
}

class TestRooms : public ::testing::Test
{
protected:
    TestRooms() { NextDoorName().clear(); }
    ~TestRooms() override { NextDoorName().clear(); }

    Transform3D& Local(const char* name) { return engine.Find(name)->GetComponent<TransformComp>()->Local(); }
    // Puts the player on an object (it is drawn there by the next physics step's touch).
    void MovePlayerTo(const char* name) { Local("Player").position = Local(name).position; }

    KivTest::EngineHarness engine{RoomContent()};
};

TEST_F(TestRooms, TheCameraStaysInTheRoomAndTheLayersZoomWithIt)
{
    ASSERT_TRUE(Scene::Instance()->Load("room_west"));
    for (const char* layer : {"CamBack", "CamMiddle", "CamFront", "CamLightFront"})
        EXPECT_NE(engine.Find(layer), nullptr) << layer;
    engine.Step(120);
    const Transform3D clamp = engine.Find("Clamp1")->GetComponent<TransformComp>()->GetWorldTransform();
    EXPECT_GE(Local("main_cam").position.x, clamp.position.x - clamp.scale.x / 2.0f - 0.01f)
        << "the player starts near the left wall; the view stops at it";

    // Just before the zoom-out marker the view widens, the layers with it.
    Local("Player").position.x = Local("ZoomOut").position.x - 100.0f;
    engine.Step(150);
    EXPECT_GT(engine.Find("main_cam")->GetComponent<Camera>()->mViewRect.value.x,
              CameraLogic::kMainViewWidth);
    EXPECT_GT(engine.Find("CamBack")->GetComponent<Camera>()->mViewRect.value.x,
              CameraLogic::kLayerViewWidth);
}

TEST_F(TestRooms, TheWestDoorLeadsToTheEastDoor)
{
    ASSERT_TRUE(Scene::Instance()->Load("room_west"));
    engine.Step(10);
    MovePlayerTo("RDoor");
    for (int frame = 0; frame < 60 && Scene::Instance()->GetSceneName() == "room_west"; ++frame)
        engine.Step();
    ASSERT_EQ(Scene::Instance()->GetSceneName(), "room_east");
    EXPECT_EQ(NextDoorName(), "LDoor");
    engine.Step();
    const glm::vec3 door = engine.Find("LDoor")->GetComponent<TransformComp>()->GetWorldTransform().position;
    EXPECT_EQ(Local("Player").position.x, door.x) << "placed on the arrival door";
    EXPECT_NEAR(Local("Player").position.y, door.y, 5.0f) << "and only began to fall since";
    EXPECT_NE(Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "TextObject"), nullptr)
        << "the east room shows its name";
}

TEST_F(TestRooms, TheEastCinematicStartsWhenThePlayerWalksIn)
{
    ASSERT_TRUE(Scene::Instance()->Load("room_east"));
    engine.Step(10); // the room fades in, which makes the overlay the bars live in
    MovePlayerTo("CinematicTrigger");
    engine.Step(2);
    const CinematicSM* cinematic = engine.Find("CinematicTrigger")->GetComponent<CinematicSM>();
    ASSERT_NE(cinematic->GetMachine()->GetCurrentState(), nullptr);
    EXPECT_EQ(cinematic->GetMachine()->GetCurrentState()->GetName(), "GoDown");
    EXPECT_NE(cinematic->GetTopBar(), nullptr);
}

} // namespace
