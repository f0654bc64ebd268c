// RoomDoors between rooms through the frame-stepping fixture: leaving through a door, the arrival at
// the named door in the next room, the room-name timeline, and a next room that does not load.
#include "TransitionRig.hpp"
#include "support/EngineHarness.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/ChangeLevelComp.hpp"
#include "engine/logic/level/MoveMgr.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"
#include "scenegen/Hero.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using SceneGen::Comp;
using SceneGen::json;
using SceneGen::Obj;
using TransitionRig::Player;
using TransitionRig::Quads;

namespace
{
// A door the player can touch (a ghost collider) or only arrive at (no collider).
json Door(const std::string& name, float x, float y, json props, bool touchable = true)
{
    // A trigger as the game's rooms make them (its tag reports touches of the hero).
    Obj door = touchable ? SceneGen::Trigger(name, x, y, 100, 100) : Obj(name).Add(SceneGen::Transform(x, y));
    door.Add(Comp("Kiv::ChangeLevelComp", std::move(props)));
    return door;
}

// Adds what an arrival needs to whatever the test places in the level: a camera named "main_cam"
// and the MoveMgr, on an object that tests find as "Rooms". The camera has no follow logic, so
// nothing but the arrival is expected to move it.
json Room(const std::string& name, json level)
{
    level.push_back(Obj("main_cam").Add(SceneGen::Transform(0, 0, 5, 1, 1)).Add(Comp("Kiv::Camera")));
    level.push_back(Obj("Rooms").Add(Comp("Kiv::MoveMgr")));
    return SceneGen::Scene(name, json::array({SceneGen::Space("Level", 1, std::move(level))}));
}

class RoomDoors : public ::testing::Test
{
protected:
    // The next-door name has to survive the change of scene, so it also survives a test. Clearing
    // it at both ends keeps one test's door from placing the player in another.
    RoomDoors() { NextDoorName().clear(); }
    ~RoomDoors() override { NextDoorName().clear(); }

    // Room A: the player stands in the door "RDoor" to room B. Room B: the arrival door "LDoor".
    bool LoadRoomA(json rDoor = {{"nextlevel", "roomB"}, {"nextdoor", "LDoor"}})
    {
        // Room B must be written before the player can leave room A, and "arrival" is read here,
        // so a test that wants its own arrival settings assigns them before calling LoadRoomA. The
        // player starts at 900, far from "LDoor" at -300, which makes placed and not placed easy
        // to tell apart.
        engine.WriteScene(
            "roomB", Room("roomB", json::array({Player(900, 0), Door("LDoor", -300, 50, arrival, false)})));
        // Player and door are both at the origin, so the first step already reports the touch.
        return engine.LoadScene("roomA",
                                Room("roomA", json::array({Player(0, 0), Door("RDoor", 0, 0, rDoor)})));
    }
    glm::vec3 Position(const char* name)
    {
        return engine.Find(name)->GetComponent<TransformComp>()->Local().position;
    }
    std::string SceneName() { return Scene::Instance()->GetSceneName(); }

    KivTest::EngineHarness engine{TransitionRig::WithGameTable({"Resources/Fonts"})};
    json arrival = json::object();
};

TEST_F(RoomDoors, ThePlayerLeavesThroughADoorAndArrivesAtTheNamedDoor)
{
    ASSERT_TRUE(LoadRoomA());
    engine.Step(); // the touch
    EXPECT_EQ(NextDoorName(), "LDoor");
    EXPECT_EQ(ChangeSceneMgr::Instance()->pendingScene, "roomB");
    EXPECT_EQ(engine.Find("Player")->GetComponent<RigidBody>()->mGravity.value, glm::vec3(0.0f))
        << "the player hangs in place while the screen goes black";
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 1);
    // The touch took frame 1, so 29 frames have run after this and room A is still up. Frame 30
    // changes the room and frame 31 places the player, which is why other tests step 31 frames.
    engine.Step(28);
    EXPECT_EQ(SceneName(), "roomA") << "the change waits for the fade";
    engine.Step();
    EXPECT_EQ(SceneName(), "roomB");
    EXPECT_EQ(Position("Player"), glm::vec3(900.0f, 0.0f, 0.0f)) << "placed by the arrival's first update";
    engine.Step();
    EXPECT_EQ(Position("Player"), glm::vec3(-300.0f, 50.0f, 0.0f))
        << "on the door named by the next-door name";
    EXPECT_EQ(Position("main_cam").x, -300.0f) << "the camera goes to the player's x";
    // The door is at y 50 but the camera stays at 0: the arrival moves it along x alone.
    EXPECT_EQ(Position("main_cam").y, 0.0f);
    EXPECT_TRUE(NextDoorName().empty()) << "used once";
    EXPECT_EQ(Quads("FadeInSpace", "fadein"), 1) << "the room fades in";
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 0);
}

TEST_F(RoomDoors, ADoorActsOnceAndNeverDoublesAPendingChange)
{
    ASSERT_TRUE(LoadRoomA());
    // Requested before the first step, so the door is touched while another change is already
    // waiting. The 10 second delay keeps that change pending through the five frames.
    ChangeSceneMgr::Instance()->RequestSceneChange("elsewhere", 10.0f);
    engine.Step(5);
    EXPECT_EQ(ChangeSceneMgr::Instance()->pendingScene, "elsewhere") << "a change already pending is kept";
    EXPECT_TRUE(NextDoorName().empty());

    ASSERT_TRUE(LoadRoomA());
    // The request from the first half has most of its 10 seconds left and would hold this door
    // back as well.
    ChangeSceneMgr::Instance()->pendingScene.clear();
    engine.Step();
    ASSERT_EQ(ChangeSceneMgr::Instance()->pendingScene, "roomB");
    ChangeSceneMgr::Instance()->pendingScene.clear(); // as if something else took it over
    // The player still stands in the door, so an empty pending scene here means the door remembers
    // that it has fired.
    engine.Step(3);
    EXPECT_TRUE(ChangeSceneMgr::Instance()->pendingScene.empty()) << "the door does not fire again";
}

TEST_F(RoomDoors, ARoomThatDoesNotLoadGivesThePlayerBack)
{
    ASSERT_TRUE(LoadRoomA({{"nextlevel", "missing_room"}, {"nextdoor", "LDoor"}}));
    // Kept to compare addresses later: the same pointer shows that room A was left alone and not
    // loaded anew.
    GameObject* player = engine.Find("Player");
    // Enough for the touch and the whole fade, so the failed load has happened by now. Recovery
    // then spreads over the following frames: gravity on the next one, the overlay swap checked
    // one frame later.
    engine.Step(30);
    EXPECT_EQ(SceneName(), "roomA") << "the old room stays";
    EXPECT_EQ(engine.Find("Player"), player);
    engine.Step();
    EXPECT_EQ(player->GetComponent<RigidBody>()->mGravity.value, glm::vec3(0.0f, -900.0f, 0.0f))
        << "the player's gravity is given back";
    EXPECT_TRUE(NextDoorName().empty()) << "no arrival waits for a room that never came";
    engine.Step();
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 0) << "the black overlay is taken away";
    EXPECT_EQ(Quads("FadeInSpace", "fadein"), 1) << "and the room fades back in";
}

TEST_F(RoomDoors, ADoorToANameThatIsNotPlainIsRefused)
{
    // A parent path, a space, an empty name and a drive path with a backslash: each must be turned
    // down before the player is frozen.
    for (const char* bad : {"../roomB", "room B", "", "C:\\roomB"})
    {
        ASSERT_TRUE(LoadRoomA({{"nextlevel", bad}, {"nextdoor", "LDoor"}})) << bad;
        // Longer than the 30 frames a working door takes, so still being in room A cannot be a
        // matter of checking too early.
        engine.Step(40);
        EXPECT_EQ(SceneName(), "roomA") << bad;
        EXPECT_TRUE(NextDoorName().empty()) << bad;
        EXPECT_NE(engine.Find("Player")->GetComponent<RigidBody>()->mGravity.value, glm::vec3(0.0f))
            << "the player is not frozen by a door that cannot open: " << bad;
    }
}

TEST_F(RoomDoors, ANextDoorNameWithoutADoorIsDropped)
{
    ASSERT_TRUE(LoadRoomA({{"nextlevel", "roomB"}, {"nextdoor", "NoSuchDoor"}}));
    // 30 frames for the change and one more for the update in which a placement would take effect.
    engine.Step(31);
    ASSERT_EQ(SceneName(), "roomB");
    EXPECT_EQ(Position("Player"), glm::vec3(900.0f, 0.0f, 0.0f)) << "stays where the room put it";
    // The name is dropped even though no door matched, so it cannot take effect in a later room.
    EXPECT_TRUE(NextDoorName().empty());

    // An empty "nextdoor": the room only fades in.
    ASSERT_TRUE(LoadRoomA({{"nextlevel", "roomB"}}));
    engine.Step(31);
    ASSERT_EQ(SceneName(), "roomB");
    // Without a door name nothing may be left waiting, or a later update could still move the
    // player.
    EXPECT_FALSE(engine.Find("Rooms")->GetComponent<MoveMgr>()->IsPlacementPending());
    EXPECT_EQ(Position("Player"), glm::vec3(900.0f, 0.0f, 0.0f));
}

TEST_F(RoomDoors, TheRoomNameWaitsFadesInStaysFadesOutAndGoes)
{
    // With these numbers the text waits until 1.0 s, fades in until 1.5 s, stays for 2 s until 3.5
    // s and is gone at 4.0 s. They must be set before LoadRoomA writes room B.
    arrival = {{"display_text", true},   {"text", "Crypt"},         {"text_height", 200.0f},
               {"text_x_scale", 300.0f}, {"text_start_time", 1.0f}, {"text_fade_time", 0.5f},
               {"text_time", 2.0f}};
    ASSERT_TRUE(LoadRoomA());
    engine.Step(31);
    GameObject* text = Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "TextObject");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "camera"), nullptr);
    EXPECT_EQ(text->GetComponent<TransformComp>()->Local().position, glm::vec3(0.0f, 200.0f, 0.0f));
    EXPECT_EQ(text->GetComponent<TransformComp>()->Local().scale.x, 300.0f);
    // Reads through the text pointer, so it must not be called once the text has been destroyed.
    // The last check therefore searches by name instead.
    auto alpha = [&]
    { return static_cast<Renderable*>(text->GetComponentDerivedFrom<Renderable>())->m_modul_col.value.a; };

    struct Moment
    {
        // Counted from the previous check, not from the start: 30, 45, 60, 60 and 30 frames add up
        // to 225, or 3.75 s at 60 frames a second.
        int frames; // stepped before the check
        float alpha;
    };
    const Moment timeline[] = {
        {30, 0.0f}, // 0.5 s: still waiting
        {45, 0.5f}, // 1.25 s: half way in
        {60, 1.0f}, // 2.25 s: fully shown
        {60, 1.0f}, // 3.25 s: still shown
        {30, 0.5f}, // 3.75 s: half way out
    };
    for (const Moment& m : timeline)
    {
        engine.Step(m.frames);
        // Each step begins a frame after the last one ended: a few frames' lag by the fade out.
        EXPECT_NEAR(alpha(), m.alpha, 0.1f) << "after " << m.frames << " more frames";
    }
    // Brings the total to 255 frames, or 4.25 s, a quarter second past the end of the fade.
    engine.Step(30);
    EXPECT_EQ(Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "TextObject"), nullptr)
        << "destroyed after 4 s";
    EXPECT_NE(Scene::Instance()->GetSpace(ChangeLevelComp::kTextSpace), nullptr) << "its space stays";
}

TEST_F(RoomDoors, ARoomNameWithNothingToShowGetsNoHeightNotAnEndlessOne)
{
    arrival = {{"display_text", true}, {"text", ""}, {"text_x_scale", 300.0f}, {"text_time", 1.0f}};
    ASSERT_TRUE(LoadRoomA());
    engine.Step(31);
    GameObject* text = Scene::Instance()->FindObjectInSpace(ChangeLevelComp::kTextSpace, "TextObject");
    ASSERT_NE(text, nullptr);
    // An empty text gives no proportions to derive a height from. The width stays as configured
    // and the height must be exactly 0; an infinite or NaN height would fail this comparison.
    EXPECT_EQ(text->GetComponent<TransformComp>()->Local().scale, glm::vec3(300.0f, 0.0f, 1.0f));
}

} // namespace

// The same doors with the real hero: its own machine is frozen at the door and given back, and the
// arrival starts its scripted walk or jump.
namespace
{
KivTest::HarnessOptions HeroContent()
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    return options;
}

class HeroDoors : public ::testing::Test
{
protected:
    HeroDoors() { NextDoorName().clear(); }
    ~HeroDoors() override { NextDoorName().clear(); }

    // Room A: the hero stands in "RDoor". Room B: the arrival door "LDoor" on the floor.
    bool LoadRoomA(const json& rDoor, const json& lDoor)
    {
        // Puts a floor under every room, since the real hero falls without one. The block is 100
        // high around y -50, so its top lies at y 0, level with the hero's start and with "LDoor".
        auto room = [](const std::string& name, json objects)
        {
            objects.push_back(SceneGen::SolidBlock("Floor", 0, -50, 4000, 100));
            return Room(name, std::move(objects));
        };
        engine.WriteScene("roomB", room("roomB", json::array({SceneGen::PlayerObject(900, 0),
                                                              Door("LDoor", -300, 0, lDoor, false)})));
        return engine.LoadScene(
            "roomA", room("roomA", json::array({SceneGen::PlayerObject(0, 0), Door("RDoor", 0, 50, rDoor)})));
    }
    // Looked up at each call because the room change replaces the hero. A reference kept from room
    // A must not be used in room B.
    PlayerSM& Hero() { return *engine.Find("Player")->GetComponent<PlayerSM>(); }
    std::string HeroState()
    {
        // The machine may have no current state, which is reported as an empty name.
        const State* state = Hero().MainMachine()->GetCurrentState();
        return state ? state->GetName() : "";
    }
    glm::vec3 HeroAt() { return engine.Find("Player")->GetComponent<TransformComp>()->Local().position; }
    // Steps until room B has loaded and its first update placed the hero.
    void WalkThrough()
    {
        // The limit of 60 frames is about twice what a change needs. It ends the loop if room B
        // never loads, so callers assert the scene name afterwards.
        for (int frame = 0; frame < 60 && Scene::Instance()->GetSceneName() != "roomB"; ++frame)
            engine.Step();
        engine.Step();
    }

    KivTest::EngineHarness engine{HeroContent()};
    const json toRoomB{{"nextlevel", "roomB"}, {"nextdoor", "LDoor"}};
};

TEST_F(HeroDoors, TheHeroIsFrozenAtTheDoorAndWalksInAtTheNextOne)
{
    // The walk runs from the door at -300 to -300 + 300 = 0 and takes one second.
    ASSERT_TRUE(LoadRoomA(toRoomB, {{"spawnpos", SceneGen::Vec3(300, 0, 0)}, {"animTime", 1.0}}));
    engine.Step(2);
    EXPECT_FALSE(Hero().IsActive()) << "the hero's own control is off while the screen goes black";
    EXPECT_EQ(engine.Find("Player")->GetComponent<RigidBody>()->mGravity.value, glm::vec3(0.0f));

    WalkThrough();
    ASSERT_EQ(Scene::Instance()->GetSceneName(), "roomB");
    EXPECT_TRUE(Hero().IsActive());
    // The arrival chooses the machine's initial state, and the machine enters it on the next step.
    // That is why the current state is checked one frame later.
    EXPECT_EQ(Hero().MainMachine()->GetInitialState()->GetName(), "Lerp");
    engine.Step();
    EXPECT_EQ(HeroState(), "Lerp");
    EXPECT_FALSE(engine.Find("Player")->GetMainCollider()->IsActive()) << "no door is touched on the way in";
    // With the step above this makes 30 frames, half of the one-second walk: 150 of 300 units
    // covered. The hero moves 5 units a frame, so the tolerance of 12 is a little over two frames.
    engine.Step(29);
    EXPECT_NEAR(HeroAt().x, -150.0f, 12.0f) << "half way after half the time";
    // Now 65 frames, five past the end of the walk, which leaves time to return to idle and switch
    // the collider back on.
    engine.Step(35);
    EXPECT_EQ(HeroState(), "PlayerIdle");
    EXPECT_NEAR(HeroAt().x, 0.0f, 6.0f) << "the walk ends at the door plus the spawn offset";
    EXPECT_TRUE(engine.Find("Player")->GetMainCollider()->IsActive());
}

TEST_F(HeroDoors, AJumpInFollowsItsArcToTheTop)
{
    // The arc lasts 2 s and spans 400 units, so its top comes after 1 s, 200 units from the door.
    // With "spawn_right" false that is x -500.
    ASSERT_TRUE(LoadRoomA(toRoomB, {{"spawn_up", true},
                                    {"height", 200.0},
                                    {"dist", 400.0},
                                    {"animTime", 2.0},
                                    {"spawn_right", false},
                                    {"spawnflip", true}}));
    WalkThrough();
    ASSERT_EQ(Scene::Instance()->GetSceneName(), "roomB");
    EXPECT_TRUE(engine.Find("Player")->GetComponent<SpineSkeletonComp>()->mbSpriteFlipX.value);
    engine.Step();
    EXPECT_EQ(HeroState(), "Parabola");
    // Frame 59 of the jump, one before the top, while the scripted state is still running.
    engine.Step(58);
    EXPECT_NEAR(HeroAt().x, -300.0f - 200.0f, 12.0f) << "to the left, half the distance at the top";
    // The arc is drawn over the body's fall of the frame, so only its rise is certain.
    EXPECT_GT(HeroAt().y, 100.0f) << "risen toward the arc's height of 200";
    // Frame 62 is past the top at frame 60: the scripted arc covers the rise and then hands over
    // to the hero's normal air state.
    engine.Step(3);
    EXPECT_EQ(HeroState(), "Air");
}

TEST_F(HeroDoors, ARoomThatDoesNotLoadGivesTheHeroItsControlBack)
{
    ASSERT_TRUE(LoadRoomA({{"nextlevel", "missing_room"}, {"nextdoor", "LDoor"}}, json::object()));
    engine.Step(2);
    ASSERT_FALSE(Hero().IsActive());
    // 34 frames in total, past both the failed load at frame 30 and the recovery that follows it.
    engine.Step(32);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "roomA");
    EXPECT_TRUE(Hero().IsActive());
    EXPECT_EQ(engine.Find("Player")->GetComponent<RigidBody>()->mGravity.value.y, PlayerSM::kGravityY)
        << "its gravity too";
}
} // namespace
