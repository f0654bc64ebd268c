// Sound files: the WAV formats the decoder takes, and files it must refuse without harm.
#include "SoundRig.hpp"
#include "support/LargestAllocation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace KivSound;
using namespace KivSoundTest;

namespace
{

// The first bytes of a valid 16-bit mono WAV header of n data bytes.
std::string header(std::uint32_t dataBytes)
{
    std::vector<float> none;
    TempFolder folder;
    const std::string file = folder.path("h.wav");
    writeWavFile(file, WavFormat{}, none);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 4; ++i)
        bytes[40 + i] = static_cast<char>((dataBytes >> (8 * i)) & 0xff);
    return bytes;
}

struct BrokenCase
{
    const char* name;
    std::string bytes;
    Result expected;
};

TEST(SoundFile, BrokenFilesAreRefusedWithAResult)
{
    const std::vector<BrokenCase> cases = {
        {"empty", "", ERR_FORMAT},
        {"text", "this is not a sound file at all, just some words", ERR_FORMAT},
        {"riff_without_format", std::string("RIFF\x04\x00\x00\x00WAVE", 12), ERR_FORMAT},
        {"truncated_header", header(0).substr(0, 30), ERR_FORMAT},
        {"no_samples", header(0), ERR_FORMAT},
    };
    SoundRig rig(OutputKind::Silent);
    for (const BrokenCase& c : cases)
    {
        const std::string path = rig.folder().writeBytes(std::string(c.name) + ".wav", c.bytes);
        Sound sound = rig.load("placeholder.wav", sine(0.1, 441.0, 0.2f)); // the handle is emptied on failure
        EXPECT_EQ(rig.system().createSound(path.c_str(), MODE_DEFAULT, &sound), c.expected) << c.name;
        EXPECT_FALSE(sound) << c.name;
    }
}

// A damaged header stating a data chunk of four gigabytes: the reader takes the samples the file
// holds, as for a file cut off, and no more memory than the file's size.
TEST(SoundFile, AChunkStatingMoreThanTheFileHoldsIsReadAsFarAsTheFileGoes)
{
    SoundRig rig(OutputKind::Silent);
    const std::string whole = header(0xFF0003FFu) + std::string(200, '\x10');
    // SDL also reads a file that lacks its "RIFF" header and starts at "WAVE".
    for (const std::string& bytes : {whole, whole.substr(8)})
    {
        const std::string path = rig.folder().writeBytes("huge-data-chunk.wav", bytes);
        Sound sound;
        Result result = ERR_FORMAT;
        const long long largest = KivTest::LargestAllocationDuring(
            [&] { result = rig.system().createSound(path.c_str(), MODE_DEFAULT, &sound); });
        EXPECT_EQ(result, OK) << bytes.substr(0, 4);
        EXPECT_TRUE(sound);
        if (largest >= 0) EXPECT_LT(largest, 1 << 20) << bytes.substr(0, 4);
    }
}

TEST(SoundFile, MissingFileIsNotFoundAndLogged)
{
    SoundRig rig(OutputKind::Silent);
    Sound sound;
    const std::string path = rig.folder().path("nowhere/missing.wav");
    EXPECT_EQ(rig.system().createSound(path.c_str(), MODE_LOOP_NORMAL, &sound), ERR_FILE_NOTFOUND);
    EXPECT_FALSE(sound);
    ASSERT_FALSE(rig.logLines().empty());
    EXPECT_NE(rig.logLines().back().find("missing.wav"), std::string::npos);
    EXPECT_EQ(rig.system().createSound(nullptr, MODE_DEFAULT, &sound), ERR_INVALID_PARAM);
}

struct FormatCase
{
    const char* name;
    WavFormat format;
};

// Every format plays at the tone's level for the tone's length.
TEST(SoundFile, DecodesIntegerAndFloatFormats)
{
    const std::vector<FormatCase> cases = {
        {"pcm16_mono", {44100, 1, 16}},  {"pcm8_mono", {44100, 1, 8}},
        {"float_mono", {44100, 1, 32}},  {"pcm16_stereo", {44100, 2, 16}},
        {"pcm16_22050", {22050, 1, 16}}, {"float_stereo_48000", {48000, 2, 32}},
    };
    SoundRig rig(OutputKind::Loopback);
    double reference[3] = {}; // by channel count: mono is panned to the middle, stereo is not
    for (const FormatCase& c : cases)
    {
        const WavFormat& f = c.format;
        Channel channel =
            rig.play(rig.load(std::string(c.name) + ".wav", sine(0.3, 441.0, 0.5f, f.channels, f.rate), f));
        rig.render(20);
        const double level = rms(rig.render(200));
        if (reference[f.channels] == 0.0) reference[f.channels] = level;
        EXPECT_NEAR(level / reference[f.channels], 1.0, 0.03) << c.name;
        rig.render(100);
        EXPECT_FALSE(playing(channel)) << c.name << " plays longer than its 300 ms";
    }
}

} // namespace

namespace
{

// The game's own sound files, as committed, decode and have their intended lengths.
TEST(SoundFile, GameSoundsLoad)
{
    SoundRig rig(OutputKind::Silent);
    const std::filesystem::path folder = std::filesystem::path(KIV_GAME_DIR) / "Resources" / "Audio";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        Sound sound;
        EXPECT_EQ(rig.system().createSound(entry.path().string().c_str(), MODE_LOOP_NORMAL, &sound), OK)
            << entry.path();
        // Every clip lasts at least 50 ms; none lasts ten minutes.
        Channel channel = rig.play(sound);
        EXPECT_EQ(channel.setPosition(50), OK) << entry.path();
        EXPECT_EQ(channel.setPosition(600000), ERR_INVALID_POSITION) << entry.path();
    }
    EXPECT_GE(count, 5);
}

} // namespace
