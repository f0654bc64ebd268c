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

#include <SDL.h>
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
    // Holds a walk key until the scene changes (at most 5 s); the scene then current.
    std::string WalkUntilTheRoomIs(const std::string& room, int key)
    {
        engine.PressKey(key);
        for (int frame = 0; frame < 300 && Scene::Instance()->GetSceneName() != room; ++frame)
            engine.Step();
        engine.ReleaseKey(key);
        return Scene::Instance()->GetSceneName();
    }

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

TEST_F(TestRooms, TheHeroWalksThroughTheDoorIntoTheEastRoomAndBack)
{
    ASSERT_TRUE(Scene::Instance()->Load("room_west"));
    engine.Step(10);
    Local("Player").position.x = Local("RDoor").position.x - 400.0f;
    engine.Step(20); // standing on the floor
    ASSERT_EQ(WalkUntilTheRoomIs("room_east", SDL_SCANCODE_D), "room_east");
    engine.Step();
    const glm::vec3 lDoor = Local("LDoor").position;
    EXPECT_EQ(Local("Player").position.x, lDoor.x) << "placed on the arrival door";
    EXPECT_NE(Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "TextObject"), nullptr)
        << "the east room shows its name";
    engine.Step(70); // the walk in
    EXPECT_NEAR(Local("Player").position.x, lDoor.x + 300.0f, 10.0f);
    const Transform3D clamp = engine.Find("Clamp1")->GetComponent<TransformComp>()->GetWorldTransform();
    EXPECT_FLOAT_EQ(Local("main_cam").position.x, clamp.position.x - clamp.scale.x / 2.0f)
        << "the camera stops where the view reaches the room's left wall";

    ASSERT_EQ(WalkUntilTheRoomIs("room_west", SDL_SCANCODE_A), "room_west");
    engine.Step(70);
    EXPECT_NEAR(Local("Player").position.x, Local("RDoor").position.x - 300.0f, 10.0f)
        << "back in the west room, walked in from its right door";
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
