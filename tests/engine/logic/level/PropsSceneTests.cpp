// The shipped props scene, played through: the map opens and closes, the lever opens the gate
// (with its show), the player passes the open gate, the planks give way to two strikes, the
// container drops its potion, and the key door rises.
#include "LevelScenes.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/logic/level/BreakableDoor.hpp"
#include "engine/logic/level/LeverComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Loads the shipped scene "props" for each test and plays a stretch of it with simulated keys,
// then checks positions, visibility and component states. SetUp loads the scene and runs one
// frame. WalkRight and PutHeroAt move the hero, and each steps extra frames so that the hero has
// settled before the test goes on. Two objects are named "Door", the planks in the level and the
// key door in the space "Secondary", so the key door is looked up through its space.
class PropsScene : public LevelFixture
{
protected:
    PropsScene()
        : LevelFixture(
              {.archetypes = ShippedArchetypes(),
               .gameContent = {"Resources/Scenes", "Resources/Sprites", "Resources/Spaces", "Resources/Fonts",
                               "Resources/Data", "Resources/Spine", "Resources/Audio"}})
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(engine.Started());
        ASSERT_TRUE(Scene::Instance()->Load("props"));
        engine.Step();
    }
    // The hero walks right (D held) for a while; where it got to.
    float WalkRight(double seconds)
    {
        engine.PressKey(SDL_SCANCODE_D);
        // Frames are counted at 60 a second: 1.5 s of walking is 90 frames.
        engine.Step(static_cast<int>(seconds * 60));
        engine.ReleaseKey(SDL_SCANCODE_D);
        // Half a second without the key lets the hero come to rest before its position is read.
        engine.Step(30);
        return Pos("Player").x;
    }
    // The hero put down at x, standing on the floor.
    void PutHeroAt(float x)
    {
        MoveTo("Player", x, -300);
        engine.Step(20);
    }
    // The space must exist, since the result of GetSpace is used unchecked; whether "LeverVision"
    // is there is therefore tested by comparing GetSpace with null.
    static bool Visible(const char* space)
    {
        return Scene::Instance()->GetSpace(space)->GetComponent<SpaceRenderComp>()->IsVisible();
    }
};

TEST_F(PropsScene, TheMapSlidesInAndOutOnItsKey)
{
    const Camera* map = Obj("map_cam")->GetComponent<Camera>();
    // A viewport y of -1 is the closed map and 0 the open one. The slide must have finished within
    // the 25 frames, as the values are compared exactly.
    EXPECT_EQ(map->mViewport.value.position.y, -1.0f);
    engine.TapKey(SDL_SCANCODE_M);
    engine.Step(25);
    EXPECT_EQ(map->mViewport.value.position.y, 0.0f);
    engine.TapKey(SDL_SCANCODE_M);
    engine.Step(25);
    EXPECT_EQ(map->mViewport.value.position.y, -1.0f);
}

TEST_F(PropsScene, TheLeverOpensTheGateWithItsShowAndThePlayerWalksThrough)
{
    // Read before the lever is used, so that the lift of 260 is measured from the closed height.
    const float closedY = Pos("gate").y;
    EXPECT_NEAR(WalkRight(1.0), 600.0f, 250.0f) << "walked up to the lever";
    engine.TapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Obj("lever")->GetComponent<LeverComp>()->GetState(), LeverComp::TurningOn);
    // Half a second in, the show is running: the level is hidden and the extra space exists. Six
    // seconds later both must be undone.
    engine.Step(30);
    EXPECT_FALSE(Visible("Level")) << "the show of the opening";
    EXPECT_NE(Scene::Instance()->GetSpace("LeverVision"), nullptr);
    engine.Step(60 * 6);
    EXPECT_TRUE(Visible("Level"));
    EXPECT_EQ(Scene::Instance()->GetSpace("LeverVision"), nullptr);
    EXPECT_EQ(Pos("gate").y, closedY + 260.0f) << "open";
    EXPECT_NE(Obj("DoorGlow"), nullptr) << "the lamp above the gate lit";

    // The walk continues from the lever. 1400 lies well beyond the gate, which the next test
    // places at 1200.
    EXPECT_GT(WalkRight(2.0), 1400.0f) << "through the open gate";
}

TEST_F(PropsScene, TheClosedGateBlocksTheWay)
{
    // Four seconds is longer than the 1 + 2 s that suffice to pass the open gate, so stopping
    // short of 1152 is down to the gate and not to a lack of time.
    EXPECT_LT(WalkRight(4.0), 1200.0f - 48.0f);
}

TEST_F(PropsScene, ThePlanksGiveWayToTwoStrikesAndTheContainerDropsItsPotion)
{
    const float door = 2200.0f;
    PutHeroAt(1950);
    EXPECT_LT(WalkRight(2.0), door - 48.0f);
    // The pointer is used for both hits, with a walk in between; the planks' object stays in the
    // scene even after they break.
    auto* planks = Obj("Door")->GetComponent<BreakableDoor>();
    ASSERT_NE(planks, nullptr) << "the level's first \"Door\"";
    planks->Hit();
    EXPECT_LT(WalkRight(1.0), door - 48.0f) << "cracked, still solid";
    planks->Hit();
    // Breaking leaves the collider in place and turns it into a ghost, so the object can still be
    // found by name.
    EXPECT_TRUE(Obj("Door")->GetComponent<AABBCollision>()->IsGhost());
    EXPECT_GT(WalkRight(1.5), door + 100.0f) << "broken through";
    EXPECT_TRUE(Visible("Secondary"));
    EXPECT_TRUE(Scene::Instance()
                    ->GetSpace("Secondary")
                    ->FindChildByName("Door")
                    ->GetComponent<Renderable>()
                    ->mbIsVisible.value)
        << "the key door keeps its picture";

    // Drop is called directly, without a strike. The potion is checked before another frame runs,
    // so its position must still equal the container's.
    Obj("DropeableContainer")->GetComponent<DropeableComp>()->Drop();
    ASSERT_NE(Obj("Potion"), nullptr);
    EXPECT_EQ(Pos("Potion"), Pos("DropeableContainer"));
}

TEST_F(PropsScene, HoldingEAtTheSwitchRaisesTheKeyDoor)
{
    const GameObject* keyDoor = Scene::Instance()->GetSpace("Secondary")->FindChildByName("Door");
    // The closed height is taken before the key is pressed; the door must end at least 190 above
    // it.
    const float closedY = keyDoor->GetComponent<TransformComp>()->Local().position.y;
    PutHeroAt(3100);
    engine.PressKey(SDL_SCANCODE_E);
    engine.Step(20);
    engine.ReleaseKey(SDL_SCANCODE_E);
    engine.Step();
    EXPECT_GE(keyDoor->GetComponent<TransformComp>()->Local().position.y, closedY + 190.0f);
}
} // namespace
