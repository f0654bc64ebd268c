/*
 * Plays voices without audio by computing their positions from a clock. Each voice stores an
 * anchor, a frame and the time it was reached, and polling derives the position from it. Calls
 * that change pause, loop count or position first move the anchor to the present, so time already
 * played is counted under the old state.
 */
#include "engine/audio/soundlib/SilentOutput.hpp"

#include <cmath>

namespace KivSound::detail
{

SilentOutput::SilentOutput(int maxVoices, std::function<double()> clock)
    : clock_(std::move(clock)), voices_(static_cast<std::size_t>(maxVoices))
{
}

bool SilentOutput::addSound(int sound, const PcmData& pcm)
{
    sounds_[sound] = SoundInfo{pcm.frames(), pcm.rate};
    return true;
}

void SilentOutput::removeSound(int sound)
{
    sounds_.erase(sound);
}

bool SilentOutput::startVoice(int voice, int sound, int loopCount, const VoiceSettings& settings)
{
    // The sound must have been added, since at() throws for an unknown id.
    const SoundInfo& info = sounds_.at(sound);
    voices_[voice] = Voice{info.length, info.rate, loopCount, 0, clock_(), settings.paused};
    return true;
}

void SilentOutput::stopVoice(int voice)
{
    voices_[voice] = Voice{};
}

void SilentOutput::setGain(int, float) {}

void SilentOutput::setSends(int, const WetLevels&) {}

void SilentOutput::setReverb(int, const ReverbProperties&) {}

// Counts frames from the start of the anchored pass, so the result may exceed one length: at rate
// 1000, 0.25 s after anchor frame 50 gives 300.
std::uint64_t SilentOutput::playedAt(const Voice& v, double now)
{
    const double elapsed = v.paused ? 0.0 : now - v.anchorTime;
    const double frames = std::floor(elapsed * v.rate);
    return v.anchorFrame + (frames > 0.0 ? static_cast<std::uint64_t>(frames) : 0);
}

// Folds finished passes into the loop count. With length 100, loopCount 2 and 250 frames played,
// it leaves loopCount 0 and frame 50. The length must not be zero.
void SilentOutput::reanchor(Voice& v)
{
    const double now = clock_();
    const std::uint64_t played = playedAt(v, now);
    const std::uint64_t passesDone = played / v.length;
    v.anchorTime = now;
    if (v.loopCount >= 0 && passesDone > static_cast<std::uint64_t>(v.loopCount))
    {
        // Played out: stay at the end.
        v.loopCount = 0;
        // A full length with no loops left keeps poll reporting finished.
        v.anchorFrame = v.length;
        return;
    }
    if (v.loopCount >= 0) v.loopCount -= static_cast<int>(passesDone);
    v.anchorFrame = played % v.length;
}

void SilentOutput::setPaused(int voice, bool paused)
{
    Voice& v = voices_[voice];
    // Must precede the flag change, because playedAt reads the flag.
    reanchor(v);
    v.paused = paused;
}

void SilentOutput::setLoopCount(int voice, int loopCount)
{
    Voice& v = voices_[voice];
    reanchor(v);
    v.loopCount = loopCount;
}

void SilentOutput::seek(int voice, std::uint64_t frame)
{
    Voice& v = voices_[voice];
    reanchor(v);
    v.anchorFrame = frame;
}

VoiceProgress SilentOutput::poll(int voice)
{
    const Voice& v = voices_[voice];
    const std::uint64_t played = playedAt(v, clock_());
    if (v.loopCount >= 0 && played >= v.length * static_cast<std::uint64_t>(v.loopCount + 1))
        return VoiceProgress{true, 0};
    return VoiceProgress{false, played % v.length};
}

} // namespace KivSound::detail
