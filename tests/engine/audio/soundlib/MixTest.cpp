// What the loopback output renders: gains through channels and groups, mutes, pauses, gains
// above 1 and reverb sends.
#include "SoundRig.hpp"

#include <gtest/gtest.h>

using namespace KivSound;
using namespace KivSoundTest;

namespace
{

// Renders an endless tone through the loopback output and judges volume, mute, pause and reverb by
// the RMS of the samples that come back. The fixture hangs sfx under master, so a channel started
// with playIn passes through its own gain, then the group's, then the master's. Tests change
// settings, call level(), and mostly compare the result with an earlier one as a ratio, which
// keeps them independent of the tone's absolute loudness. The Reverb fixture reuses the same rig
// but plays short bursts and measures only what is rendered after the dry sound has ended.
class Mix : public ::testing::Test
{
protected:
    // At amplitude 0.01 the largest gain used here, 50, peaks at 0.5, half of full scale.
    Mix()
    {
        // A quiet endless tone, so that a fifty-fold gain stays far from clipping.
        tone = rig.load("tone.wav", sine(1.0, 441.0, 0.01f), {}, MODE_LOOP_NORMAL);
        EXPECT_EQ(rig.system().getMasterChannelGroup(&master), OK);
        EXPECT_EQ(rig.system().createChannelGroup("sfx", &sfx), OK);
        EXPECT_EQ(master.addGroup(sfx), OK);
    }

    // RMS of what plays after the gains have settled.
    double level()
    {
        // This first stretch is rendered and thrown away; measuring it would mix the old gain into
        // the new one.
        rig.render(60);
        return rms(rig.render(200));
    }

    Channel playIn(ChannelGroup& group, bool paused = false)
    {
        Channel channel;
        EXPECT_EQ(rig.system().playSound(tone, &group, paused, &channel), OK);
        return channel;
    }

    // Declared first, so it exists before the constructor body loads the tone and is destroyed
    // after the handles below.
    SoundRig rig{OutputKind::Loopback};
    Sound tone;
    ChannelGroup master;
    ChannelGroup sfx;
};

// One row of the gain table: settings applied together, and the ratio to the unchanged level they
// must give.
struct GainCase
{
    const char* name;
    float channelVolume;
    float sfxVolume;
    float masterVolume;
    bool channelMuted;
    bool sfxMuted;
    bool masterMuted;
    double expected; // relative to volume 1 everywhere

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const GainCase& c, std::ostream* out) { *out << c.name; }
};

class MixGain : public Mix, public ::testing::WithParamInterface<GainCase>
{
};

TEST_P(MixGain, RendersChannelTimesGroupChain)
{
    const GainCase& c = GetParam();
    Channel channel = playIn(sfx);
    // The baseline comes from the same channel before its settings change, so each ratio isolates
    // those settings.
    const double unit = level();
    // An assert, because a silent baseline would make the division below meaningless.
    ASSERT_GT(unit, 0.001);

    channel.setVolume(c.channelVolume);
    sfx.setVolume(c.sfxVolume);
    master.setVolume(c.masterVolume);
    channel.setMute(c.channelMuted);
    sfx.setMute(c.sfxMuted);
    master.setMute(c.masterMuted);
    // The tolerance is 1% of the expected ratio, plus a small constant for the cases that expect
    // zero. Chain expects 0.5 * 0.5 * 0.8 = 0.2, give or take 0.002.
    EXPECT_NEAR(level() / unit, c.expected, 0.01 * c.expected + 1e-6);
    EXPECT_TRUE(playing(channel)) << "muted channels keep running";
}

// The Negative row expects silence: a merely inverted wave would have the same RMS as the baseline
// and give 1. The last argument turns each name into a test name suffix, so names must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, MixGain,
                         ::testing::Values(GainCase{"Half", 0.5f, 1, 1, false, false, false, 0.5},
                                           GainCase{"Double", 2.0f, 1, 1, false, false, false, 2.0},
                                           GainCase{"Chain", 0.5f, 0.5f, 0.8f, false, false, false, 0.2},
                                           GainCase{"GroupAboveOne", 1, 4.0f, 2.0f, false, false, false, 8.0},
                                           GainCase{"BeyondOpenAlLimit", 50.0f, 1, 1, false, false, false,
                                                    50.0},
                                           GainCase{"Zero", 0.0f, 1, 1, false, false, false, 0.0},
                                           GainCase{"Negative", -1.0f, 1, 1, false, false, false, 0.0},
                                           GainCase{"ChannelMuted", 1, 1, 1, true, false, false, 0.0},
                                           GainCase{"GroupMuted", 1, 1, 1, false, true, false, 0.0},
                                           GainCase{"MasterMuted", 2.0f, 1, 1, false, false, true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mix, UnmutingRestoresTheGroupVolume)
{
    Channel channel = playIn(sfx);
    sfx.setVolume(0.5f);
    const double half = level();
    sfx.setMute(true);
    EXPECT_LT(level(), 1e-6);
    sfx.setMute(false);
    // Compared with the level at volume 0.5, so a group that came back at volume 1 would give 2
    // and fail.
    EXPECT_NEAR(level() / half, 1.0, 0.01);
    bool muted = true;
    EXPECT_EQ(sfx.getMute(&muted), OK);
    EXPECT_FALSE(muted);
}

TEST_F(Mix, FadingAcrossTheGainLimitKeepsPlaybackGoing)
{
    Channel channel = playIn(sfx);
    channel.setVolume(50.0f);
    const double loud = level();
    const unsigned int before = positionOf(channel);
    // Crossing 32 and 16 moves the channel to other amplified copies of its sound.
    channel.setVolume(20.0f);
    channel.setVolume(10.0f);
    // From 50 down to 10 is a ratio of 0.2. Nothing is rendered between the two volume steps, so
    // both limits are crossed back to back.
    EXPECT_NEAR(level() / loud, 0.2, 0.002);
    // Only inequality is checked, because the position of a looping tone wraps and may be smaller
    // than before.
    EXPECT_NE(positionOf(channel), before);
    channel.setVolume(50.0f);
    EXPECT_NEAR(level() / loud, 1.0, 0.01);
}

TEST_F(Mix, PausedChannelIsSilentAndResumes)
{
    Channel channel = playIn(sfx, true);
    EXPECT_LT(level(), 1e-9);
    EXPECT_EQ(positionOf(channel), 0u);
    bool paused = false;
    EXPECT_EQ(channel.getPaused(&paused), OK);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(playing(channel)) << "a paused channel still counts as playing";

    channel.setPaused(false);
    EXPECT_GT(level(), 0.001);
    channel.setPaused(true);
    // Read after pausing and before level() renders more, so any drift while paused shows up
    // below.
    const unsigned int held = positionOf(channel);
    EXPECT_LT(level(), 1e-9);
    EXPECT_EQ(positionOf(channel), held);
}

TEST_F(Mix, PausedGroupHoldsItsChannels)
{
    Channel channel = playIn(sfx);
    sfx.setPaused(true);
    EXPECT_LT(level(), 1e-9);
    // Starts as true so that the expected false has to come from the call.
    bool paused = true;
    channel.getPaused(&paused);
    EXPECT_FALSE(paused) << "the channel's own flag is unchanged";
    sfx.setPaused(false);
    EXPECT_GT(level(), 0.001);
}

// Reverb: a short burst, then what follows once the dry sound has ended is the reverb's tail.
class Reverb : public Mix
{
protected:
    // Returns the RMS of the stretch after a 50 ms noise burst. The check that the channel has
    // ended proves that no dry sound is left in the measured part.
    double tailAfterBurst(int instance, float wet)
    {
        Sound burst = rig.load("burst.wav", noise(0.05, 0.5f));
        // Started paused so that the wet level is in place before the first sample is heard.
        Channel channel = rig.play(burst, true);
        channel.setReverbProperties(instance, wet);
        channel.setPaused(false);
        rig.render(100);
        EXPECT_FALSE(playing(channel));
        return rms(rig.render(400));
    }

    void setPresets()
    {
        const ReverbProperties* presets[] = {&ReverbPresets::OFF, &ReverbPresets::GENERIC,
                                             &ReverbPresets::FOREST, &ReverbPresets::STONECORRIDOR,
                                             &ReverbPresets::CAVE};
        // The loop indexes the table by instance, so a larger kReverbInstances needs more presets
        // in it.
        for (int i = 0; i < kReverbInstances; ++i)
            EXPECT_EQ(rig.system().setReverbProperties(i, presets[i]), OK);
    }
};

TEST_F(Reverb, WetSendToAPresetAddsATail)
{
    setPresets();
    for (int instance = 1; instance < kReverbInstances; ++instance)
        EXPECT_GT(tailAfterBurst(instance, 1.0f), 1e-3) << "instance " << instance;
}

TEST_F(Reverb, OffInstanceAndZeroWetAddNothing)
{
    setPresets();
    EXPECT_LT(tailAfterBurst(0, 1.0f), 1e-9) << "instance 0 holds the off preset";
    EXPECT_LT(tailAfterBurst(2, 0.0f), 1e-9);
}

TEST_F(Reverb, WetLevelScalesTheTail)
{
    setPresets();
    const double full = tailAfterBurst(4, 1.0f);
    rig.render(3000); // let the cave die out
    const double quarter = tailAfterBurst(4, 0.25f);
    // The margin is absolute: ratios from 0.20 to 0.30 pass.
    EXPECT_NEAR(quarter / full, 0.25, 0.05);
}

TEST_F(Reverb, SwitchingAnInstanceOffSilencesItsSends)
{
    setPresets();
    // Instance 3 held a preset with a tail until here, so silence shows that the replacement took
    // effect.
    EXPECT_EQ(rig.system().setReverbProperties(3, &ReverbPresets::OFF), OK);
    EXPECT_LT(tailAfterBurst(3, 1.0f), 1e-9);
}

TEST_F(Reverb, WetLevelsAreKeptPerInstance)
{
    // No presets are set in this test: the channel stores its wet levels whether or not an
    // instance has a reverb.
    Channel channel = playIn(sfx);
    EXPECT_EQ(channel.setReverbProperties(3, 0.7f), OK);
    for (int instance = 0; instance < kReverbInstances; ++instance)
    {
        float wet = -1.0f;
        EXPECT_EQ(channel.getReverbProperties(instance, &wet), OK);
        EXPECT_FLOAT_EQ(wet, instance == 3 ? 0.7f : 0.0f);
    }
    // 5 and -1 lie just outside the two ends of the valid instance range.
    EXPECT_EQ(channel.setReverbProperties(5, 1.0f), ERR_REVERB_INSTANCE);
    EXPECT_EQ(rig.system().setReverbProperties(-1, &ReverbPresets::CAVE), ERR_REVERB_INSTANCE);
}

} // namespace
