// The sound system on the silent device: the music emitters it starts with, the volumes and
// sends it gives channels, the channels it keeps per sound, sync starts, the focus-loss mute,
// the session settings and its shutdown.
#include "AudioRig.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/manager/GameObject.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivAudioTest;
using KivTest::SceneJson::Object;
using KivTest::SceneJson::Space;
using KivTest::SceneJson::Transform;
using nlohmann::json;

namespace
{

// A space with a listener and one non-positional emitter "source" playing a looping tone.
class OneEmitter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.WriteTone("Resources/Audio/tone.wav", 1.0);
        rig.WriteTone("Resources/Audio/other.wav", 1.0);
        const json sounds = json::array({SoundJson("Resources/Audio/tone.wav", 0.2f, false, -1, false),
                                         SoundJson("Resources/Audio/other.wav", 0.5f, false, -1, true)});
        ASSERT_TRUE(rig.LoadScene(json::array({Space(
            "Main", 1,
            json::array({Object("ears", json::array({Transform(0, 0), ListenerJson()})),
                         Object("source", json::array({Transform(0, 0), EmitterJson(sounds, true)}))}))})));
        emitter = rig.EmitterOf("source");
        ASSERT_NE(emitter, nullptr);
        first = emitter->Sounds().At(0);
        second = emitter->Sounds().At(1);
    }

    KivSound::Channel ChannelOf(const Sound* sound) const { return rig.Sound()->GetChannel(sound); }

    AudioRig rig;
    Emitter* emitter = nullptr;
    Sound* first = nullptr;
    Sound* second = nullptr;
};

} // namespace

TEST(MusicEmitters, MusicZeroPlaysTwoPassesAndStopsWhileTheOthersWaitPaused)
{
    AudioRig rig;
    rig.WriteMusic(0.5);
    rig.RestartSound();
    SoundSystem* sound = rig.Sound();
    struct Expected
    {
        const char* name;
        const char* file;
        float volume;
        int loopCount;
        bool paused;
    };
    const Expected table[] = {{"TolmMusic", "Resources/Audio/TOLM-COMBAT.wav", 1.0f, 1, false},
                              {"TolmMusic", "Resources/Audio/catacombsbg.wav", 0.2f, 1, true},
                              {"Piano", "Resources/Audio/Awintro.wav", 50.0f, 1, true},
                              {"Piano", "Resources/Audio/Awointro.wav", 50.0f, 1, true},
                              {"Piano", "Resources/Audio/Finalwintro.wav", 50.0f, 0, true}};
    ASSERT_EQ(sound->GetMusicEmitters().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        Emitter* emitter = sound->GetMusicEmitter(i);
        const Sound* music = sound->GetMusicSound(i);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->GetName(), table[i].name);
        EXPECT_EQ(music->fileName, table[i].file);
        EXPECT_EQ(music->volume, table[i].volume);
        EXPECT_EQ(music->loopCount, table[i].loopCount);
        EXPECT_EQ(music->paused, table[i].paused);
        EXPECT_FALSE(music->sfx);
        EXPECT_TRUE(emitter->IsNonPositional());
        EXPECT_EQ(emitter->GetOwner(), sound->GetMusicSpace());
        EXPECT_EQ(emitter->GetListener(), sound->GetMusicListener());
        // Every channel starts paused; the first update lets music 0 play.
        EXPECT_TRUE(PausedOf(sound->GetChannel(music)));
    }
    EXPECT_EQ(sound->GetMusicSpace()->GetName(), "MusicSpace");
    EXPECT_EQ(sound->GetMusicEmitter(5), nullptr);

    rig.Step(1, 0.1);
    const KivSound::Channel music0 = sound->GetChannel(sound->GetMusicSound(0));
    EXPECT_TRUE(Playing(music0));
    EXPECT_FALSE(PausedOf(music0));
    EXPECT_FLOAT_EQ(VolumeOf(music0), 1.0f);
    rig.Step(8, 0.1); // 0.8 s in: the second pass
    EXPECT_TRUE(Playing(music0));
    EXPECT_NEAR(PositionOf(music0), 300u, 2u);
    rig.Step(3, 0.1); // both passes over
    EXPECT_FALSE(Playing(music0));
    EXPECT_TRUE(sound->GetChannels(sound->GetMusicSound(0)).empty());
    for (std::size_t i = 1; i < 5; ++i)
    {
        const KivSound::Channel waiting = sound->GetChannel(sound->GetMusicSound(i));
        EXPECT_TRUE(Playing(waiting)) << i;
        EXPECT_TRUE(PausedOf(waiting)) << i;
        EXPECT_EQ(PositionOf(waiting), 0u) << i;
    }
}

TEST(MusicEmitters, MissingMusicFilesLeaveTheGameRunningSilently)
{
    AudioRig rig; // the working folder has no music
    EXPECT_TRUE(rig.Sound()->IsInitialized());
    EXPECT_FALSE(rig.LibraryLog().empty());
    rig.Step(3);
    EXPECT_TRUE(rig.Sound()->GetChannels(rig.Sound()->GetMusicSound(0)).empty());
}

TEST(MusicEmitters, TheDefaultDeviceStartsEvenWithoutASoundCard)
{
    // On a machine without an output device the library falls back to its silent device.
    AudioRig rig({}, SoundOptions::Device::Default);
    ASSERT_TRUE(rig.Sound()->IsInitialized());
    rig.WriteTone("Resources/Audio/tone.wav", 1.0);
    ASSERT_TRUE(rig.LoadScene(json::array({Space(
        "Main", 1,
        json::array({Object(
            "quiet",
            json::array({Transform(0, 0),
                         EmitterJson(json::array({SoundJson("Resources/Audio/tone.wav", 0.0f, false, 0)}),
                                     true)}))}))})));
    rig.Step();
    EXPECT_TRUE(Playing(rig.Sound()->GetChannel(rig.EmitterOf("quiet")->GetCurrentSound())));
}

TEST_F(OneEmitter, ChannelVolumeIsGroupVolumeTimesSoundVolume)
{
    SoundSystem* sound = rig.Sound();
    struct Case
    {
        float musicVolume;
        bool musicMuted;
        float effectsVolume;
        bool effectsMuted;
        float expectedMusic;
        float expectedEffect;
    };
    const Case cases[] = {{1.0f, false, 1.0f, false, 0.2f, 0.5f},
                          {0.5f, false, 0.4f, false, 0.1f, 0.2f},
                          {0.5f, true, 0.4f, false, 0.0f, 0.2f},
                          {0.5f, false, 0.4f, true, 0.1f, 0.0f}};
    emitter->SelectSound(1, true);
    sound->PlayEmitter(emitter); // the second sound plays beside the first
    for (const Case& c : cases)
    {
        sound->SetMusicVolume(c.musicVolume);
        sound->SetMusicMuted(c.musicMuted);
        sound->SetEffectsVolume(c.effectsVolume);
        sound->SetEffectsMuted(c.effectsMuted);
        rig.Step();
        EXPECT_FLOAT_EQ(VolumeOf(ChannelOf(first)), c.expectedMusic) << c.musicVolume << c.musicMuted;
        EXPECT_FLOAT_EQ(VolumeOf(ChannelOf(second)), c.expectedEffect) << c.effectsVolume << c.effectsMuted;
        // Muted channels keep running.
        EXPECT_TRUE(Playing(ChannelOf(first)));
        EXPECT_TRUE(Playing(ChannelOf(second)));
    }
    // The master group acts inside the library, not on the channels' own volume.
    sound->SetMasterVolume(0.3f);
    rig.Step();
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(VolumeOf(ChannelOf(first)), 0.1f);
}

TEST_F(OneEmitter, ReverbNumberPicksTheInstanceAndSevenChangesNothing)
{
    first->reverb = 3;
    first->wet = 0.7f;
    rig.Step();
    const KivSound::Channel channel = ChannelOf(first);
    for (int instance = 0; instance < 5; ++instance)
        EXPECT_FLOAT_EQ(WetOf(channel, instance), instance == 3 ? 0.7f : 0.0f) << instance;

    KivSound::Channel(channel).setReverbProperties(1, 0.4f);
    first->reverb = 7;
    rig.Step();
    for (int instance = 0; instance < 5; ++instance)
        EXPECT_FLOAT_EQ(WetOf(channel, instance), instance == 3   ? 0.7f
                                                  : instance == 1 ? 0.4f
                                                                  : 0.0f)
            << instance;
}

TEST_F(OneEmitter, PlayingASoundAgainKeepsEveryChannelReachable)
{
    SoundSystem* sound = rig.Sound();
    const KivSound::Channel older = ChannelOf(first);
    rig.Step(5);
    sound->PlayEmitter(emitter);
    const KivSound::Channel newer = ChannelOf(first);
    EXPECT_LT(PositionOf(newer), PositionOf(older));
    ASSERT_EQ(sound->GetChannels(first).size(), 2u);
    EXPECT_TRUE(Playing(older));

    // Both follow the sound: a mute reaches the older one too.
    sound->SetMusicMuted(true);
    rig.Step();
    EXPECT_EQ(VolumeOf(older), 0.0f);
    EXPECT_EQ(VolumeOf(newer), 0.0f);

    // A looping sound started twice is still stopped in full.
    EXPECT_TRUE(sound->StopEmitter(emitter));
    EXPECT_FALSE(Playing(older));
    EXPECT_FALSE(Playing(newer));
    EXPECT_TRUE(sound->GetChannels(first).empty());
    EXPECT_FALSE(sound->StopEmitter(emitter)); // no longer registered
}

TEST_F(OneEmitter, StoppingOrChangingTheListLeavesNoChannelBehind)
{
    SoundSystem* sound = rig.Sound();
    emitter->SelectSound(1, true);
    sound->PlayEmitter(emitter);
    const KivSound::Channel firstChannel = ChannelOf(first);
    const KivSound::Channel secondChannel = ChannelOf(second);
    ASSERT_TRUE(Playing(firstChannel));
    ASSERT_TRUE(Playing(secondChannel));

    // Adding many sounds moves none: the current sound and the records stay valid.
    for (int i = 0; i < 64; ++i)
        emitter->AddSound();
    EXPECT_EQ(emitter->GetCurrentSound(), second);
    EXPECT_EQ(emitter->Sounds().At(1), second);
    rig.Step();
    EXPECT_TRUE(Playing(ChannelOf(second)));

    // Removing the current sound stops its channel and forgets it; the last sound becomes current.
    emitter->Sounds().Remove(1);
    EXPECT_FALSE(Playing(secondChannel));
    EXPECT_EQ(emitter->GetCurrentSound(), emitter->Sounds().Last());
    EXPECT_TRUE(Playing(firstChannel));
    rig.Step();

    // Stopping the emitter stops the channels of every sound, not only the current one.
    EXPECT_TRUE(sound->StopEmitter(emitter));
    EXPECT_FALSE(Playing(firstChannel));
    EXPECT_TRUE(sound->GetChannels(first).empty());
    EXPECT_EQ(sound->GetRegisteredEmitters().size(), 5u); // the music emitters remain
}

TEST_F(OneEmitter, SyncStartFiresOncePerCrossingInsideTheWindow)
{
    SoundSystem* sound = rig.Sound();
    rig.WriteTone("Resources/Audio/long.wav", 40.0);
    first->fileName = "Resources/Audio/long.wav";
    sound->LoadSound(*first);
    second->paused = true;
    emitter->SelectSound(1, true);
    sound->PlayEmitter(emitter); // waits paused for its start
    emitter->SelectSound(0, true);
    sound->PlayEmitter(emitter);
    KivSound::Channel lead = ChannelOf(first);
    KivSound::Channel follow = ChannelOf(second);
    rig.Step();

    struct Case
    {
        unsigned at;
        bool fires;
    };
    for (const Case c : {Case{34786, false}, Case{34787, true}, Case{34813, true}, Case{34814, false}})
    {
        follow.setPosition(500);
        second->paused = true;
        lead.setPosition(c.at);
        EXPECT_EQ(sound->SyncStart(first, second, 34800), c.fires) << c.at;
        EXPECT_EQ(second->paused, !c.fires) << c.at;
        EXPECT_EQ(PositionOf(follow), c.fires ? 0u : 500u) << c.at;
        lead.setPosition(30000); // leave the window: the next case is a new crossing
        sound->SyncStart(first, second, 34800);
    }

    // Two frames inside one window start the second sound once.
    lead.setPosition(34795);
    EXPECT_TRUE(sound->SyncStart(first, second, 34800));
    lead.setPosition(34805);
    EXPECT_FALSE(sound->SyncStart(first, second, 34800));

    // A paused leader never fires.
    lead.setPosition(30000);
    sound->SyncStart(first, second, 34800);
    first->paused = true;
    rig.Step();
    lead.setPosition(34800);
    EXPECT_FALSE(sound->SyncStart(first, second, 34800));
    EXPECT_FALSE(sound->SyncStart(nullptr, second, 0));
}

TEST(FocusMute, LosingFocusMutesAndRegainingRestoresThePlayersMute)
{
    AudioRig rig;
    SoundSystem* sound = rig.Sound();
    bool muted = false;

    sound->SetFocusMuted(true);
    sound->GetMasterGroup().getMute(&muted);
    EXPECT_TRUE(muted);
    EXPECT_FALSE(sound->IsMasterMuted());
    // A mute set meanwhile (a menu driven by a game controller) waits for the focus.
    sound->SetMasterMuted(true);
    sound->SetFocusMuted(false);
    sound->GetMasterGroup().getMute(&muted);
    EXPECT_TRUE(muted);

    // Already muted by the player: stays muted through a focus loss and regain.
    sound->SetFocusMuted(true);
    sound->SetFocusMuted(true);
    sound->SetFocusMuted(false);
    EXPECT_TRUE(sound->IsMasterMuted());
    sound->SetMasterMuted(false);
    sound->SetFocusMuted(true);
    sound->SetFocusMuted(false);
    sound->GetMasterGroup().getMute(&muted);
    EXPECT_FALSE(muted);

    // The settings written while the window is out of focus hold the player's mute.
    sound->SetFocusMuted(true);
    EXPECT_EQ(BuildSessionSettings()["Master_IsMuted"], false);
}

TEST_F(OneEmitter, SessionSettingsLiveInTheGroupsTheEmittersObey)
{
    ApplySessionSettings(json{{"FullscreenEnabled", false},
                              {"Resolution_Width", 1280},
                              {"Resolution_Height", 720},
                              {"Master_IsMuted", true},
                              {"Music_IsMuted", false},
                              {"SFX_IsMuted", true},
                              {"Master_Volume", 0.8},
                              {"Music_Volume", 0.5},
                              {"SFX_Volume", 0.25}});
    SoundSystem* sound = rig.Sound();
    EXPECT_TRUE(sound->IsMasterMuted());
    EXPECT_TRUE(sound->IsEffectsMuted());
    EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.5f);
    rig.Step();
    EXPECT_FLOAT_EQ(VolumeOf(ChannelOf(first)), 0.1f);

    // What the menus change is what gets saved.
    sound->SetMusicMuted(true);
    sound->SetEffectsVolume(0.75f);
    const json written = BuildSessionSettings();
    EXPECT_EQ(written["Master_IsMuted"], true);
    EXPECT_EQ(written["Music_IsMuted"], true);
    EXPECT_EQ(written["SFX_IsMuted"], true);
    EXPECT_FLOAT_EQ(written["Master_Volume"].get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(written["Music_Volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(written["SFX_Volume"].get<float>(), 0.75f);

    ApplySessionSettings(json(nullptr));
    EXPECT_FALSE(sound->IsMasterMuted());
    EXPECT_FALSE(sound->IsMusicMuted());
    EXPECT_FLOAT_EQ(sound->GetEffectsVolume(), 1.0f);
}

TEST_F(OneEmitter, ShutdownClosesLastAndLeavesEveryHandleSafe)
{
    rig.WriteMusic(0.5);
    rig.RestartSound();
    // The scene's emitter was registered with the old system; give the new one its own.
    emitter->Initialize();
    SoundSystem* sound = rig.Sound();
    const KivSound::Channel music = sound->GetChannel(sound->GetMusicSound(0));
    const KivSound::Channel scene = ChannelOf(first);
    ASSERT_TRUE(Playing(music));
    ASSERT_TRUE(Playing(scene));

    SoundSystem::DestroyInstance();
    EXPECT_FALSE(Playing(music));
    EXPECT_FALSE(Playing(scene));
    // Handles and records that outlive the system do nothing.
    KivSound::Channel(scene).setVolume(0.5f);
    first->Release();
    second->sound.setLoopCount(2);
    emitter->SelectSound(1, false);

    // A new system that never started refuses quietly; the scene's emitter leaves it safely.
    SoundSystem* fresh = SoundSystem::Instance();
    EXPECT_EQ(fresh->LoadSound(*second), KivSound::ERR_UNINITIALIZED);
    fresh->PlayEmitter(emitter);
    fresh->Update();
    EXPECT_FALSE(fresh->SyncStart(first, second, 0));
    rig.Engine().Step(); // the frame pass runs on it
}

// What the mixer renders: the session's music volume is heard, the focus-loss mute silences.
TEST(Loopback, TheSessionVolumeIsHeardAndLosingFocusSilences)
{
    AudioRig rig({}, SoundOptions::Device::Loopback);
    rig.WriteTone("Resources/Audio/tone.wav", 1.0);
    ASSERT_TRUE(rig.LoadScene(json::array({Space(
        "Main", 1,
        json::array({Object("ears", json::array({Transform(0, 0), ListenerJson()})),
                     Object("music", json::array({Transform(0, 0), EmitterJson(json::array({SoundJson(
                                                                                   "Resources/Audio/tone.wav",
                                                                                   1.0f, false, -1, false)}),
                                                                               true)}))}))})));
    SoundSystem* sound = rig.Sound();
    // The loudness of the next 100 ms, with a frame pass every 10 ms.
    const auto loudness = [&]
    {
        std::vector<float> mixed;
        for (int frame = 0; frame < 10; ++frame)
        {
            rig.Engine().Step(1, 0.01);
            std::vector<float> chunk(2 * 480);
            EXPECT_EQ(sound->GetLibrary().renderLoopback(chunk.data(), 480), KivSound::OK);
            mixed.insert(mixed.end(), chunk.begin(), chunk.end());
        }
        double sum = 0.0;
        for (float sample : mixed)
            sum += static_cast<double>(sample) * sample;
        return std::sqrt(sum / static_cast<double>(mixed.size()));
    };
    loudness(); // past the start
    const double full = loudness();
    ASSERT_GT(full, 0.05);
    ApplySessionSettings(json{{"FullscreenEnabled", false},
                              {"Resolution_Width", 0},
                              {"Resolution_Height", 0},
                              {"Master_IsMuted", false},
                              {"Music_IsMuted", false},
                              {"SFX_IsMuted", false},
                              {"Master_Volume", 1.0},
                              {"Music_Volume", 0.5},
                              {"SFX_Volume", 1.0}});
    // Each change is measured after the mixer's short gain ramp.
    loudness();
    EXPECT_NEAR(loudness() / full, 0.5, 0.02);
    sound->SetFocusMuted(true);
    loudness();
    EXPECT_LT(loudness(), 1e-4);
    sound->SetFocusMuted(false);
    loudness();
    EXPECT_NEAR(loudness() / full, 0.5, 0.02);
}
