#pragma once
// The silent device: keeps every voice's position from a clock and makes no sound. Used when
// no output device opens, and by tests that need a device without audio.
#include "engine/audio/soundlib/Output.hpp"

#include <functional>
#include <unordered_map>

namespace KivSound::detail
{

class SilentOutput final : public Output
{
public:
    // clock: seconds, never going back.
    SilentOutput(int maxVoices, std::function<double()> clock);

    bool addSound(int sound, const PcmData& pcm) override;
    void removeSound(int sound) override;
    bool startVoice(int voice, int sound, int loopCount, const VoiceSettings& settings) override;
    void stopVoice(int voice) override;
    void setGain(int voice, float gain) override;
    void setPaused(int voice, bool paused) override;
    void setSends(int voice, const WetLevels& wet) override;
    void setLoopCount(int voice, int loopCount) override;
    void seek(int voice, std::uint64_t frame) override;
    VoiceProgress poll(int voice) override;
    void setReverb(int instance, const ReverbProperties& properties) override;

private:
    struct SoundInfo
    {
        std::uint64_t length = 0;
        int rate = 0;
    };

    // Position = anchorFrame + the frames the clock has run since anchorTime (while not
    // paused), counted across passes from the start of the pass that was current at the anchor.
    struct Voice
    {
        std::uint64_t length = 0;
        int rate = 0;
        int loopCount = 0; // passes after the anchored one; -1 for ever
        std::uint64_t anchorFrame = 0;
        double anchorTime = 0.0;
        bool paused = false;
    };

    // Frames played from the start of the anchored pass up to the time now.
    static std::uint64_t playedAt(const Voice& v, double now);
    // Moves the anchor to now, so the current pass becomes the anchored one.
    void reanchor(Voice& v);

    std::function<double()> clock_;
    std::unordered_map<int, SoundInfo> sounds_;
    std::vector<Voice> voices_;
};

} // namespace KivSound::detail
