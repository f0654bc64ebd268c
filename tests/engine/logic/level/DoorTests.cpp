// Doors opened by levers, door pictures and the E-door: shaking then sliding open, opening by
// themselves, starting open, sliding closed without a shake, no move time, no shakes, door
// pictures that swap and spawn, and the E-door's reach along its ray.
#include "LevelScenes.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/logic/level/DoorComp.hpp"
#include "engine/logic/level/DoorLogic.hpp"
#include "engine/logic/level/LeverComp.hpp"
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <cmath>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Frames of 1/64 s add up exactly.
constexpr double kFrame = 1.0 / 64.0;

// The component's property and the list inside it share the name "categories", so the finished
// JSON nests one in the other: {"categories": {"categories": [...]}}.
json Categories(json list)
{
    return {{"categories", std::move(list)}};
}

// One entry, "gate" with the number 1, which the tests complete or undo through SetGate or a
// lever.
json GateCategories()
{
    return Categories(json::array({{{"name", "gate"}, {"number", 1}}}));
}

// The door stands at the origin, so its position in a check is the shake or move offset itself.
json Door(json properties)
{
    return Thing("door", 0, 0, json::array({SceneGen::Comp("Kiv::DoorComp", std::move(properties))})).Json();
}

// Doors stepped at 64 frames a second. Times such as 0.5 s fall on whole frames and are exact in
// binary, which is why positions and timers can be compared with EXPECT_EQ instead of a tolerance.
class Doors : public LevelFixture
{
protected:
    void Step(int frames = 1) { engine.Step(frames, kFrame); }
    DoorComp* TheDoor() { return Obj("door")->GetComponent<DoorComp>(); }
};

// Asks for the offset at chosen times directly, so no frame has to be stepped and the door itself
// does not move.
TEST_F(Doors, TheShakeGoesOutToFourTargetsPerCycleAndBack)
{
    Load({Door({{"shakeTime", 1.0}, {"shakeNum", 2}, {"shakeOffset", SceneGen::Vec3(10, 5, 3)}})});
    const DoorComp* door = TheDoor();
    const glm::vec3 s(10, 5, 3);
    // Each cycle lasts 0.5 s, each quarter 0.125 s, peaking half way through.
    EXPECT_EQ(door->ShakePosition(0.0625f), s);
    EXPECT_EQ(door->ShakePosition(0.1875f), -s);
    // The last two targets flip y against x and leave out z, so the depth offset of 3 shows only
    // in the first two quarters.
    EXPECT_EQ(door->ShakePosition(0.3125f), glm::vec3(10, -5, 0));
    EXPECT_EQ(door->ShakePosition(0.4375f), glm::vec3(-10, 5, 0));
    EXPECT_EQ(door->ShakePosition(0.5625f), s) << "the second cycle";
    // The peak is at 0.0625 s, so half that time gives half the offset.
    EXPECT_EQ(door->ShakePosition(0.03125f), s * 0.5f) << "on the way out";
    EXPECT_EQ(door->ShakePosition(0.25f), glm::vec3(0)) << "between quarters at the start";
}

TEST_F(Doors, WithoutCategoriesADoorShakesThenSlidesOpenByItself)
{
    Load({Door({{"shakeTime", 1.0},
                {"shakeNum", 2},
                {"moveTime", 1.0},
                {"shakeOffset", SceneGen::Vec3(10, 5, 0)},
                {"moveOffset", SceneGen::Vec3(0, 300, 0)}})});
    // Four frames are 0.0625 s, the peak of the first quarter, so the door stands at the full
    // shake offset.
    Step(4);
    EXPECT_EQ(Pos("door"), glm::vec3(10, 5, 0)) << "a sixteenth of a second into the shake";
    // Now 96 frames, or 1.5 s: the 1 s shake is over and half of the 1 s move is done, which is
    // 150 of 300.
    Step(92);
    EXPECT_EQ(Pos("door"), glm::vec3(0, 150, 0)) << "half way through the move";
    Step(40);
    EXPECT_EQ(Pos("door"), glm::vec3(0, 300, 0));
    // After 136 frames 2.125 s have passed, yet the timer stops at shake time plus move time, 1 +
    // 1.
    EXPECT_EQ(TheDoor()->GetTimer(), 2.0f);
}

TEST_F(Doors, AStartOpenDoorWhoseCategoriesAreCompleteIsOpenOnTheFirstFrame)
{
    // Set before the load, so the categories are already complete when the door first looks at
    // them.
    SetGate(true);
    json open = {{"shakeTime", 1.0},
                 {"shakeNum", 4},
                 {"moveTime", 2.0},
                 {"shakeOffset", SceneGen::Vec3(10, 5, 0)},
                 {"moveOffset", SceneGen::Vec3(50, 0, 0)},
                 {"categories", GateCategories()},
                 {"start_open", true}};
    Load({Door(open)});
    Step();
    EXPECT_EQ(Pos("door"), glm::vec3(50, 0, 0));

    open["start_open"] = false;
    Load({Door(open)});
    Step();
    // After one frame this door is 1/64 s into a quarter that peaks at 1/32 s, so it stands near
    // (5, 2.5, 0).
    EXPECT_NE(Pos("door"), glm::vec3(50, 0, 0)) << "without start_open it shakes first";
}

TEST_F(Doors, IncompleteCategoriesSlideTheDoorClosedWithoutAShakeAndTheNextOpeningShakesAgain)
{
    SetGate(true);
    Load({Door({{"shakeTime", 0.5},
                {"shakeNum", 2},
                {"moveTime", 1.0},
                {"shakeOffset", SceneGen::Vec3(10, 5, 0)},
                {"moveOffset", SceneGen::Vec3(0, 100, 0)},
                {"categories", GateCategories()}})});
    // Opening takes 0.5 s of shake and 1 s of move, 96 frames in all.
    Step(100);
    ASSERT_EQ(Pos("door"), glm::vec3(0, 100, 0));

    SetGate(false);
    bool shook = false;
    for (int frame = 0; frame < 100; ++frame)
    {
        Step();
        // The move offset has no x part, so any x other than 0 can come only from the shake.
        shook = shook || Pos("door").x != 0.0f;
    }
    EXPECT_FALSE(shook);
    EXPECT_EQ(Pos("door"), glm::vec3(0));
    EXPECT_EQ(TheDoor()->GetTimer(), 0.0f);

    SetGate(true);
    // The shake lasts 32 frames, so it must show within them. The loop relies on shook still being
    // false from the closing above.
    for (int frame = 0; frame < 32 && !shook; ++frame)
    {
        Step();
        shook = Pos("door").x != 0.0f;
    }
    EXPECT_TRUE(shook);
}

TEST_F(Doors, NoShakesWaitsInPlaceAndNoMoveTimeOpensAtOnceAfterTheShake)
{
    // With 0 shakes there is no cycle length to divide the time by. The move of 64 units in 1 s
    // makes one unit per frame, so the frame in which it starts can be seen.
    Load({Door(
        {{"shakeTime", 2.0}, {"shakeNum", 0}, {"moveTime", 1.0}, {"moveOffset", SceneGen::Vec3(0, 64, 0)}})});
    // The shake time of 2 s ends at frame 128; frame 127 is the last one before it, and frame 129
    // shows the first unit of movement.
    Step(127);
    EXPECT_EQ(Pos("door"), glm::vec3(0)) << "waits the shake time without moving";
    Step(1);
    EXPECT_EQ(Pos("door"), glm::vec3(0)) << "the move starts";
    Step(1);
    EXPECT_EQ(Pos("door"), glm::vec3(0, 1, 0));

    // The shake ends at frame 16, so the checks at 15 and 17 frames lie on either side of it. With
    // a move time of 0 the door has to reach its end without a division by zero.
    Load({Door({{"shakeTime", 0.25},
                {"shakeNum", 1},
                {"moveTime", 0.0},
                {"moveOffset", SceneGen::Vec3(0, 64, 0)}})});
    Step(15);
    EXPECT_LT(Pos("door").y, 1.0f);
    Step(2);
    EXPECT_EQ(Pos("door"), glm::vec3(0, 64, 0));
    EXPECT_FALSE(std::isnan(Pos("door").x));
}

TEST_F(Doors, AFlippedLeverOpensTheDoorOfItsCategory)
{
    Load(
        {Player(0, 0),
         Thing("lever", 100, 0, json::array({SceneGen::Comp("Kiv::LeverComp", {{"mLeverCategory", "gate"}})}))
             .Json(),
         Door({{"moveTime", 0.5},
               {"moveOffset", SceneGen::Vec3(0, 200, 0)},
               {"categories", GateCategories()}})});
    // Shows that the door stays shut while the lever is untouched, so the later opening is the
    // lever's doing.
    Step(10);
    EXPECT_EQ(Pos("door"), glm::vec3(0));
    engine.PressKey(SDL_SCANCODE_J);
    Step();
    engine.ReleaseKey(SDL_SCANCODE_J);
    // The move takes 32 frames, which leaves 8 to spare.
    Step(40);
    EXPECT_EQ(Pos("door"), glm::vec3(0, 200, 0));
}

// ---------------------------------------------------------------------------------------------

class DoorSprites : public LevelFixture
{
protected:
    static constexpr const char* kOff = "Resources/Sprites/Default.png";
    static constexpr const char* kOn = "Resources/Sprites/Light2.png";

    DoorSprites() : LevelFixture({.gameContent = {"Resources/Sprites"}}) {}

    // The two pictures and the categories are filled in here and replace any the caller passed.
    // Both files also go into the scene's resource list. The function returns void because a fatal
    // gtest assertion needs that; a failure leaves this function but not the calling test.
    void LoadSprite(json properties, const std::string& scene = "sprites")
    {
        properties["filename1"] = kOff;
        properties["filename2"] = kOn;
        properties["categories"] = GateCategories();
        json sprite = Thing("picture", 40, 50,
                            json::array({SceneGen::Comp("Kiv::Renderable"),
                                         SceneGen::Comp("Kiv::DoorSpriteChild", std::move(properties))}))
                          .Json();
        ASSERT_TRUE(engine.LoadScene(
            scene, SceneGen::Scene(scene, json::array({SceneGen::Space("Level", 1, {sprite})}),
                                   SceneGen::ResourceList({kOff, kOn}))));
    }
    std::string Picture() { return Obj("picture")->GetComponent<Renderable>()->mFilename.value; }
    // Looks only at direct children of the level, and skips objects already marked for destruction
    // although they are still in the list.
    int Spawned()
    {
        int count = 0;
        for (GameObject* child : Scene::Instance()->GetSpace("Level")->GetChildren())
            if (child->GetName() == "spark" && !child->IsDestroyPending()) ++count;
        return count;
    }
};

TEST_F(DoorSprites, ThePictureFollowsTheCategoriesAndActivatingSpawnsAtThePicture)
{
    SetGate(false);
    LoadSprite({{"spawn_archetype", true}, {"archetype", "spark"}});
    // Registered after the load but before the gate opens, which is early enough because the spawn
    // happens on activation.
    Archetype::Instance()->Set("spark",
                               SceneGen::Obj("spark").Add(SceneGen::Transform(0, 0, 0, 5, 5)).Json());
    engine.Step();
    EXPECT_EQ(Picture(), kOff);
    SetGate(true);
    engine.Step();
    EXPECT_EQ(Picture(), kOn);
    ASSERT_EQ(Spawned(), 1);
    // The archetype itself is placed at the origin, so this position can come only from the
    // picture.
    EXPECT_EQ(Pos("spark"), glm::vec3(40, 50, 0));
    engine.Step(3);
    EXPECT_EQ(Spawned(), 1) << "once per activation";
    SetGate(false);
    engine.Step();
    EXPECT_EQ(Picture(), kOff);
}

TEST_F(DoorSprites, SpawnAtStartSpawnsAgainOnEnteringAndWithoutItACompleteSceneStartsActivated)
{
    SetGate(true);
    Archetype::Instance()->Set("spark", SceneGen::Obj("spark").Add(SceneGen::Transform(0, 0)).Json());
    LoadSprite({{"spawn_archetype", true}, {"archetype", "spark"}, {"spawn_at_start", true}});
    // With spawn_at_start the picture begins switched off although the gate is complete. The first
    // step then counts as an activation and spawns.
    EXPECT_EQ(Picture(), kOff);
    engine.Step();
    EXPECT_EQ(Spawned(), 1);

    LoadSprite({{"spawn_archetype", true}, {"archetype", "spark"}}, "again");
    // Without spawn_at_start it begins switched on, so no change follows and nothing spawns.
    EXPECT_EQ(Picture(), kOn);
    engine.Step();
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(DoorSprites, AnUnknownArchetypeSpawnsNothing)
{
    SetGate(false);
    LoadSprite({{"spawn_archetype", true}, {"archetype", "nothing_of_that_name"}});
    engine.Step();
    SetGate(true);
    engine.Step();
    EXPECT_EQ(Picture(), kOn);
    // The one child is the picture itself; it still changes although the spawn came to nothing.
    EXPECT_EQ(Scene::Instance()->GetSpace("Level")->GetChildren().size(), 1u);
}

// ---------------------------------------------------------------------------------------------

class EDoors : public LevelFixture
{
protected:
    // The switch at the origin and the player x units to its right, both with colliders; the door
    // in the space "Secondary".
    void LoadAt(float x)
    {
        json aabb = SceneGen::Comp("Kiv::AABBCollision");
        json door = Thing("Door", 500, 0).Json();
        // The player is 2 wide, which puts the near edge at x - 1, and 100 high, so a level ray
        // from the switch meets it.
        Load({Thing("switch", 0, 0, json::array({SceneGen::Comp("Kiv::DoorLogic"), aabb}), 10, 10).Json(),
              Thing("Player", x, 0, json::array({aabb}), 2, 100).Tag("Player").Json()},
             "edoor", json::array({SceneGen::Space("Secondary", 2, {door})}));
    }
    void HoldE(int frames)
    {
        engine.PressKey(SDL_SCANCODE_E);
        engine.Step(frames);
        engine.ReleaseKey(SDL_SCANCODE_E);
        // One more frame with the key up, so a door that went on rising after the release would
        // show in the result.
        engine.Step();
    }
};

TEST_F(EDoors, HoldingEWithThePlayerWithinReachToTheRightRaisesTheDoorEachFrame)
{
    // The ray meets the player's near edge: a player centred at x reaches from x - 1.
    LoadAt(300.0f);
    testing::internal::CaptureStdout();
    HoldE(3);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Three frames with E held raise the door by 10 each; the frame after the release adds neither
    // height nor a printed line.
    EXPECT_EQ(Pos("Door"), glm::vec3(500, 30, 0));
    EXPECT_EQ(printed, "LEVER\nLEVER\nLEVER\n");

    // The near edge moves from 299 to 300, which is just out of reach.
    LoadAt(301.0f);
    HoldE(3);
    EXPECT_EQ(Pos("Door"), glm::vec3(500, 0, 0)) << "at 300 nothing happens";

    LoadAt(-200.0f);
    HoldE(3);
    EXPECT_EQ(Pos("Door"), glm::vec3(500, 0, 0)) << "a player to the left is never seen";
}

TEST_F(EDoors, WithoutTheSecondarySpaceNothingHappens)
{
    // The player is well within reach here, so the absent "Secondary" space is what keeps the
    // switch from finding a door.
    Load({Thing("switch", 0, 0,
                json::array({SceneGen::Comp("Kiv::DoorLogic"), SceneGen::Comp("Kiv::AABBCollision")}), 10, 10)
              .Json(),
          Thing("Player", 100, 0, json::array({SceneGen::Comp("Kiv::AABBCollision")})).Tag("Player").Json()});
    HoldE(2);
    EXPECT_EQ(Obj("switch")->GetComponent<DoorLogic>()->GetDoor(), nullptr);
}
} // namespace
