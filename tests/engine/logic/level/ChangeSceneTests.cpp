// Scene triggers, timed changes and the music switch through the frame-stepping fixture, and the
// one rule for scene names on every road a scene request takes.
#include "TransitionRig.hpp"
#include "support/EngineHarness.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/logic/level/ChangeLevelInTime.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Kiv;
using SceneGen::Comp;
using SceneGen::json;
using SceneGen::Obj;
using TransitionRig::Player;
using TransitionRig::Quads;

namespace
{
class SceneChanges : public ::testing::Test
{
protected:
    // "here" with the player and one object carrying the component under test; "there" to go to.
    bool LoadHere(json component, bool touching = true)
    {
        Obj trigger = SceneGen::Trigger("Trigger", touching ? 0.0f : 5000.0f, 0, 100, 100);
        trigger.Add(std::move(component));
        json level = json::array({Player(0, 0), trigger.Json()});
        engine.WriteScene("there", SceneGen::Scene("there", json::array({SceneGen::Space("Level", 1)})));
        return engine.LoadScene("here",
                                SceneGen::Scene("here", json::array({SceneGen::Space("Level", 1, level)})));
    }
    std::string SceneName() { return Scene::Instance()->GetSceneName(); }
    ChangeLevelInTime& Timed() { return *engine.Find("Trigger")->GetComponent<ChangeLevelInTime>(); }

    KivTest::EngineHarness engine{TransitionRig::WithGameTable()};
};

TEST_F(SceneChanges, ASceneTriggerFadesForTwoSecondsAndChangesOnce)
{
    ASSERT_TRUE(LoadHere(Comp("Kiv::ChangeScene", {{"scene", "there"}})));
    engine.Step(3); // touched on every physics step
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 1) << "one fade for many touches";
    EXPECT_EQ(ChangeSceneMgr::Instance()->pendingScene, "there");
    engine.Step(112);
    EXPECT_EQ(SceneName(), "here");
    engine.Step(6);
    EXPECT_EQ(SceneName(), "there") << "after 2 s";
}

TEST_F(SceneChanges, ASceneThatDoesNotLoadTakesTheBlackAwayAgain)
{
    ASSERT_TRUE(LoadHere(Comp("Kiv::ChangeScene", {{"scene", "nowhere"}})));
    engine.Step(121);
    EXPECT_EQ(SceneName(), "here");
    engine.Step();
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 0);
    EXPECT_EQ(Quads("FadeInSpace", "fadein"), 1);
    engine.Step(60);
    EXPECT_TRUE(ChangeSceneMgr::Instance()->pendingScene.empty()) << "the trigger stays spent";
}

TEST_F(SceneChanges, ATimedChangeWaitsOrEndsOnASkipKey)
{
    const json timed = Comp("Kiv::ChangeLevelInTime", {{"next_level", "there"}, {"timer", 3.0f}});
    ASSERT_TRUE(LoadHere(timed, false));
    engine.Step(10);
    engine.TapKey(SDL_SCANCODE_SPACE);
    engine.Step();
    EXPECT_TRUE(Timed().IsDone()) << "Space ends the wait in the frame it goes down";
    EXPECT_EQ(ChangeSceneMgr::Instance()->pendingScene, "there");
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 1);
    engine.Step(60);
    EXPECT_EQ(SceneName(), "there") << "after the 0.5 s fade";

    json fixedTime = timed;
    fixedTime["skippable"] = false;
    ASSERT_TRUE(LoadHere(fixedTime, false));
    for (int key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE})
    {
        engine.TapKey(key);
        engine.Step();
    }
    engine.Step(170);
    EXPECT_FALSE(Timed().IsDone()) << "keys do nothing without skippable";
    engine.Step(10);
    EXPECT_TRUE(Timed().IsDone()) << "after 3 s";
    // Once asked, it asks no more although its time runs on.
    ChangeSceneMgr::Instance()->pendingScene.clear();
    engine.Step(5);
    EXPECT_TRUE(ChangeSceneMgr::Instance()->pendingScene.empty());
}

TEST_F(SceneChanges, TheMusicSwitchPausesTheCombatMusicAndResumesThePianoOnce)
{
    ASSERT_TRUE(LoadHere(Comp("Kiv::FadeOutEmitter")));
    Sound* combat = SoundSystem::Instance()->GetMusicEmitter(0)->GetCurrentSound();
    Sound* piano = SoundSystem::Instance()->GetMusicEmitter(2)->GetCurrentSound();
    ASSERT_TRUE(combat && piano);
    combat->paused = false;
    piano->paused = true;
    engine.Step();
    EXPECT_TRUE(combat->paused);
    EXPECT_FALSE(piano->paused);
    combat->paused = false;
    engine.Step(3);
    EXPECT_FALSE(combat->paused) << "it switched once";
}

TEST_F(SceneChanges, ANameThatIsNotPlainNeverBecomesAPathOnAnyRoad)
{
    ASSERT_TRUE(LoadHere(Comp("Kiv::TransformComp")));
    ChangeSceneMgr* changes = ChangeSceneMgr::Instance();
    for (const char* bad : {"", "../there", "there.scene", "a b", "C:\\there", "/etc/passwd", "th\xc3\xa9re"})
    {
        // A request is refused and leaves a pending one as it was.
        ASSERT_TRUE(changes->RequestSceneChange("there", 5.0f));
        EXPECT_FALSE(changes->RequestSceneChange(bad, 0.0f)) << bad;
        EXPECT_EQ(changes->pendingScene, "there") << bad;
        // A name written straight into the request is refused when the change comes due.
        changes->pendingScene = bad;
        changes->delay = 0.0f;
        engine.Step();
        EXPECT_EQ(SceneName(), "here") << bad;
    }
    for (const char* good : {"there", "room_2-b"})
    {
        engine.WriteScene(good, SceneGen::Scene(good, json::array({SceneGen::Space("Level", 1)})));
        ASSERT_TRUE(changes->RequestSceneChange(good, 0.0f)) << good;
        engine.Step();
        EXPECT_EQ(SceneName(), good);
    }
    // A path given to the scene itself keeps working: only its last element is the name.
    EXPECT_TRUE(Scene::Instance()->Load("levels/there.scene"));
    EXPECT_FALSE(Scene::Instance()->Load("levels/th ere.scene"));
}

} // namespace
