// The story scenes as the game ships them: the intro's four scenes into "tutorial", and the ending
// from the credits roll through the attack sheet and the closing scene back to "TitleScreen".
#include "LevelScenes.hpp"

#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/CreditsLogic.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "scenegen/Hero.hpp"

#include <functional>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Plays the intro and the ending frame by frame and measures how many frames pass until a fade, an
// object or a scene change appears, at 60 frames a second. Story supplies the stepping and
// counting, Ending adds a boss level with the credits running in it, and HeroEnding swaps in the
// game's hero. StepUntil counts from where the previous call stopped, so the stages must be
// awaited in their order. CurrentAnimation gives an empty string when the object, its skeleton or
// a playing track is missing, so a comparison fails instead of crashing.
std::string CurrentAnimation(const char* object)
{
    const GameObject* owner = Scene::Instance()->FindObject(object);
    const auto* skeleton = owner ? owner->GetComponent<SpineSkeletonComp>() : nullptr;
    const KivSpine::TrackEntry* entry = skeleton ? skeleton->GetCurrent(0) : nullptr;
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : "";
}

class Story : public LevelFixture
{
protected:
    Story()
        : LevelFixture(
              {.archetypes = ShippedArchetypes(),
               .gameContent = {"Resources/Spine", "Resources/Scenes", "Resources/Data", "Resources/Sprites"}})
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(engine.Started());
        // Empty scenes under the two names the stories lead to, so that the change of scene can be
        // seen without running any content there.
        for (const char* next : {"tutorial", "TitleScreen"})
            engine.WriteScene(next, LevelScene(next, json::array()));
    }
    // Steps whole seconds at 60 frames a second.
    void Seconds(double seconds) { engine.Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    static const std::string& SceneName() { return Scene::Instance()->GetSceneName(); }
    // Steps frame by frame until the condition holds; the frames it took (-1: not within limit).
    int StepUntil(const std::function<bool()>& condition, int limit)
    {
        // The condition is tested after each step, so one that already holds still returns 1.
        for (int frame = 1; frame <= limit; ++frame)
        {
            // Exactly one frame per test of the condition, so the returned count can be compared
            // with a duration: 0.2 s is 12 frames.
            engine.Step();
            if (condition()) return frame;
        }
        return -1;
    }
    // Looks at direct children only and passes over those already marked for destruction, which
    // are still in the list. A missing space counts as 0.
    static int Count(const std::string& space, const std::string& name)
    {
        const GameObject* root = Scene::Instance()->GetSpace(space);
        int count = 0;
        if (root)
            for (const GameObject* child : root->GetChildren())
                if (child->GetName() == name && !child->IsDestroyPending()) ++count;
        return count;
    }
};

TEST_F(Story, TheIntroPlaysItsFourScenesInOrderAndLoadsTheTutorialAfterTheLast)
{
    ASSERT_TRUE(Scene::Instance()->Load("intro"));
    // Half of the first 3 s scene. Steps of 3 s from here land in the middle of each scene, away
    // from the changes at 3, 6 and 9 s.
    Seconds(1.5);
    for (const char* scene : {"Escena1", "Escena2", "Escena3", "Escena4"})
    {
        EXPECT_EQ(CurrentAnimation("intro_anim"), scene);
        // No step follows the last scene, so the clock stands at 1.5 + 3 * 3 = 10.5 s and the end
        // at 12 s is 90 frames away.
        if (std::string(scene) != "Escena4") Seconds(3.0);
    }
    // Escena4 ends at 12 s with a fade; the change follows 0.2 s later.
    const int fadeFrame = StepUntil([] { return Count("FadeOutSpace", "fadeout") > 0; }, 120);
    // Each scene starts on the frame after the one before completed.
    EXPECT_NEAR(fadeFrame, 90, 5) << "1.5 s after the middle of Escena4";
    EXPECT_EQ(SceneName(), "intro");
    // 0.2 s is 12 frames. A timeout returns -1, which lies outside the tolerance and fails as
    // well.
    EXPECT_NEAR(StepUntil([] { return SceneName() == "tutorial"; }, 60), 12, 1);
}

class Ending : public Story
{
protected:
    void SetUp() override
    {
        Story::SetUp();
        // The later checks add to these starting values: the rain falls from the boss's height of
        // 700 and spreads around the camera's x of 300, and the markers move out from 25, 1000 and
        // -1000.
        json level = json::array(
            {Thing("Vodyanoy", 2000, 700).Json(),
             Thing("main_cam", 300, 200, json::array({SceneGen::Comp("Kiv::Camera")})).Json(),
             Thing("Clamp1", 25, 53).Json(), Thing("REnd", 1000, 5).Json(), Thing("LEnd", -1000, 6).Json()});
        for (json& object : PlayerObjects())
            level.push_back(std::move(object));
        // The credits hide the HUD and pause the map, so both spaces have to exist before the
        // credits are created.
        json others = json::array({SceneGen::Space("HUD", 2), SceneGen::Space("Map", 3)});
        Load(level, "boss", others);
        // What the boss does when it dies.
        GameObject* space = Scene::Instance()->AddSpace(new GameObject(), "CreditsSpace", -1);
        // The new space is initialised before the credits are created in it.
        space->Initialize();
        ASSERT_NE(Scene::Instance()->CreateFromArchetype("CreditsSpace", "credits"), nullptr);
    }
    // A stand-in: the credits need only a "Player" to find the space to rain enemies into.
    virtual json PlayerObjects() const { return json::array({Player(100, 0)}); }
    Camera* MainCamera() { return Obj("main_cam")->GetComponent<Camera>(); }
    // The space must exist, as the result is used unchecked; the same holds for Paused.
    static bool Visible(const char* space)
    {
        return Scene::Instance()->GetSpace(space)->GetComponent<SpaceRenderComp>()->IsVisible();
    }
    static bool Paused(const char* space)
    {
        return Scene::Instance()->GetSpace(space)->GetComponent<SpacePauseComp>()->paused;
    }
};

TEST_F(Ending, TheCreditsWidenTheViewMoveTheMarkersAndRainAFilemonEvery1Point5Seconds)
{
    // No frame has run since the credits were created in SetUp, so these four effects must come
    // with their creation.
    EXPECT_FALSE(Visible("HUD"));
    EXPECT_TRUE(Paused("Map"));
    EXPECT_TRUE(Visible("Map"));
    EXPECT_TRUE(SoundSystem::Instance()->IsEffectsMuted());
    Seconds(10.0);
    // The view grows evenly from 1600 by 900 to 6800 by 3825; half way that is 4200 by 2362.5.
    EXPECT_NEAR(MainCamera()->mViewRect.value.x, 4200.0f, 2.0f) << "half way through the 20 s roll";
    EXPECT_NEAR(MainCamera()->mViewRect.value.y, 2362.5f, 2.0f);
    // Half way from 25 to 925, while y is half way from 53 to 9953.
    EXPECT_NEAR(Pos("Clamp1").x, 475.0f, 1.0f);
    EXPECT_NEAR(Pos("Clamp1").y, 5003.0f, 5.0f);
    // The end markers move outwards by half the width gained: 5200 / 2 = 2600 over the whole roll,
    // so 1300 by now.
    EXPECT_NEAR(Pos("REnd").x, 1000.0f + 1300.0f, 1.0f);
    EXPECT_NEAR(Pos("LEnd").x, -1000.0f - 1300.0f, 1.0f);
    EXPECT_EQ(Pos("REnd").y, 5.0f);
    // One every 1.5 s: 10 / 1.5 is 6.67, so six have appeared.
    EXPECT_EQ(Count("Level", "Filemon"), 6);
    for (const GameObject* child : Scene::Instance()->GetSpace("Level")->GetChildren())
        if (child->GetName() == "Filemon")
        {
            const glm::vec3 at = child->GetComponent<TransformComp>()->Local().position;
            EXPECT_EQ(at.y, 700.0f) << "at the boss's height";
            // 3400 is half of the final width of 6800, measured from the camera's x of 300.
            EXPECT_GE(at.x, 300.0f - 3400.0f);
            EXPECT_LE(at.x, 300.0f + 3400.0f);
        }

    // 20.1 s in total is just past the roll, so the end values must be met exactly and no longer
    // within a tolerance.
    Seconds(10.1);
    EXPECT_EQ(MainCamera()->mViewRect.value, glm::vec2(6800, 3825));
    EXPECT_EQ(Pos("Clamp1"), glm::vec3(925, 9953, 0));
    EXPECT_EQ(Pos("REnd").x, 1000.0f + 2600.0f);
    // 20 / 1.5 is 13.3, so the rain ends at thirteen.
    EXPECT_EQ(Count("Level", "Filemon"), 13);
}

TEST_F(Ending, TheEndOfTheRollHidesTheLevelAndTheStagesFollowIntoTheTitleScreen)
{
    const int rollEnd =
        StepUntil([this] { return Obj("credits")->GetComponent<CreditsLogic>()->HasEnded(); }, 1300);
    // 20 s are 1200 frames. The waits below count on from this frame.
    EXPECT_NEAR(rollEnd, 1200, 2) << "the 20 s roll";
    for (const char* hidden : {"Level", "HUD"})
    {
        EXPECT_FALSE(Visible(hidden)) << hidden;
        EXPECT_TRUE(Paused(hidden)) << hidden;
    }
    EXPECT_TRUE(Visible("Map")) << "the map stays visible, paused";
    EXPECT_TRUE(Visible("CreditsSpace"));
    EXPECT_EQ(Count("FadeOutSpace", "fadeout"), 1);

    // 4 s are 240 frames from the end of the roll.
    EXPECT_NEAR(StepUntil([this] { return Obj("ATKAnim") != nullptr; }, 300), 240, 2) << "4 s after the roll";
    EXPECT_FALSE(SoundSystem::Instance()->IsEffectsMuted()) << "the effects' mute comes back";
    EXPECT_EQ(Count("FadeInSpace", "fadein"), 1);
    // Another 120 frames on top of the 240 make the 6 s.
    EXPECT_NEAR(StepUntil([this] { return Obj("credits") == nullptr; }, 300), 120, 2) << "6 s after the roll";

    // The sheet of 0.8 s had played 2 s before; then the 3 s fade.
    EXPECT_NEAR(StepUntil([this] { return Obj("FinalAnim") != nullptr; }, 300), 108, 3);
    // The 108 frames are what is left of the attack sheet's stage: 0.8 s of sheet and 3 s of fade
    // make 3.8 s, of which 2 s went by while waiting for the credits to go.
    EXPECT_EQ(Obj("ATKAnim"), nullptr);
    EXPECT_EQ(CurrentAnimation("FinalAnim"), "Final");

    // Both sounds are put into the opposite of the expected state, so the changes seen below must
    // be the ending's doing.
    SoundSystem::Instance()->GetMusicSound(4)->paused = false;
    SoundSystem::Instance()->GetMusicSound(0)->paused = true;
    EXPECT_NEAR(StepUntil([] { return SoundSystem::Instance()->GetMusicSound(0)->paused == false; }, 300),
                240, 2)
        << "the 4 s closing scene";
    EXPECT_TRUE(SoundSystem::Instance()->GetMusicSound(4)->paused) << "the ending's music stops";
    // 2.3 s are 138 frames, counted from the frame in which the music changed.
    EXPECT_NEAR(StepUntil([] { return SceneName() == "TitleScreen"; }, 300), 138, 1) << "2.3 s later";
}

// The game's hero, standing on the boss's floor.
class HeroEnding : public Ending
{
protected:
    // SetUp of the base class calls this, which reaches the override because the test object is
    // fully built by then. The tests need a "Player" with PlayerSM and Health.
    json PlayerObjects() const override
    {
        return json::array({SceneGen::SolidBlock("floor", 0, -100, 8000, 200).Json(),
                            SceneGen::PlayerObject(100, 0).Json()});
    }
};

TEST_F(HeroEnding, ThePlayerIsHeldAtFullHealthWithoutHitStopAndTheNextGameStartsFull)
{
    auto* hero = Obj("Player")->GetComponent<PlayerSM>();
    auto* health = Obj("Player")->GetComponent<Health>();
    engine.Step();
    EXPECT_FALSE(hero->hitStopEnabled) << "landed hits do not stop the game during the credits";
    // 50 off the full 200 would leave 150; the very next frame must bring it back.
    health->TakeDamage(50);
    engine.Step();
    EXPECT_EQ(health->Health_creature.value, 200) << "topped up";
    // A refill added every frame without a limit would have passed 200 after these 60 frames.
    engine.Step(60);
    EXPECT_EQ(health->Health_creature.value, 200) << "never raised beyond full";
    EXPECT_EQ(PlayerProgress::health, 200);

    // The sheet comes 20 + 4 s after the start, about 1440 frames, which the limit of 1600 leaves
    // room for.
    StepUntil([this] { return Obj("ATKAnim") != nullptr; }, 1600);
    // The hero is looked up anew here, after the roll has hidden and paused its level.
    EXPECT_TRUE(Obj("Player")->GetComponent<PlayerSM>()->hitStopEnabled);
    // Any value other than the maximum would do; without it the reset could not be told from
    // health that was full all along.
    PlayerProgress::health = 37; // whatever the ending left
    // Greater than 0 rules out the -1 of a timeout. About 10 s remain from the sheet to the title,
    // some 600 frames.
    ASSERT_GT(StepUntil([] { return SceneName() == "TitleScreen"; }, 900), 0);
    EXPECT_EQ(PlayerProgress::health, PlayerProgress::kMaxHealth) << "reset when the ending hands back";
}

TEST_F(Ending, CreditsWithoutTheirCollaboratorsRollAndEndAllTheSame)
{
    // These are the objects the credits move, widen or take a height from.
    for (const char* name : {"main_cam", "Clamp1", "REnd", "LEnd", "Vodyanoy"})
        GameObject::DestroyNow(Obj(name));
    Scene::Instance()->RemoveSpace(Scene::Instance()->GetSpace("Map"));
    // The credits made in SetUp were created while those objects existed, so their space is
    // dropped and a second one is filled that starts without them.
    Scene::Instance()->RemoveSpace(Scene::Instance()->GetSpace("CreditsSpace"));
    GameObject* space = Scene::Instance()->AddSpace(new GameObject(), "CreditsSpace", -1);
    space->Initialize();
    ASSERT_NE(Scene::Instance()->CreateFromArchetype("CreditsSpace", "credits"), nullptr);
    // The 20 s roll and the 4 s until the attack sheet, with 0.1 s to spare.
    Seconds(24.1);
    EXPECT_EQ(Count("Level", "Filemon"), 0) << "no height to rain them at";
    // The stages after the roll run on their own clock, so the sheet appears even with nothing
    // left to move.
    EXPECT_NE(Obj("ATKAnim"), nullptr);
}
} // namespace
