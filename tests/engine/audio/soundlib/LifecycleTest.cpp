// The system's life: initialisation choices, the fall-back to the silent device, and what is
// left safe after close and release.
#include "SoundRig.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace KivSound;
using namespace KivSoundTest;

namespace
{

TEST(Lifecycle, EverythingIsRefusedAfterClose)
{
    TempFolder folder;
    const std::string path = folder.path("tone.wav");
    ASSERT_TRUE(writeWavFile(path, WavFormat{}, sine(1.0, 441.0, 0.2f)));

    System system;
    ASSERT_EQ(system.init(8, INIT_SILENT, nullptr), OK);
    EXPECT_EQ(system.init(8, INIT_SILENT, nullptr), ERR_INITIALIZED);
    Sound sound;
    Channel channel;
    ChannelGroup master;
    ASSERT_EQ(system.createSound(path.c_str(), MODE_LOOP_NORMAL, &sound), OK);
    ASSERT_EQ(system.playSound(sound, nullptr, false, &channel), OK);
    ASSERT_EQ(system.getMasterChannelGroup(&master), OK);

    EXPECT_EQ(system.close(), OK);
    EXPECT_EQ(system.close(), ERR_UNINITIALIZED);
    EXPECT_EQ(system.update(), ERR_UNINITIALIZED);
    EXPECT_EQ(system.createSound(path.c_str(), MODE_DEFAULT, &sound), ERR_UNINITIALIZED);
    EXPECT_FALSE(sound);
    EXPECT_EQ(system.playSound(sound, nullptr, false, &channel), ERR_UNINITIALIZED);
    EXPECT_EQ(system.setReverbProperties(1, &ReverbPresets::CAVE), ERR_UNINITIALIZED);
    EXPECT_EQ(system.getMasterChannelGroup(&master), ERR_UNINITIALIZED);
    EXPECT_EQ(system.renderLoopback(nullptr, 0), ERR_UNINITIALIZED);
}

TEST(Lifecycle, HandlesOutliveTheirSystem)
{
    TempFolder folder;
    const std::string path = folder.path("tone.wav");
    ASSERT_TRUE(writeWavFile(path, WavFormat{}, sine(1.0, 441.0, 0.2f)));

    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->init(8, INIT_LOOPBACK, nullptr), OK);
    Sound sound;
    Channel channel;
    ChannelGroup master;
    system->createSound(path.c_str(), MODE_DEFAULT, &sound);
    system->playSound(sound, nullptr, false, &channel);
    system->getMasterChannelGroup(&master);
    EXPECT_EQ(system->release(), OK);

    // As when a game closes the system before destroying the objects that hold sounds.
    bool flag = true;
    EXPECT_EQ(channel.isPlaying(&flag), ERR_INVALID_HANDLE);
    EXPECT_FALSE(flag);
    EXPECT_EQ(master.getMute(&flag), ERR_INVALID_HANDLE);
    EXPECT_EQ(master.setVolume(0.5f), ERR_INVALID_HANDLE);
    EXPECT_EQ(channel.setPosition(0), ERR_INVALID_HANDLE);
    EXPECT_EQ(sound.release(), ERR_INVALID_HANDLE);
}

TEST(Lifecycle, InitAgainAfterClose)
{
    System system;
    ASSERT_EQ(system.init(8, INIT_LOOPBACK, nullptr), OK);
    ChannelGroup before;
    system.getMasterChannelGroup(&before);
    ASSERT_EQ(system.close(), OK);
    ASSERT_EQ(system.init(8, INIT_SILENT, nullptr), OK);
    ChannelGroup after;
    EXPECT_EQ(system.getMasterChannelGroup(&after), OK);
    EXPECT_EQ(after.setMute(true), OK);
    EXPECT_EQ(before.setMute(true), ERR_INVALID_HANDLE) << "a group of the closed run stays refused";
}

TEST(Lifecycle, RefusesBadInitArguments)
{
    System system;
    EXPECT_EQ(system.init(0, INIT_SILENT, nullptr), ERR_INVALID_PARAM);
    EXPECT_EQ(system.init(8, INIT_SILENT | INIT_LOOPBACK, nullptr), ERR_INVALID_PARAM);
    InitOptions options;
    options.sampleRate = 100;
    EXPECT_EQ(system.init(8, INIT_LOOPBACK, &options), ERR_INVALID_PARAM);
    EXPECT_EQ(system.update(), ERR_UNINITIALIZED);
    ASSERT_EQ(system.init(8, INIT_SILENT, nullptr), OK);
    float samples[2];
    EXPECT_EQ(system.renderLoopback(samples, 1), ERR_UNSUPPORTED) << "the silent device renders nothing";
}

TEST(Lifecycle, ErrorStringsNameEveryResult)
{
    for (int code = OK; code <= ERR_UNSUPPORTED; ++code)
        EXPECT_STRNE(ErrorString(static_cast<Result>(code)), "Unknown error.") << code;
    EXPECT_STREQ(ErrorString(static_cast<Result>(999)), "Unknown error.");
}

// The two scenarios below change OpenAL's configuration through the environment, so each runs in
// a process of its own (the setting is read once per process) and returns its exit code; objects
// go out of scope before the process exits, so temporary files are removed.

// Without any output device the system says so once and carries on silently, positions moving
// with time. OpenAL is told to use a back end that does not exist.
int fallBackToSilence()
{
    setenv("ALSOFT_DRIVERS", "kiv-no-such-backend", 1);
    std::vector<std::string> lines;
    double now = 0.0;
    InitOptions options;
    options.log = [&](const std::string& line) { lines.push_back(line); };
    options.clock = [&] { return now; };
    System system;
    if (system.init(16, INIT_NORMAL, &options) != OK || lines.size() != 1 ||
        lines[0].find("silent device") == std::string::npos)
        return 1;
    TempFolder folder;
    const std::string path = folder.path("tone.wav");
    writeWavFile(path, WavFormat{}, sine(1.0, 441.0, 0.2f));
    Sound sound;
    Channel channel;
    system.createSound(path.c_str(), MODE_DEFAULT, &sound);
    system.playSound(sound, nullptr, false, &channel);
    now = 0.5;
    unsigned int position = 0;
    channel.getPosition(&position);
    std::fprintf(stderr, "position %u\n", position);
    return position == 500 ? 0 : 2;
}

TEST(LifecycleDeathTest, FallsBackToTheSilentDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(fallBackToSilence()), ::testing::ExitedWithCode(0), "position 500");
}

// The path the game takes on a machine with sound: a real device whose mixer runs on its own
// thread. OpenAL's wave-file back end stands in for the sound card; the channel must play its two
// passes in real time, end, and leave what it played in the file.
int playOnAThreadedDevice()
{
    TempFolder folder;
    const std::string written = folder.path("device.wav");
    std::ofstream(folder.path("alsoft.conf"))
        << "[general]\ndrivers = wave\n[wave]\nfile = " << written << "\n";
    setenv("ALSOFT_CONF", folder.path("alsoft.conf").c_str(), 1);
    const std::string tone = folder.path("tone.wav");
    writeWavFile(tone, WavFormat{}, sine(0.3, 441.0, 0.2f));

    System system;
    std::vector<std::string> lines;
    InitOptions options;
    options.log = [&](const std::string& line) { lines.push_back(line); };
    if (system.init(512, INIT_NORMAL, &options) != OK || !lines.empty()) return 1;
    Sound sound;
    Channel channel;
    system.createSound(tone.c_str(), MODE_DEFAULT, &sound);
    sound.setLoopCount(1);
    system.playSound(sound, nullptr, false, &channel);
    const auto start = std::chrono::steady_clock::now();
    while (playing(channel) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        system.update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    system.close(); // the wave back end completes its file when the device closes

    System reader;
    reader.init(4, INIT_SILENT, nullptr);
    Sound recording;
    Channel check;
    if (reader.createSound(written.c_str(), MODE_DEFAULT, &recording) != OK) return 2;
    reader.playSound(recording, nullptr, true, &check);
    // Two passes of 300 ms were mixed into the file, not cut short.
    const bool complete = check.setPosition(550) == OK;
    std::fprintf(stderr, "ended after %.2f s, file complete %d\n", seconds, complete);
    return seconds >= 0.55 && seconds < 10.0 && complete ? 0 : 3;
}

TEST(LifecycleDeathTest, PlaysOnADeviceWithItsOwnMixerThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(playOnAThreadedDevice()), ::testing::ExitedWithCode(0), "ended after");
}

} // namespace
