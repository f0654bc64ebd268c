#pragma once
// Test rig for the sound library: a system on the loopback output (audio rendered on demand
// and measured) or on the silent output (a hand-driven clock), a temporary folder for WAV
// fixtures written at test time, and the signal helpers the tests measure with.
#include "engine/audio/soundlib/KivSound.hpp"
#include "engine/audio/soundlib/WavWriter.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace KivSoundTest
{

enum class OutputKind
{
    Loopback,
    Silent,
};

const char* outputName(OutputKind kind);

inline constexpr int kRate = 44100;

// Signals, interleaved, in -1..1.
std::vector<float> sine(double seconds, double frequency, float amplitude, int channels = 1,
                        int rate = kRate);
std::vector<float> noise(double seconds, float amplitude, int rate = kRate);
double rms(const std::vector<float>& samples);

// A private temporary folder, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    // Writes raw bytes (for broken files) and returns the path.
    std::string writeBytes(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path root_;
};

class SoundRig
{
public:
    explicit SoundRig(OutputKind kind, int maxChannels = 32);
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    KivSound::System& system() { return system_; }
    OutputKind kind() const { return kind_; }
    const std::vector<std::string>& logLines() const { return log_; }
    const TempFolder& folder() const { return folder_; }

    // Writes a WAV fixture and makes a sound of it; fails the test when that does not work.
    KivSound::Sound load(const std::string& name, const std::vector<float>& samples,
                         KivSound::WavFormat format = {}, KivSound::Mode mode = KivSound::MODE_DEFAULT);
    KivSound::Channel play(KivSound::Sound sound, bool paused = false);

    // Lets time pass as frames do: in 10 ms steps, each followed by System::update. The
    // loopback output renders the audio of the steps; the silent one moves its clock.
    void advance(int ms);
    // Loopback only: renders ms of audio (with updates as in advance) and returns it.
    std::vector<float> render(int ms);

private:
    OutputKind kind_;
    double clock_ = 0.0;
    std::vector<std::string> log_;
    TempFolder folder_;
    KivSound::System system_;
};

// True while the channel's handle is valid and it plays.
bool playing(const KivSound::Channel& channel);
unsigned int positionOf(const KivSound::Channel& channel);

} // namespace KivSoundTest
