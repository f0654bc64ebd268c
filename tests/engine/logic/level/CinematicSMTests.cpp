// The cinematic trigger through the frame-stepping fixture: the order and length of its states, the
// bars in the overlay space, the level camera's glide, once per load, the pause, and scenes that
// lack one of its parts.
#include "TransitionRig.hpp"
#include "support/EngineHarness.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/level/CinematicSM.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"
#include "scenegen/Hero.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kiv;
using SceneGen::Comp;
using SceneGen::json;
using SceneGen::Obj;

namespace
{
// Runs a cinematic trigger frame by frame and checks what a player would see: which state is
// current, where the bars and the level camera stand, and whether the HUD shows. A test first
// builds its scene through Load, with parts left out or times shortened, then steps the engine and
// asks the query helpers. Those helpers find their objects by name on every call, so they keep
// working after a reload, but they need a loaded scene that holds the object. The player overlaps
// the trigger from the start, so the first steps set the sequence off without any input. The last
// test runs the same component against the real hero instead of the stand-alone player object.
struct Parts
{
    bool overlay = true; // "FadeInSpace" with its "camera"
    bool hud = true;
    bool levelCamera = true;
    bool object = true; // the object the camera goes to
};

class Cinematic : public ::testing::Test
{
protected:
    // The player stands in the trigger from the start; "Statue" is the object the camera goes to.
    bool Load(Parts parts = {}, json props = json::object())
    {
        // Set after the caller's properties, so it wins over an ObjName passed in. With
        // parts.object off the name matches nothing, which is how the "no object" case arises.
        props["ObjName"] = "Statue";
        json level = json::array();
        if (parts.levelCamera)
            level.push_back(Obj("main_cam")
                                .Add(SceneGen::Transform(0, 0, 5, 1, 1))
                                .Add(Comp("Kiv::Camera"))
                                .Add(Comp("Kiv::CameraLogic")));
        level.push_back(TransitionRig::Player(0, 0));
        // Centred on the player and 300 wide, so the two overlap as soon as physics runs.
        level.push_back(SceneGen::Trigger("Trigger", 0, 0, 300, 300).Add(Comp("Kiv::CinematicSM", props)));
        if (parts.object) level.push_back(Obj("Statue").Add(SceneGen::Transform(1000, 300)));
        json spaces = json::array({SceneGen::Space("Level", 2, level)});
        if (parts.hud) spaces.push_back(SceneGen::Space("HUD", 1));
        if (parts.overlay)
            spaces.push_back(SceneGen::Space("FadeInSpace", 0,
                                             json::array({Obj("camera")
                                                              .Add(SceneGen::Transform(0, 0, 1, 1, 1))
                                                              .Add(Comp("Kiv::Camera"))
                                                              .Json()})));
        return engine.LoadScene("cinematic", SceneGen::Scene("cinematic", spaces));
    }

    CinematicSM& Cine() { return *engine.Find("Trigger")->GetComponent<CinematicSM>(); }
    std::string StateName()
    {
        // The machine may have no current state; the empty name then matches none of the expected
        // ones, and a check fails instead of dereferencing null.
        const State* state = Cine().GetMachine()->GetCurrentState();
        return state ? state->GetName() : "";
    }
    // Steps until the state changes (or the limit runs out); the frames it took.
    int StepUntilLeaving(const std::string& state, int limit = 2000)
    {
        // Returns 0 without stepping when another state is already current. When the limit runs
        // out it returns the limit with the state unchanged, so callers check StateName()
        // afterwards.
        int frames = 0;
        while (StateName() == state && frames < limit)
        {
            engine.Step();
            ++frames;
        }
        return frames;
    }
    glm::vec3 Position(const char* name)
    {
        return engine.Find(name)->GetComponent<TransformComp>()->Local().position;
    }
    bool HudVisible()
    {
        return Scene::Instance()->GetSpace("HUD")->GetComponent<SpaceRenderComp>()->IsVisible();
    }
    bool FollowActive() { return engine.Find("main_cam")->GetComponent<CameraLogic>()->IsActive(); }

    // The clock outlives the engine: a test that pauses the game leaves no pause behind.
    ~Cinematic() override { FrameRateController::Instance()->timeScale = 1.0; }

    // As a member it is destroyed after the destructor's body, so the time scale is put back while
    // the engine still exists.
    KivTest::EngineHarness engine{TransitionRig::WithGameTable()};
};

TEST_F(Cinematic, RunsItsStatesInOrderForAboutTenSecondsWithTheDefaults)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(StateName(), "Dummy");
    EXPECT_TRUE(Cine().IsArmed());
    engine.Step(); // the touch is seen in the physics step
    EXPECT_FALSE(Cine().IsArmed());
    // Starts at 1 to count the step taken above, so that the total covers every frame since the
    // load.
    int total = 1;
    std::vector<std::string> order;
    total += StepUntilLeaving("Dummy");
    // Ends when the machine is back in its resting state. A state that never ends uses up the 2000
    // frames inside StepUntilLeaving, which also ends this loop.
    while (StateName() != "Dummy" && total < 2000)
    {
        order.push_back(StateName());
        total += StepUntilLeaving(order.back());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"GoDown", "Stay", "GoToObject", "StayInObject", "GoUp"}));
    // 10 s of the five states, and about a frame more for each change.
    EXPECT_GE(total, 600);
    // There are six changes, from Dummy through the five states and back, so 12 spare frames allow
    // two for each.
    EXPECT_LE(total, 600 + 12);
}

TEST_F(Cinematic, BarsEndFiftyUnitsInsideANineHundredHighView)
{
    ASSERT_TRUE(Load());
    // Two frames are needed: the touch is found in the first, and by the second the machine has
    // entered GoDown.
    engine.Step(2);
    ASSERT_EQ(StateName(), "GoDown");
    ASSERT_NE(Cine().GetTopBar(), nullptr);
    const glm::vec3 scale = Cine().GetTopBar()->GetComponent<TransformComp>()->Local().scale;
    EXPECT_EQ(scale, glm::vec3(1600.0f + 200.0f, 100.0f, 1.0f)) << "wider than the view, bar height 100";
    engine.Step(60); // about half way in
    // The view reaches from -450 to 450. A steady move that passes 450 half way and ends at 400
    // began at 500, where a bar 100 high lies just outside the view.
    EXPECT_NEAR(Position("TopBar").y, 450.0f, 2.0f);
    EXPECT_NEAR(Position("BotBar").y, -450.0f, 2.0f);
    StepUntilLeaving("GoDown");
    // Gives Stay a frame of its own before the positions are compared exactly; the half-way check
    // above had to allow for a frame more or less.
    engine.Step();
    ASSERT_EQ(StateName(), "Stay");
    EXPECT_EQ(Position("TopBar"), glm::vec3(0.0f, 400.0f, 0.9f)) << "centre 50 below the top edge";
    EXPECT_EQ(Position("BotBar"), glm::vec3(0.0f, -400.0f, 0.9f));
}

TEST_F(Cinematic, TakesTheCameraToTheObjectAndGivesEverythingBack)
{
    ASSERT_TRUE(Load());
    engine.Step(2);
    EXPECT_FALSE(HudVisible()) << "hidden while the player is frozen";
    EXPECT_TRUE(FollowActive()) << "the camera still follows while the bars come in";
    StepUntilLeaving("GoDown");
    StepUntilLeaving("Stay");
    ASSERT_EQ(StateName(), "GoToObject");
    EXPECT_FALSE(FollowActive());
    // Read here rather than taken as the loaded position, because the camera was following the
    // player until this state began.
    const glm::vec3 start = Position("main_cam");
    engine.Step(60);
    const glm::vec3 halfway = Position("main_cam");
    // The glide takes 120 frames, so 60 frames cover half of it. From x = 0 that is 500, at about
    // 8.3 units a frame, so the tolerance of 10 allows for one frame; y moves 2.5 a frame and is
    // allowed two.
    EXPECT_NEAR(halfway.x, start.x + (1000.0f - start.x) / 2.0f, 10.0f);
    EXPECT_NEAR(halfway.y, start.y + (300.0f - start.y) / 2.0f, 5.0f);
    EXPECT_EQ(halfway.z, start.z) << "the camera keeps its depth";
    StepUntilLeaving("GoToObject");
    StepUntilLeaving("StayInObject");
    ASSERT_EQ(StateName(), "GoUp");
    EXPECT_NEAR(Position("main_cam").x, 1000.0f, 10.0f) << "held on the object while the bars leave";
    StepUntilLeaving("GoUp");
    EXPECT_EQ(StateName(), "Dummy");
    EXPECT_TRUE(HudVisible());
    EXPECT_TRUE(FollowActive());
    EXPECT_EQ(engine.Find("TopBar"), nullptr) << "the bars are destroyed at the end of the frame";
    EXPECT_EQ(engine.Find("BotBar"), nullptr);
}

TEST_F(Cinematic, FiresOncePerLoad)
{
    ASSERT_TRUE(Load({}, {{"GoDownTime", 0.1f},
                          {"StayBarsTime", 0.1f},
                          {"GoToTimer", 0.1f},
                          {"StayInObjectTime", 0.1f},
                          {"GoUpTime", 0.1f}}));
    // Five states of 0.1 s take 30 frames, so 60 leave ample room for the changes between them.
    engine.Step(60);
    ASSERT_EQ(StateName(), "Dummy");
    ASSERT_FALSE(Cine().IsArmed());
    engine.Step(60); // the player still stands in the trigger
    EXPECT_EQ(StateName(), "Dummy");
    EXPECT_EQ(engine.Find("TopBar"), nullptr);

    ASSERT_TRUE(Scene::Instance()->Reload());
    // Cine() finds the trigger again, so this reads the component of the reloaded scene and not
    // the spent one.
    EXPECT_TRUE(Cine().IsArmed());
    engine.Step(2);
    EXPECT_EQ(StateName(), "GoDown");
}

// With a length of 0, progress worked out as elapsed time over length would divide by zero. The
// camera check at the end catches a NaN or an infinity that got into the position that way.
TEST_F(Cinematic, StatesOfNoLengthPassAtOnceAndPlaceNothingOutsideTheView)
{
    ASSERT_TRUE(Load({}, {{"GoDownTime", 0.0f},
                          {"StayBarsTime", 0.0f},
                          {"GoToTimer", 0.0f},
                          {"StayInObjectTime", 0.0f},
                          {"GoUpTime", 0.0f}}));
    engine.Step(2);
    // Even a state of no length is current for a frame, so the sequence still goes through each
    // state instead of jumping to the end.
    ASSERT_EQ(StateName(), "GoDown");
    engine.Step(12);
    EXPECT_EQ(StateName(), "Dummy");
    const glm::vec3 camera = Position("main_cam");
    EXPECT_TRUE(std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.z));
}

TEST_F(Cinematic, APausedGameHaltsBarsAndGlide)
{
    ASSERT_TRUE(Load());
    engine.Step(30);
    FrameRateController::Instance()->timeScale = 0.0;
    engine.Step(); // places the bars for the last countdown before the pause
    const glm::vec3 bar = Position("TopBar");
    const float countdown =
        static_cast<CinematicState*>(Cine().GetMachine()->GetCurrentState())->GetCountdown();
    // GoDown lasts 120 frames and 30 have passed, so without the pause these would carry the
    // machine well into the next state.
    engine.Step(120);
    EXPECT_EQ(StateName(), "GoDown");
    EXPECT_EQ(Position("TopBar"), bar);
    EXPECT_EQ(static_cast<CinematicState*>(Cine().GetMachine()->GetCurrentState())->GetCountdown(),
              countdown);

    FrameRateController::Instance()->timeScale = 1.0;
    StepUntilLeaving("GoDown");
    StepUntilLeaving("Stay");
    // Pauses a quarter of the way into the glide, while the camera is moving and a missed pause
    // would show.
    engine.Step(30);
    FrameRateController::Instance()->timeScale = 0.0;
    engine.Step();
    const glm::vec3 camera = Position("main_cam");
    engine.Step(120);
    EXPECT_EQ(StateName(), "GoToObject");
    EXPECT_EQ(Position("main_cam"), camera);
}

TEST_F(Cinematic, AMissingPartIsSkippedAndTheRestRuns)
{
    struct Case
    {
        const char* what;
        Parts parts;
    };
    // Each case switches off one part and leaves the others at their default of true.
    const Case cases[] = {
        {"no overlay space", {.overlay = false}},
        {"no HUD", {.hud = false}},
        {"no level camera", {.levelCamera = false}},
        {"no object", {.object = false}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(c.parts, {{"GoDownTime", 0.2f},
                                   {"StayBarsTime", 0.2f},
                                   {"GoToTimer", 0.2f},
                                   {"StayInObjectTime", 0.2f},
                                   {"GoUpTime", 0.2f}}))
            << c.what;
        // Position() dereferences what Find returns, so it is called only when the camera exists;
        // the zero vector is never compared.
        const glm::vec3 camera = c.parts.levelCamera ? Position("main_cam") : glm::vec3(0.0f);
        engine.Step(3);
        EXPECT_EQ(StateName(), "GoDown") << c.what;
        EXPECT_EQ(Cine().GetTopBar() != nullptr, c.parts.overlay) << c.what;
        // Five states of 0.2 s take 60 frames, so the sequence is over well before 120.
        engine.Step(120);
        EXPECT_EQ(StateName(), "Dummy") << c.what << ": the sequence still ends";
        // These checks read as "if the part exists, then". The short circuit also keeps the
        // helpers from looking up a space or camera that the case left out.
        EXPECT_TRUE(!c.parts.hud || HudVisible()) << c.what;
        EXPECT_TRUE(!c.parts.levelCamera || FollowActive()) << c.what;
        EXPECT_TRUE(c.parts.object || std::abs(Position("main_cam").x - camera.x) < 1.0f)
            << "no object: the camera holds";
    }
}

} // namespace

// The cinematic with the real hero: frozen idle from the bars coming in to their going.
namespace
{
TEST(CinematicWithTheHero, FreezesTheHeroIdleAndGivesItBackAtTheEnd)
{
    KivTest::HarnessOptions options;
    // The real hero needs the demo scene's content, so this test sets up its own harness instead
    // of using the fixture.
    options.gameContent = KivTest::DemoSceneContent();
    KivTest::EngineHarness engine(options);
    const json quick{{"GoDownTime", 0.2f},       {"StayBarsTime", 0.2f}, {"GoToTimer", 0.2f},
                     {"StayInObjectTime", 0.2f}, {"GoUpTime", 0.2f},     {"ObjName", "Statue"}};
    // Neither an overlay space nor a main_cam is added, so the sequence runs without bars or glide
    // and the test is about the hero alone.
    json level =
        json::array({SceneGen::SolidBlock("Floor", 0, -50, 3000, 100), SceneGen::PlayerObject(0, 0),
                     SceneGen::Trigger("Trigger", 0, 0, 300, 300).Add(Comp("Kiv::CinematicSM", quick)),
                     Obj("Statue").Add(SceneGen::Transform(800, 100)).Json()});
    ASSERT_TRUE(engine.LoadScene(
        "hero_cinematic", SceneGen::Scene("hero_cinematic", json::array({SceneGen::Space("Level", 2, level),
                                                                         SceneGen::Space("HUD", 1)}))));
    // Both pointers stay usable to the end because the test loads no other scene.
    auto* hero = engine.Find("Player")->GetComponent<PlayerSM>();
    const auto* cinematic = engine.Find("Trigger")->GetComponent<CinematicSM>();
    engine.Step(3);
    ASSERT_EQ(cinematic->GetMachine()->GetCurrentState()->GetName(), "GoDown");
    EXPECT_FALSE(hero->IsActive());
    // Idle is checked as the next state, not the current one: it waits while the hero is inactive
    // and becomes current one step after the hero is given back.
    EXPECT_EQ(hero->MainMachine()->GetNextState(), hero->MainMachine()->GetState("PlayerIdle"));
    EXPECT_EQ(engine.Find("Player")->GetComponent<RigidBody>()->mVelocity.value, glm::vec3(0.0f));
    engine.Step(90);
    EXPECT_EQ(cinematic->GetMachine()->GetCurrentState()->GetName(), "Dummy");
    EXPECT_TRUE(hero->IsActive()) << "GoUp's exit gives the hero back";
    engine.Step();
    EXPECT_EQ(hero->MainMachine()->GetCurrentState()->GetName(), "PlayerIdle");
}
} // namespace
