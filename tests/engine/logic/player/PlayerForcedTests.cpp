// The states that take the hero out of the player's hands, on a running engine: the hurt and its
// flicker, death with its fade and respawn (and the way back when the respawn scene will not
// load), the scripted walk and jump, and the prayer.
#include "HeroRig.hpp"

#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerForcedStates.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"

#include <SDL.h>
#include <cmath>

using namespace Kiv;
using namespace HeroTest;

namespace
{
// Starts each test with the hero idle on the floor near x = 0, so a forced state begins from a
// known place.
class Forced : public HeroFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it checks that the engine started and resets the shared values
        // before the scene reads them.
        HeroFixture::SetUp();
        Load(RoomScene());
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    }
    // The flicker shows as the alpha of the skeleton's modulating colour.
    float Alpha() const { return Skeleton()->m_modul_col.value.a; }
};
} // namespace

TEST_F(Forced, AHurtLastsItsTimeAndTheFlickerFollowsItsPeriod)
{
    // Set before the damage, because the flicker begins together with the hurt. The period is the
    // time of one fall or one rise, so a full cycle takes 1 s.
    SM()->FlickerMachine()->GetState<PlayerFlickering>()->period = 0.5;
    Life()->TakeDamage(5);
    engine.Step();
    ASSERT_EQ(State(), "Hurt");
    EXPECT_EQ(Skeleton()->GetCurrent(0)->getAnimation()->getName(), "10_MC_Hurt");
    ASSERT_TRUE(StepUntilState("PlayerMovement", 30));

    // The flicker started with the hurt: about 0 at 0.5 s, 1 again at 1 s, and so on.
    std::vector<float> alphas;
    // 150 frames are 2.5 s, enough to outlast the 2 s of protection.
    for (int frame = 0; frame < 150; ++frame)
    {
        alphas.push_back(Alpha());
        engine.Step();
    }
    // Recording starts only after the hurt, which may take up to 30 frames, so the windows are
    // wide. After a hurt of 20 frames the low lies near index 10 and full opacity near index 40.
    const float low = *std::min_element(alphas.begin(), alphas.begin() + 40);
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(*std::max_element(alphas.begin() + 30, alphas.begin() + 70), 0.95f) << "back to opaque";
    EXPECT_EQ(Skeleton()->m_modul_col.value, Color(1, 1, 1, 1))
        << "the protection ended at 2 s: opaque white";
    EXPECT_FALSE(SM()->postHurt);
}

TEST_F(Forced, TheFlickerAlphaFallsAndRisesByTheFrame)
{
    PlayerFlickering* flicker = SM()->FlickerMachine()->GetState<PlayerFlickering>();
    flicker->period = 0.5;
    // Raising the flag directly runs the flicker alone, without a hurt or a loss of health.
    SM()->postHurt = true;
    SM()->invulnerabilityTimer = -100.0f; // keeps the protection on
    std::vector<float> alphas;
    for (int frame = 0; frame < 62; ++frame)
    {
        engine.Step();
        alphas.push_back(Alpha());
    }
    // A thirtieth a frame: down for 29 frames (to about 0 at 0.5 s), then up, opaque again by 1 s.
    EXPECT_NEAR(alphas[14], 0.5f, 0.01f);
    // Index i holds the alpha after i + 1 frames: 29 steps down leave 1/30 at index 28. Sixteen
    // steps up make 17/30 at index 44, and thirty would make 31/30 at index 58, where the alpha is
    // held at 1.
    EXPECT_NEAR(alphas[28], 1.0f / 30.0f, 0.01f);
    EXPECT_NEAR(alphas[44], 17.0f / 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(alphas[58], 1.0f);
    SM()->postHurt = false;
    // One frame without protection restores the colour and clears the elapsed time, so the next
    // flicker starts from opaque.
    engine.Step();
    EXPECT_EQ(Skeleton()->m_modul_col.value, Color(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(flicker->elapsed, 0.0);
}

TEST_F(Forced, DeathFadesOutAndRespawnsAtTheCheckpointWithFullHealth)
{
    ASSERT_TRUE(WriteRespawnPoint("room", glm::vec3(900.0f, 0.0f, 1.5f)));
    Life()->Health_creature.value = 10;
    PlayerProgress::health = 10;
    Life()->TakeDamage(15);
    // The damage is taken in full, 10 - 15 = -5, and health is not held at zero.
    EXPECT_EQ(Life()->Health_creature.value, -5);
    engine.Step();
    ASSERT_EQ(State(), "Death");
    ASSERT_NE(Scene::Instance()->GetSpace("FadeOutSpace"), nullptr);
    // Kept only to be compared: once the scene has been replaced this pointer must not be
    // followed.
    GameObject* dying = Hero();
    // 2.5 s counted down, then the scene is loaded at the end of that frame.
    int frames = 0;
    // The comma operator counts each time the condition is asked. It is asked once before the
    // first step, so the count is one above the steps taken, which the tolerance of 3 frames
    // absorbs.
    ASSERT_TRUE(StepUntil([&] { return ++frames, Hero() != dying; }, 200));
    EXPECT_NEAR(frames / 60.0f, 2.5f, 3.0f / 60.0f);
    engine.Step();
    EXPECT_NEAR(Position().x, 900.0f, 1.0f);
    EXPECT_EQ(Life()->Health_creature.value, 200);
    EXPECT_EQ(Scene::Instance()->GetSpace("FadeOutSpace"), nullptr);
}

TEST_F(Forced, DeathRestartsTheMusic)
{
    SoundSystem* sound = SoundSystem::Instance();
    ASSERT_NE(sound->GetMusicSound(0), nullptr);
    // Both sounds are set to the opposite of what is expected, so the checks cannot pass unless
    // death changes them.
    sound->GetMusicSound(0)->paused = true;
    sound->GetMusicSound(3)->paused = false;
    SM()->GetState<PlayerDeath>()->countdown = 0.0f;
    Force("Death");
    // Puts the countdown past its end after the state was entered, so the next step finishes the
    // death without the 2.5 s wait.
    SM()->GetState<PlayerDeath>()->countdown = -1.0f;
    engine.Step();
    EXPECT_FALSE(sound->GetMusicSound(0)->paused);
    EXPECT_TRUE(sound->GetMusicSound(3)->paused);
}

TEST_F(Forced, ARespawnSceneThatWillNotOpenFallsBackToTheCurrentScene)
{
    // No scene has this name, so the choices are tried in turn: the saved scene, then "tutorial",
    // then the scene being played.
    ASSERT_TRUE(WriteRespawnPoint("nowhere", glm::vec3(900.0f, 0.0f, 1.5f)));
    ::testing::internal::CaptureStdout();
    Force("Death");
    GameObject* dying = Hero();
    ASSERT_TRUE(StepUntil([&] { return Hero() != dying; }, 200));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("\"nowhere\" cannot be opened"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"tutorial\" cannot be opened"), std::string::npos) << printed;
    engine.Step();
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "room");
    EXPECT_NEAR(Position().x, 0.0f, 1.0f) << "the fallback scene keeps its own start";
    EXPECT_NE(State(), "Death");
}

TEST_F(Forced, ARespawnSceneThatFailsToLoadIsFollowedByTheNextChoice)
{
    // This file opens and is valid JSON, but its "spaces" is a string, so the failure comes while
    // loading, a later point than a scene that cannot be opened.
    engine.WriteScene("broken", json::parse(R"({"spaces": "not a list"})"));
    ASSERT_TRUE(WriteRespawnPoint("broken", glm::vec3(900.0f, 0.0f, 1.5f)));
    Force("Death");
    GameObject* dying = Hero();
    ASSERT_TRUE(StepUntil([&] { return Hero() != dying; }, 200));
    engine.Step();
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "room") << "the hero is never dead for good";
}

TEST_F(Forced, TheScriptedWalkIsHalfWayAtHalfTime)
{
    // Starting exactly at the origin makes the halfway point exactly 150, which the narrow
    // tolerance below relies on.
    Transform()->Local().position = glm::vec3(0.0f);
    auto* walk = SM()->GetState<PlayerForcedLerp>();
    walk->target = glm::vec3(300.0f, 0.0f, 0.0f);
    walk->duration = 1.0;
    Force("Lerp");
    ASSERT_EQ(State(), "Lerp");
    EXPECT_FALSE(Hero()->GetMainCollider()->IsActive());
    // Thirty frames are half of the 1 s walk; the frame spent in Force enters the state without
    // moving the hero along.
    engine.Step(30);
    EXPECT_NEAR(Position().x, 150.0f, 0.01f);
    EXPECT_EQ(Velocity(), glm::vec3(0.0f)) << "the body adds nothing to a scripted move";
    ASSERT_TRUE(StepUntilState("PlayerIdle", 40));
    EXPECT_GE(walk->elapsed, 1.0);
    EXPECT_TRUE(Hero()->GetMainCollider()->IsActive());
}

TEST_F(Forced, AScriptedWalkOfNoDurationSnapsToItsEnd)
{
    auto* walk = SM()->GetState<PlayerForcedLerp>();
    walk->target = glm::vec3(-420.0f, 0.0f, 1.5f);
    // Progress taken as elapsed over duration would be 0 / 0 here, and the NaN would spread into
    // the position.
    walk->duration = 0.0;
    Force("Lerp");
    engine.Step();
    EXPECT_FLOAT_EQ(Position().x, -420.0f);
    EXPECT_FALSE(std::isnan(Position().y));
    EXPECT_EQ(State(), "PlayerIdle");
}

TEST_F(Forced, TheScriptedJumpEndsAtItsApexAndHandsOverToTheAir)
{
    const glm::vec3 start = Position();
    auto* jump = SM()->GetState<PlayerForcedParabola>();
    jump->height = 200.0;
    jump->distance = 400.0;
    jump->duration = 2.0;
    jump->movesRight = true;
    jump->endsAtTheTop = true;
    // Switched off beforehand, so finding it active at the end proves that the jump turns it on.
    Hero()->GetMainCollider()->SetActive(false);
    Force("Parabola");
    glm::vec3 last = Position();
    ASSERT_TRUE(StepUntil(
        [&]
        {
            // Keeps the last place inside the jump, since the air state moves the hero by its own
            // rules. The top is due at half of 400 across and after 1 s, about 3.3 units a frame,
            // so 8 allows just over two frames; the height hardly changes there and gets a tighter
            // bound.
            if (State() == "Parabola") last = Position();
            return State() == "Air";
        },
        80));
    EXPECT_NEAR(last.x, start.x + 200.0f, 8.0f);
    EXPECT_NEAR(last.y, start.y + 200.0f, 2.0f);
    EXPECT_TRUE(Hero()->GetMainCollider()->IsActive());
    EXPECT_FLOAT_EQ(Velocity().x, PlayerSM::kWalkPush * 0.99f) << "handed over walking";
}

TEST_F(Forced, AScriptedJumpStraightUpStaysANumber)
{
    const glm::vec3 start = Position();
    auto* jump = SM()->GetState<PlayerForcedParabola>();
    jump->height = 150.0;
    // With no distance to cover, a height derived from the share of the distance covered would
    // divide by zero.
    jump->distance = 0.0;
    jump->duration = 1.0;
    jump->endsAtTheTop = false;
    Force("Parabola");
    // At 14 of 60 frames a parabola 150 high has reached about 107, well above the 50 asked for,
    // and the jump is not yet over.
    engine.Step(14);
    ASSERT_EQ(State(), "Parabola");
    EXPECT_FALSE(std::isnan(Position().x) || std::isnan(Position().y));
    EXPECT_NEAR(Position().x, start.x, 0.01f);
    EXPECT_GT(Position().y, start.y + 50.0f);
}

namespace
{
class Prayer : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        // The trigger lies over the hero's start, so a prayer is possible without walking first.
        Load(RoomScene({SceneGen::Trigger("shrine", 0, 0, 100, 160, 80).Tag("PrayPlace")}));
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    }
};
} // namespace

TEST_F(Prayer, PrayingAtTheShrineHealsASixtiethAFrameUpToTheMaximum)
{
    Life()->Health_creature.value = 50;
    engine.TapKey(SDL_SCANCODE_B);
    engine.Step();
    ASSERT_EQ(State(), "Praying");
    // Read after the state was entered, because that frame may already have healed a little.
    const int before = Life()->Health_creature.value;
    engine.Step(120);
    EXPECT_EQ(Life()->Health_creature.value, before + 120);
    EXPECT_EQ(PlayerProgress::health, before + 120);
    // Another point a frame would bring it to about 290, so the limit of 200 is reached well
    // within these frames.
    engine.Step(120);
    EXPECT_EQ(Life()->Health_creature.value, 200) << "held at the hero's maximum without a health bar";

    // Leaving: the closing animation plays, then the hero stands again.
    engine.TapKey(SDL_SCANCODE_D);
    // The tap itself sets the flag and starts the closing animation; the state changes only once
    // that has played.
    EXPECT_TRUE(SM()->GetState<PlayerPray>()->leaving);
    EXPECT_EQ(Skeleton()->GetCurrent(0)->getAnimation()->getName(), "21_Meditate_end");
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
}

TEST_F(Prayer, TheDashLeavesThePrayerAtOnce)
{
    // The controller's B button begins a prayer just as the B key does.
    engine.PressButton(SDL_CONTROLLER_BUTTON_B);
    engine.Step(2);
    engine.ReleaseButton(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(State(), "Praying");
    // This value lets the dash through at once, so the cooldown cannot be what decides the test.
    SM()->dashCooldown = 2.0f;
    engine.TapKey(SDL_SCANCODE_LSHIFT);
    // Checked right after the tap: unlike leaving with D, the dash waits for no closing animation.
    EXPECT_EQ(State(), "PlayerDash");
}

TEST_F(Prayer, NoPrayerAwayFromTheShrine)
{
    Transform()->Local().position.x = 600.0f;
    // The floor reaches x = 3000, so the hero still stands; the two frames let the contact with
    // the shrine end before the key is pressed.
    engine.Step(2);
    engine.TapKey(SDL_SCANCODE_B);
    engine.Step();
    EXPECT_NE(State(), "Praying");
}
