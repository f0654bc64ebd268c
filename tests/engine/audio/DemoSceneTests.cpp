// The game's own content: the music files the engine starts with and the demo scene's sounds.
#include "AudioRig.hpp"

#include "engine/manager/Scene.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivAudioTest;

TEST(DemoScene, PlaysItsMusicAndStartsTheDripsOnTheMusicsSyncPoint)
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    AudioRig rig(options);
    SoundSystem* sound = rig.Sound();
    // Four of the five music pieces wait paused, so this checks that each has a channel, not that
    // it is heard.
    for (std::size_t i = 0; i < SoundSystem::kMusicEmitterCount; ++i)
        EXPECT_TRUE(Playing(sound->GetChannel(sound->GetMusicSound(i))))
            << "music file " << i << " did not load";
    EXPECT_TRUE(rig.LibraryLog().empty());

    ASSERT_TRUE(Scene::Instance()->Load("demo"));
    const Sound* music = rig.EmitterOf("music")->GetCurrentSound();
    const Sound* drips = rig.EmitterOf("cave_drips")->GetCurrentSound();
    const KivSound::Channel musicChannel = sound->GetChannel(music);
    const KivSound::Channel dripsChannel = sound->GetChannel(drips);
    // Channels start paused; the first frame brings them in line with their sound records.
    rig.Step();
    EXPECT_FALSE(music->sfx);
    EXPECT_TRUE(drips->sfx);
    EXPECT_FALSE(PausedOf(musicChannel));
    EXPECT_FLOAT_EQ(VolumeOf(musicChannel), music->volume);
    EXPECT_TRUE(PausedOf(dripsChannel));

    // The drips wait for the music's sync point at 4 s.
    while (PositionOf(musicChannel) < 3900)
        rig.Step();
    // The loop leaves the music less than one frame of about 17 ms past 3900, still well short of
    // the sync point.
    EXPECT_TRUE(PausedOf(dripsChannel));
    // Twelve frames are 200 ms, which carries the music from about 3900 to about 4100 and so
    // across 4000.
    rig.Step(12);
    EXPECT_FALSE(drips->paused);
    EXPECT_FALSE(PausedOf(dripsChannel));
    // The drips start at 0 in a frame near the sync point, not exactly on it, so the gap between
    // the two positions may differ from 4000 by some milliseconds.
    EXPECT_NEAR(static_cast<double>(PositionOf(musicChannel)) - PositionOf(dripsChannel), 4000.0, 20.0);
    EXPECT_FLOAT_EQ(VolumeOf(dripsChannel), drips->volume);
}
