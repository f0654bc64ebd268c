#pragma once
// The back end behind a system: where decoded sounds live and how a channel's voice plays.
// Two back ends share one contract, so the bookkeeping above them (handles, groups, gains, loop
// counts) is the same code whether a device makes sound or not:
//  - OpenALOutput: a real device or a loopback device, with EFX reverb where present;
//  - SilentOutput: no audio, a clock drives the positions.
// A voice is addressed by the index of the channel slot it serves.
#include "engine/audio/soundlib/Reverb.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace KivSound::detail
{

// Decoded audio: interleaved float samples, mono or stereo.
struct PcmData
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::uint64_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

using WetLevels = std::array<float, kReverbInstances>;

// What a voice is to sound like; gains are linear and may exceed 1.
struct VoiceSettings
{
    float gain = 1.0f;
    bool paused = false;
    WetLevels wet{};
};

struct VoiceProgress
{
    bool finished = false;   // the last pass played out
    std::uint64_t frame = 0; // position within the current pass
};

class Output
{
public:
    virtual ~Output() = default;

    // The data stays alive (owned by the caller) until removeSound.
    virtual bool addSound(int sound, const PcmData& pcm) = 0;
    // No voice plays the sound any more when this is called.
    virtual void removeSound(int sound) = 0;

    // Starts a voice on a sound from its first frame. loopCount counts the passes after the
    // current one (-1: for ever). Fails when no more voices can be made.
    virtual bool startVoice(int voice, int sound, int loopCount, const VoiceSettings& settings) = 0;
    virtual void stopVoice(int voice) = 0;

    virtual void setGain(int voice, float gain) = 0;
    virtual void setPaused(int voice, bool paused) = 0;
    // Wet levels in 0..1, already 0 for instances that are off.
    virtual void setSends(int voice, const WetLevels& wet) = 0;
    // Same meaning as in startVoice, counted from the pass that is playing now.
    virtual void setLoopCount(int voice, int loopCount) = 0;
    // A frame within the current pass, below the sound's length.
    virtual void seek(int voice, std::uint64_t frame) = 0;
    virtual VoiceProgress poll(int voice) = 0;

    virtual void setReverb(int instance, const ReverbProperties& properties) = 0;

    // Loopback back ends only: mixes interleaved stereo float frames.
    virtual bool render(float* stereo, int frames)
    {
        (void)stereo;
        (void)frames;
        return false;
    }
};

} // namespace KivSound::detail
