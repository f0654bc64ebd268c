/*
 * Builds test audio, plays it through a sound system the tests drive themselves, and reads back
 * what comes out. A fixture goes from a generated sample vector to a WAV file in a temporary
 * folder, then to a sound and a channel. Time moves only when a test asks for it: the loopback
 * kind renders blocks and hands them back for measuring, the silent kind adds to a clock that the
 * system reads. Both go in steps of at most 10 ms, each ending in an update.
 */
#include "SoundRig.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <unistd.h>

namespace KivSoundTest
{

const char* outputName(OutputKind kind)
{
    return kind == OutputKind::Loopback ? "Loopback" : "Silent";
}

std::vector<float> sine(double seconds, double frequency, float amplitude, int channels, int rate)
{
    // The fraction of a frame is dropped: 0.5 s at 22050 Hz gives 11025 frames, and with two
    // channels 22050 samples.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = value;
    }
    return samples;
}

std::vector<float> noise(double seconds, float amplitude, int rate)
{
    // The fixed seed yields the same samples on each run, so a measured level can be compared
    // between runs.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spread(-amplitude, amplitude);
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (float& s : samples)
        s = spread(random);
    return samples;
}

double rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TempFolder::TempFolder()
{
    // The process id separates test programs running at once, the counter separates folders within
    // one process.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("kiv_soundlib_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder()
{
    // The overload with an error code reports a failed removal without throwing, which matters
    // because an exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::writeBytes(const std::string& name, const std::string& bytes) const
{
    const std::string file = path(name);
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

SoundRig::SoundRig(OutputKind kind, int maxChannels) : kind_(kind)
{
    KivSound::InitOptions options;
    options.sampleRate = kRate;
    // Both callbacks hold this rig's address, so the rig must stay where it is. The clock and the
    // log are declared before the system, hence built earlier and destroyed later.
    options.clock = [this] { return clock_; };
    options.log = [this](const std::string& line) { log_.push_back(line); };
    const KivSound::InitFlags flags =
        kind == OutputKind::Loopback ? KivSound::INIT_LOOPBACK : KivSound::INIT_SILENT;
    const KivSound::Result result = system_.init(maxChannels, flags, &options);
    EXPECT_EQ(result, KivSound::OK) << KivSound::ErrorString(result);
}

KivSound::Sound SoundRig::load(const std::string& name, const std::vector<float>& samples,
                               KivSound::WavFormat format, KivSound::Mode mode)
{
    const std::string file = folder_.path(name);
    EXPECT_TRUE(KivSound::writeWavFile(file, format, samples));
    KivSound::Sound sound;
    const KivSound::Result result = system_.createSound(file.c_str(), mode, &sound);
    EXPECT_EQ(result, KivSound::OK) << KivSound::ErrorString(result);
    return sound;
}

KivSound::Channel SoundRig::play(KivSound::Sound sound, bool paused)
{
    KivSound::Channel channel;
    const KivSound::Result result = system_.playSound(sound, nullptr, paused, &channel);
    EXPECT_EQ(result, KivSound::OK) << KivSound::ErrorString(result);
    return channel;
}

void SoundRig::advance(int ms)
{
    if (kind_ == OutputKind::Loopback)
    {
        render(ms);
        return;
    }
    for (int step = 0; step < ms; step += 10)
    {
        clock_ += std::min(10, ms - step) / 1000.0;
        system_.update();
    }
}

std::vector<float> SoundRig::render(int ms)
{
    std::vector<float> out;
    for (int step = 0; step < ms; step += 10)
    {
        // A 10 ms step is 441 frames; a last step of 5 ms is 220, the half frame being cut. Each
        // frame takes two floats in the block, left and right.
        const int frames = std::min(10, ms - step) * kRate / 1000;
        std::vector<float> block(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(system_.renderLoopback(block.data(), frames), KivSound::OK);
        out.insert(out.end(), block.begin(), block.end());
        system_.update();
    }
    return out;
}

bool playing(const KivSound::Channel& channel)
{
    bool isPlaying = false;
    // A failed query counts as not playing, so a stale handle gives false and no test failure.
    return channel.isPlaying(&isPlaying) == KivSound::OK && isPlaying;
}

unsigned int positionOf(const KivSound::Channel& channel)
{
    unsigned int position = 0;
    EXPECT_EQ(channel.getPosition(&position), KivSound::OK);
    return position;
}

} // namespace KivSoundTest
