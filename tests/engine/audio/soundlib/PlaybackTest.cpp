// Channel bookkeeping that must hold on every output: loop passes, positions, loop count
// changes, stale handles, channel reuse and groups. Each test runs on the loopback output
// (OpenAL mixing) and on the silent output (clock-driven).
#include "SoundRig.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace KivSound;
using namespace KivSoundTest;

namespace
{

// Checks loop passes, positions, handles and groups through result codes and reported values,
// without looking at the sound itself. Tests move time on with advance(), and lifetime() repeats
// that in small frames until a handle goes invalid, which turns loop counts into measurable
// milliseconds. The fixture supplies a 100 ms blip for counting passes and a 1000 ms sound for
// positions. A loop count set on a sound applies to channels played from it afterwards, so the
// order of setLoopCount and play matters. Tests about channel slots build a second rig with a
// small channel limit.
class Playback : public ::testing::TestWithParam<OutputKind>
{
protected:
    // Time in ms (in 10 ms frames) until the channel's handle stops being valid, up to limit.
    int lifetime(const Channel& channel, int limit)
    {
        int elapsed = 0;
        while (playing(channel) && elapsed < limit)
        {
            rig.advance(10);
            elapsed += 10;
        }
        return elapsed;
    }

    // Must stay above the sounds: members are initialised in declaration order, and both sounds
    // are loaded through the rig.
    SoundRig rig{GetParam()};
    Sound blip = rig.load("blip.wav", sine(0.1, 441.0, 0.2f));
    Sound second = rig.load("second.wav", sine(1.0, 441.0, 0.2f));
};

INSTANTIATE_TEST_SUITE_P(Outputs, Playback, ::testing::Values(OutputKind::Loopback, OutputKind::Silent),
                         [](const auto& info) { return std::string(outputName(info.param)); });

struct LoopCase
{
    int loopCount;
    int expectedMs; // -1: still playing at the limit
};

TEST_P(Playback, LoopCountGivesItsNumberOfPasses)
{
    // A count of n means n repeats after the first pass, so 3 gives 4 passes of 100 ms, or 400 ms.
    // A count of -1 never ends.
    for (const LoopCase c : {LoopCase{0, 100}, LoopCase{1, 200}, LoopCase{3, 400}, LoopCase{-1, -1}})
    {
        EXPECT_EQ(blip.setLoopCount(c.loopCount), OK);
        Channel channel = rig.play(blip);
        int loopCount = -2;
        EXPECT_EQ(channel.getLoopCount(&loopCount), OK);
        EXPECT_EQ(loopCount, c.loopCount);
        const int ms = lifetime(channel, 1500);
        if (c.expectedMs < 0)
            EXPECT_EQ(ms, 1500) << "endless loop ended";
        else
            EXPECT_NEAR(ms, c.expectedMs, 10) << "loop count " << c.loopCount;
        // Needed for the endless case, which would otherwise play on. For the finished ones the
        // handle is already invalid and the result is ignored.
        channel.stop();
    }
}

TEST_P(Playback, ModeSetsTheSoundsFirstLoopCount)
{
    const auto samples = sine(0.1, 441.0, 0.2f);
    // Only MODE_LOOP_NORMAL starts out endless; asking for a stream does not imply looping.
    for (const auto& [mode, expected] : {std::pair{MODE_DEFAULT, 0}, std::pair{MODE_LOOP_OFF, 0},
                                         std::pair{MODE_CREATESTREAM, 0}, std::pair{MODE_LOOP_NORMAL, -1}})
    {
        Channel channel = rig.play(rig.load("mode.wav", samples, {}, mode));
        int loopCount = -2;
        channel.getLoopCount(&loopCount);
        EXPECT_EQ(loopCount, expected) << "mode " << mode;
        channel.stop();
    }
}

TEST_P(Playback, FinishedChannelBecomesInvalid)
{
    Channel channel = rig.play(blip);
    // 50 ms past the end of the single 100 ms pass.
    rig.advance(150);
    // The outputs start from values that differ from the expected ones, so the checks show that a
    // refused getter still resets them to false and 0.
    bool isPlaying = true;
    EXPECT_EQ(channel.isPlaying(&isPlaying), ERR_INVALID_HANDLE);
    EXPECT_FALSE(isPlaying);
    float volume = 5.0f;
    EXPECT_EQ(channel.getVolume(&volume), ERR_INVALID_HANDLE);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(channel.setPaused(false), ERR_INVALID_HANDLE);
    unsigned int position = 7;
    EXPECT_EQ(channel.getPosition(&position), ERR_INVALID_HANDLE);
    EXPECT_EQ(channel.stop(), ERR_INVALID_HANDLE);
}

TEST_P(Playback, PositionAdvancesWithinThePass)
{
    second.setLoopCount(-1);
    Channel channel = rig.play(second);
    rig.advance(250);
    EXPECT_NEAR(positionOf(channel), 250, 2);
    EXPECT_EQ(channel.setPosition(900), OK);
    // Exact, with no time advanced: a new position can be read back at once.
    EXPECT_EQ(positionOf(channel), 900u);
    rig.advance(200);
    // 900 + 200 = 1100, which is 100 ms into the next pass of the 1000 ms sound.
    EXPECT_NEAR(positionOf(channel), 100, 2) << "the position counts from the start of the current pass";
    // Valid positions run from 0 to 999. The end itself is refused even though the channel loops.
    EXPECT_EQ(channel.setPosition(1000), ERR_INVALID_POSITION);
    EXPECT_EQ(channel.setPosition(999), OK);
}

TEST_P(Playback, PausedChannelKeepsItsPosition)
{
    Channel channel = rig.play(second, true);
    rig.advance(300);
    EXPECT_EQ(positionOf(channel), 0u);
    // Seeking works while paused, and playback then resumes from the new place: 400 + 100 = 500.
    EXPECT_EQ(channel.setPosition(400), OK);
    channel.setPaused(false);
    rig.advance(100);
    EXPECT_NEAR(positionOf(channel), 500, 2);
    channel.setPaused(true);
    rig.advance(300);
    EXPECT_NEAR(positionOf(channel), 500, 2);
}

TEST_P(Playback, PositionsFollowTheFilesRate)
{
    // The tone is generated at 22050 Hz as well, so it still lasts one second.
    const WavFormat slow{22050, 1, 16};
    Channel channel = rig.play(rig.load("slow.wav", sine(1.0, 441.0, 0.2f, 1, 22050), slow));
    rig.advance(300);
    EXPECT_NEAR(positionOf(channel), 300, 2);
    // 1 ms is 22.05 sample frames at this rate. Rounding down to 22 frames gives 0.998 ms, so
    // truncating in both directions would read back 0 instead of 1.
    EXPECT_EQ(channel.setPosition(1), OK);
    EXPECT_EQ(positionOf(channel), 1u);
    EXPECT_NEAR(lifetime(channel, 2000), 1000, 10);
}

TEST_P(Playback, LoopCountChangesCountFromTheCurrentPass)
{
    // An endless channel told to stop looping ends with its current pass.
    blip.setLoopCount(-1);
    Channel endless = rig.play(blip);
    rig.advance(250);
    EXPECT_EQ(endless.setLoopCount(0), OK);
    // At 250 ms the third pass is half done, leaving 50 ms.
    EXPECT_NEAR(lifetime(endless, 1000), 50, 10);

    // A single pass given two more while it plays.
    blip.setLoopCount(0);
    Channel once = rig.play(blip);
    rig.advance(50);
    EXPECT_EQ(once.setLoopCount(2), OK);
    int loopCount = 0;
    once.getLoopCount(&loopCount);
    EXPECT_EQ(loopCount, 2);
    // 50 ms are left of the first pass, plus two more of 100 ms.
    EXPECT_NEAR(lifetime(once, 1000), 250, 10);

    // Many passes cut back to the current one.
    blip.setLoopCount(10);
    Channel many = rig.play(blip);
    rig.advance(120);
    EXPECT_EQ(many.setLoopCount(0), OK);
    // At 120 ms the second pass has 80 ms left, and the other nine are dropped.
    EXPECT_NEAR(lifetime(many, 1000), 80, 10);

    // A finite channel made endless and back.
    Channel swapped = rig.play(blip);
    // The blip still carries a count of 10, which would end after 11 passes, or 1100 ms. Lasting
    // the full 1500 ms therefore proves the change to endless.
    EXPECT_EQ(swapped.setLoopCount(-1), OK);
    EXPECT_EQ(lifetime(swapped, 1500), 1500);
    // 1500 ms falls exactly on a pass boundary. Moving 30 ms on makes the current pass
    // unambiguous: 70 ms of it remain, plus one repeat of 100 ms, gives 170.
    rig.advance(30);
    EXPECT_EQ(swapped.setLoopCount(1), OK);
    EXPECT_NEAR(lifetime(swapped, 1000), 170, 10);
}

TEST_P(Playback, RefusesInvalidArguments)
{
    Channel channel = rig.play(second);
    // -1 is the lowest count accepted, as it stands for endless.
    EXPECT_EQ(channel.setLoopCount(-2), ERR_INVALID_PARAM);
    EXPECT_EQ(channel.setVolume(std::numeric_limits<float>::quiet_NaN()), ERR_INVALID_PARAM);
    EXPECT_EQ(channel.setVolume(std::numeric_limits<float>::infinity()), ERR_INVALID_PARAM);
    EXPECT_EQ(channel.setReverbProperties(1, std::numeric_limits<float>::quiet_NaN()), ERR_INVALID_PARAM);
    EXPECT_EQ(channel.isPlaying(nullptr), ERR_INVALID_PARAM);
    EXPECT_EQ(second.setLoopCount(-3), ERR_INVALID_PARAM);
    float volume = 0.0f;
    channel.getVolume(&volume);
    // Still the initial volume, so the refused NaN and infinity left no trace.
    EXPECT_EQ(volume, 1.0f);
}

TEST_P(Playback, StaleHandleNeverReachesTheChannelThatReusesItsSlot)
{
    // With a single channel, the second play has to take the slot the first one left.
    SoundRig small(GetParam(), 1);
    Sound sound = small.load("one.wav", sine(1.0, 441.0, 0.2f));
    Channel old = small.play(sound);
    EXPECT_EQ(old.stop(), OK);
    Channel fresh = small.play(sound);

    // Each call would visibly alter the new channel if the old handle were matched by slot alone.
    EXPECT_EQ(old.setVolume(0.25f), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.setPaused(true), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.setLoopCount(3), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.setPosition(10), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.setMute(true), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.setReverbProperties(1, 1.0f), ERR_INVALID_HANDLE);
    EXPECT_EQ(old.stop(), ERR_INVALID_HANDLE);

    // Start values again differ from the expected ones, so the getters must really write. The
    // results are a new channel's defaults, untouched by the calls above.
    float volume = 0.0f;
    bool paused = true;
    int loopCount = 5;
    EXPECT_EQ(fresh.getVolume(&volume), OK);
    EXPECT_EQ(fresh.getPaused(&paused), OK);
    EXPECT_EQ(fresh.getLoopCount(&loopCount), OK);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_FALSE(paused);
    EXPECT_EQ(loopCount, 0);
    EXPECT_TRUE(playing(fresh));
}

TEST_P(Playback, BusyChannelsMakeRoomByEndingTheOldest)
{
    // Two endless channels fill the rig, so the third play can only succeed by ending one of them.
    SoundRig small(GetParam(), 2);
    Sound sound = small.load("one.wav", sine(1.0, 441.0, 0.2f), {}, MODE_LOOP_NORMAL);
    Channel first = small.play(sound);
    Channel secondChannel = small.play(sound);
    Channel third = small.play(sound);
    EXPECT_FALSE(playing(first));
    EXPECT_TRUE(playing(secondChannel));
    EXPECT_TRUE(playing(third));
}

TEST_P(Playback, FinishedChannelsFreeTheirSlots)
{
    SoundRig small(GetParam(), 2);
    Sound sound = small.load("short.wav", sine(0.05, 441.0, 0.2f));
    // Ten channels pass through two slots. Each sound lasts 50 ms, so both have ended by the 80 ms
    // mark of their round.
    for (int round = 0; round < 5; ++round)
    {
        Channel a = small.play(sound);
        Channel b = small.play(sound);
        small.advance(80);
        EXPECT_FALSE(playing(a));
        EXPECT_FALSE(playing(b));
    }
}

TEST_P(Playback, ReleasedSoundEndsItsChannels)
{
    Channel channel = rig.play(second);
    // Taken before the release, which empties only the handle it is called on. The copy still
    // refers to the old sound and must be refused as stale, not as empty.
    Sound copy = second;
    EXPECT_EQ(second.release(), OK);
    EXPECT_FALSE(second) << "release empties the handle";
    EXPECT_FALSE(playing(channel));
    EXPECT_EQ(copy.release(), ERR_INVALID_HANDLE);
    EXPECT_EQ(copy.setLoopCount(1), ERR_INVALID_HANDLE);
    Channel none;
    EXPECT_EQ(rig.system().playSound(copy, nullptr, false, &none), ERR_INVALID_HANDLE);
    EXPECT_FALSE(none);

    // The freed slot serves the next sound; the old handles stay refused.
    Sound next = rig.load("next.wav", sine(0.5, 441.0, 0.2f));
    // Checked again now that another sound has been loaded, since a reused slot could make the
    // stale copy look valid.
    EXPECT_EQ(copy.setLoopCount(1), ERR_INVALID_HANDLE);
    EXPECT_TRUE(playing(rig.play(next)));
}

TEST_P(Playback, GroupsNestAndControlTheirChannels)
{
    System& system = rig.system();
    ChannelGroup master, music, sfx;
    system.getMasterChannelGroup(&master);
    system.createChannelGroup("music", &music);
    system.createChannelGroup("sfx", &sfx);
    // Builds master > music > sfx. The three refusals below would each close a loop in this tree.
    EXPECT_EQ(master.addGroup(music), OK);
    EXPECT_EQ(music.addGroup(sfx), OK);
    EXPECT_EQ(sfx.addGroup(music), ERR_INVALID_PARAM) << "a group cannot go under its own child";
    EXPECT_EQ(sfx.addGroup(sfx), ERR_INVALID_PARAM);
    EXPECT_EQ(sfx.addGroup(master), ERR_INVALID_PARAM);

    Channel inSfx, inMaster;
    system.playSound(second, &sfx, false, &inSfx);
    // Given no group, this channel lies outside music and serves as the control: pausing or
    // stopping music must not affect it.
    system.playSound(second, nullptr, false, &inMaster);
    bool any = false;
    // music has no channel of its own, so the answer has to come from the nested sfx.
    EXPECT_EQ(music.isPlaying(&any), OK);
    EXPECT_TRUE(any);

    music.setPaused(true);
    rig.advance(200);
    EXPECT_EQ(positionOf(inSfx), 0u) << "paused through its grandparent";
    EXPECT_NEAR(positionOf(inMaster), 200, 2);

    // Stopping reaches nested groups too, and works while the group is paused.
    EXPECT_EQ(music.stop(), OK);
    EXPECT_FALSE(playing(inSfx));
    EXPECT_TRUE(playing(inMaster));
    EXPECT_EQ(music.isPlaying(&any), OK);
    EXPECT_FALSE(any);

    float volume = 0.0f;
    music.setVolume(0.3f);
    EXPECT_EQ(music.getVolume(&volume), OK);
    EXPECT_FLOAT_EQ(volume, 0.3f);
}

TEST_P(Playback, HandlesOfAnotherSystemAreRefused)
{
    SoundRig other(GetParam());
    // These handles are valid in their own system, so the refusals below depend on which system
    // owns them.
    Sound foreign = other.load("foreign.wav", sine(0.5, 441.0, 0.2f));
    ChannelGroup foreignGroup, master;
    other.system().createChannelGroup("x", &foreignGroup);
    rig.system().getMasterChannelGroup(&master);
    Channel channel;
    EXPECT_EQ(rig.system().playSound(foreign, nullptr, false, &channel), ERR_INVALID_HANDLE);
    EXPECT_EQ(rig.system().playSound(second, &foreignGroup, false, &channel), ERR_INVALID_HANDLE);
    EXPECT_EQ(master.addGroup(foreignGroup), ERR_INVALID_HANDLE);
}

TEST_P(Playback, EmptyHandlesFail)
{
    // Default-constructed handles refer to nothing and get the same error as stale ones, with the
    // output flag reset to false.
    Channel channel;
    ChannelGroup group;
    Sound sound;
    bool flag = true;
    EXPECT_EQ(channel.isPlaying(&flag), ERR_INVALID_HANDLE);
    EXPECT_FALSE(flag);
    EXPECT_EQ(group.setMute(true), ERR_INVALID_HANDLE);
    EXPECT_EQ(sound.release(), ERR_INVALID_HANDLE);
    EXPECT_EQ(rig.system().playSound(sound, nullptr, false, &channel), ERR_INVALID_HANDLE);
}

} // namespace
