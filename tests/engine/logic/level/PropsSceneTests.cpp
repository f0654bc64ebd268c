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
class PropsScene : public LevelFixture
{
protected:
    PropsScene()
        : LevelFixture({.archetypes = ShippedArchetypes(),
                        .gameContent = {"Resources/Scenes", "Resources/Sprites", "Resources/Spaces",
                                        "Resources/Fonts", "Resources/Data"}})
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(engine.Started());
        ASSERT_TRUE(Scene::Instance()->Load("props"));
        engine.Step();
    }
    // The player walks right at a steady pace for a while; where it got to.
    float WalkRight(float from, double seconds)
    {
        MoveTo("Player", from, -240);
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        {
            Obj("Player")->GetComponent<RigidBody>()->mVelocity.value.x = 400.0f;
            engine.Step();
        }
        return Pos("Player").x;
    }
    static bool Visible(const char* space)
    {
        return Scene::Instance()->GetSpace(space)->GetComponent<SpaceRenderComp>()->IsVisible();
    }
};

TEST_F(PropsScene, TheMapSlidesInAndOutOnItsKey)
{
    const Camera* map = Obj("map_cam")->GetComponent<Camera>();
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
    const float closedY = Pos("gate").y;
    EXPECT_LT(WalkRight(900, 2.0), 1200.0f - 48.0f) << "the closed gate blocks the way";

    MoveTo("Player", 600, -240);
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(Obj("lever")->GetComponent<LeverComp>()->GetState(), LeverComp::TurningOn);
    engine.Step(30);
    EXPECT_FALSE(Visible("Level")) << "the show of the opening";
    EXPECT_NE(Scene::Instance()->GetSpace("LeverVision"), nullptr);
    engine.Step(60 * 6);
    EXPECT_TRUE(Visible("Level"));
    EXPECT_EQ(Scene::Instance()->GetSpace("LeverVision"), nullptr);
    EXPECT_EQ(Pos("gate").y, closedY + 260.0f) << "open";
    EXPECT_NE(Obj("DoorGlow"), nullptr) << "the lamp above the gate lit";

    EXPECT_GT(WalkRight(900, 2.0), 1400.0f) << "through the open gate";
}

TEST_F(PropsScene, ThePlanksGiveWayToTwoStrikesAndTheContainerDropsItsPotion)
{
    const float door = 2200.0f;
    EXPECT_LT(WalkRight(1950, 2.0), door - 48.0f);
    auto* planks = Obj("Door")->GetComponent<BreakableDoor>();
    ASSERT_NE(planks, nullptr) << "the level's first \"Door\"";
    planks->Hit();
    EXPECT_LT(WalkRight(1950, 1.0), door - 48.0f) << "cracked, still solid";
    planks->Hit();
    EXPECT_TRUE(Obj("Door")->GetComponent<AABBCollision>()->IsGhost());
    EXPECT_GT(WalkRight(1950, 1.5), door + 100.0f) << "broken through";
    EXPECT_TRUE(Visible("Secondary"));
    EXPECT_TRUE(Scene::Instance()
                    ->GetSpace("Secondary")
                    ->FindChildByName("Door")
                    ->GetComponent<Renderable>()
                    ->mbIsVisible.value)
        << "the key door keeps its picture";

    Obj("DropeableContainer")->GetComponent<DropeableComp>()->Drop();
    ASSERT_NE(Obj("Potion"), nullptr);
    EXPECT_EQ(Pos("Potion"), Pos("DropeableContainer"));
}

TEST_F(PropsScene, HoldingEAtTheSwitchRaisesTheKeyDoor)
{
    const GameObject* keyDoor = Scene::Instance()->GetSpace("Secondary")->FindChildByName("Door");
    const float closedY = keyDoor->GetComponent<TransformComp>()->Local().position.y;
    MoveTo("Player", 3100, -240);
    engine.Step();
    engine.PressKey(SDL_SCANCODE_E);
    engine.Step(20);
    engine.ReleaseKey(SDL_SCANCODE_E);
    engine.Step();
    EXPECT_GE(keyDoor->GetComponent<TransformComp>()->Local().position.y, closedY + 190.0f);
}
} // namespace
