// The boss level's music manager on the music emitters, and sync starts between two objects'
// sounds.
#include "AudioRig.hpp"

#include "engine/audio/MusicMgr.hpp"
#include "engine/audio/PositionAtPoint.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Logic.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivAudioTest;
using KivTest::SceneJson::Object;
using KivTest::SceneJson::Space;
using KivTest::SceneJson::Transform;
using nlohmann::json;

namespace
{

// Stands in for the gameplay's health component, which the music manager finds by type name.
class BossHealth : public LogicComp
{
    // The third argument is the type name the lookup goes by, so it must match the real
    // component's name, not this class's.
    KIV_TYPE(BossHealth, LogicComp, "Kiv::Health")
public:
    BossHealth() { mHealth.value = 100; }
    Property<int> mHealth{"Health_creature", mProps};
};

class Music : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pieces must last beyond the handover point at 34.8 s, which the tests jump to.
        rig.WriteMusic(40.0);
        // The sound system started with the rig, before the files existed, so it has to start
        // again to load them. The sound pointers below are taken after this, from the new
        // instance.
        rig.RestartSound();
        ASSERT_TRUE(rig.LoadScene(json::array({Space(
            "Arena", 1, json::array({Object("music", json::array({json{{"__type", "Kiv::MusicMgr"}}}))}))})));
        manager = rig.Engine().Find("music")->GetComponent<MusicMgr>();
        ASSERT_NE(manager, nullptr);
        SoundSystem* sound = rig.Sound();
        // Indices 2, 3 and 4 are the order in which the sound system sets up its music emitters:
        // Awintro, Awointro, Finalwintro.
        intro = sound->GetMusicSound(2);
        continuation = sound->GetMusicSound(3);
        final = sound->GetMusicSound(4);
    }

    // Adds the boss to the manager's space with the given health.
    void AddBoss(int health)
    {
        GameObject* boss = new GameObject("Vodyanoy");
        // The boss joins the space after the scene was loaded, so the manager has to find it while
        // running.
        rig.Engine().Find("music")->GetRoot()->AddChild(boss);
        boss->AddComponent(new BossHealth())->mHealth.value = health;
    }

    KivSound::Channel ChannelOf(const Sound* sound) const { return rig.Sound()->GetChannel(sound); }

    AudioRig rig;
    MusicMgr* manager = nullptr;
    Sound* intro = nullptr;
    Sound* continuation = nullptr;
    Sound* final = nullptr;
};

} // namespace

TEST_F(Music, TheIntroHandsOverInsideTheWindowOnly)
{
    // The intro waits paused at the start; this frame passes the change on to its channel.
    intro->paused = false;
    rig.Step();
    KivSound::Channel introChannel = ChannelOf(intro);
    const KivSound::Channel continuationChannel = ChannelOf(continuation);

    introChannel.setPosition(34780); // 20 ms early
    // A frame time of 0 keeps the sound clock still, so the manager sees exactly the position set
    // above. The window is 13 ms wide on either side of 34800, which leaves 34780 outside and
    // 34790 inside.
    rig.Step(1, 0.0);
    EXPECT_FALSE(intro->paused);
    EXPECT_TRUE(continuation->paused);

    introChannel.setPosition(34790); // 10 ms early
    rig.Step(1, 0.0);
    EXPECT_TRUE(intro->paused);
    EXPECT_TRUE(PausedOf(introChannel)); // paused in the same frame
    EXPECT_FALSE(continuation->paused);
    EXPECT_FALSE(PausedOf(continuationChannel));
    EXPECT_EQ(PositionOf(continuationChannel), 0u);
    // Without a boss nothing else moves.
    EXPECT_EQ(manager->fadeOutClock, 0.0f);
    EXPECT_TRUE(final->paused);
}

TEST_F(Music, TheBossesDeathFadesTheContinuationOutAndTheFinalPieceIn)
{
    AddBoss(100);
    // Five seconds pass with the boss alive, so a clock that ran regardless would show it.
    rig.Step(10, 0.5);
    EXPECT_EQ(manager->fadeOutClock, 0.0f); // alive: the clocks wait

    rig.Engine().Find("Vodyanoy")->GetComponent<BossHealth>()->mHealth.value = 0;
    // A frame uses the clock first and adds its time afterwards, so the first one works with 0 and
    // the eighth with 7 * 0.5 = 3.5 s. Half of the 7 s fade is over, which leaves 50 * (1 - 3.5 /
    // 7) = 25.
    rig.Step(8, 0.5); // the eighth frame works with 3.5 s
    EXPECT_FLOAT_EQ(continuation->volume, 25.0f);
    rig.Step(7, 0.5); // the fifteenth works with 7 s: silent and paused
    EXPECT_FLOAT_EQ(continuation->volume, 0.0f);
    EXPECT_TRUE(continuation->paused);
    EXPECT_TRUE(final->paused);

    // Sets both clocks straight to the middle of the fade-in instead of stepping there.
    manager->fadeOutClock = 11.5f;
    manager->fadeInClock = 2.5f;
    rig.Step(1, 0.5);
    EXPECT_FALSE(final->paused);
    EXPECT_FLOAT_EQ(final->volume, 25.0f);
    rig.Step(1);
    EXPECT_FALSE(PausedOf(ChannelOf(final)));

    // However long the clocks run, the fades stay within the pieces' range.
    for (int frame = 0; frame < 40; ++frame)
    {
        rig.Step(1, 0.3);
        EXPECT_GE(continuation->volume, 0.0f);
        EXPECT_LE(final->volume, 50.0f);
    }
    EXPECT_FLOAT_EQ(final->volume, 50.0f);
}

TEST_F(Music, LoadingTheSceneAgainRestartsTheSequence)
{
    // Health below zero counts as dead just like zero, so the clock runs: four frames of 0.5 s
    // make 2 s.
    AddBoss(-5);
    rig.Step(4, 0.5);
    EXPECT_FLOAT_EQ(manager->fadeOutClock, 2.0f);
    manager->LogicInitialize();
    EXPECT_EQ(manager->fadeOutClock, 0.0f);
    EXPECT_EQ(manager->fadeInClock, 0.0f);
    EXPECT_EQ(manager->crossfadeDuration, 7.0f);
}

TEST(SyncPoints, TheNextPointIsTheFirstNotBehindOrInsideTheWindow)
{
    struct Case
    {
        std::vector<std::uint32_t> points;
        unsigned at;
        std::uint32_t expected;
    };
    // The window reaches 13 ms past a point, so at 1210 the point 1200 is still the next one,
    // while at 1300 it is over and 5300 follows. A result of 0 means that no point is left. The
    // list is searched in its own order without sorting, so {5300, 1200} at 1000 gives 5300.
    const Case cases[] = {{{1200, 5300}, 1190, 1200},
                          {{1200, 5300}, 1210, 1200},
                          {{1200, 5300}, 1300, 5300},
                          {{1200, 5300}, 6000, 0},
                          {{}, 5, 0},
                          {{5300, 1200}, 1000, 5300}};
    for (const Case& c : cases)
        EXPECT_EQ(PositionAtPoint::NextSyncPoint(c.points, c.at), c.expected) << c.at;
}

TEST(SyncPoints, PositionAtPointStartsTheSecondSoundAtTheLeadersPoint)
{
    AudioRig rig;
    rig.WriteTone("Resources/Audio/lead.wav", 8.0);
    rig.WriteTone("Resources/Audio/follow.wav", 8.0);
    json leadSound = SoundJson("Resources/Audio/lead.wav", 0.5f, false, -1, false);
    // The leader's record carries the sync points; the follower needs none.
    leadSound["sound_val"]["positions"] = {{{"value", 1200}}, {{"value", 5300}}};
    const json sync = {
        {"__type", "Kiv::PositionAtPoint"}, {"space", "Main"}, {"object", "lead"}, {"object2", "follow"}};
    ASSERT_TRUE(rig.LoadScene(json::array({Space(
        "Main", 1,
        json::array(
            {Object("ears", json::array({Transform(0, 0), ListenerJson()})),
             Object("lead", json::array({Transform(0, 0), EmitterJson(json::array({leadSound}), true)})),
             Object("follow", json::array({Transform(0, 0),
                                           EmitterJson(json::array({SoundJson("Resources/Audio/follow.wav",
                                                                              0.5f, true, -1)}),
                                                       true)})),
             Object("sync", json::array({sync}))}))})));
    SoundSystem* sound = rig.Sound();
    Sound* lead = rig.EmitterOf("lead")->GetCurrentSound();
    Sound* follow = rig.EmitterOf("follow")->GetCurrentSound();
    KivSound::Channel leadChannel = sound->GetChannel(lead);
    KivSound::Channel followChannel = sound->GetChannel(follow);

    leadChannel.setPosition(1300); // past 1200: waits for 5300
    rig.Step(1, 0.0);
    EXPECT_TRUE(follow->paused);

    // Short frames: two of them fall inside the window, the start happens once.
    followChannel.setPosition(100);
    leadChannel.setPosition(1190);
    rig.Step(1, 0.0);
    EXPECT_FALSE(follow->paused);
    EXPECT_EQ(PositionOf(followChannel), 0u);
    // At 1195 the leader is still inside the window around 1200. A second start would rewind the
    // follower to 0, so a position of at least 5 shows that it fired once.
    rig.Step(1, 0.005); // the leader at 1195, the follower plays on
    EXPECT_GE(PositionOf(followChannel), 5u);
    EXPECT_FALSE(PausedOf(followChannel));
    EXPECT_TRUE(Playing(leadChannel)); // the leader keeps playing
}
