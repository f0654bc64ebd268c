#pragma once
// The OpenAL Soft back end: one device and context, sources made on demand and reused, one
// buffer per sound (plus amplified copies for gains beyond OpenAL's limit), and one EFX
// auxiliary effect slot per reverb instance.
#include "engine/audio/soundlib/Output.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace KivSound::detail
{

class OpenALOutput final : public Output
{
public:
    // The default output device; null (and the reason) when it cannot be opened.
    static std::unique_ptr<OpenALOutput> openDevice(int maxVoices, std::string* why);
    // A loopback device mixing stereo float at sampleRate when render is called.
    static std::unique_ptr<OpenALOutput> openLoopback(int maxVoices, int sampleRate, std::string* why);

    ~OpenALOutput() override;
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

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
    bool render(float* stereo, int frames) override;

private:
    struct Efx;

    struct SoundBuffers
    {
        const PcmData* pcm = nullptr;
        std::map<int, ALuint> byBoost; // amplification factor (a power of two) -> buffer
    };

    // A voice plays its sound's buffer queued once per pass still to come (up to a limit, topped
    // up as passes finish); an endless voice loops its queue.
    struct Voice
    {
        ALuint source = 0;
        int sound = -1;
        std::uint64_t length = 0;
        int loopCount = 0;  // passes after the current one; -1 for ever
        int passesLeft = 0; // finite voices: passes still to play, the current one included
        int queued = 0;     // buffers in the source's queue
        int boost = 1;
        bool paused = false;
        bool started = false;           // played since the queue was last rebuilt
        std::uint64_t pendingFrame = 0; // where playback begins once started
    };

    OpenALOutput(ALCdevice* device, bool loopback, int maxVoices);
    bool createContext(int sampleRate, std::string* why);
    void initReverb();
    void makeCurrent() const;

    bool acquireSource(ALuint* source);
    ALuint bufferFor(int sound, int boost);
    static int boostFor(float gain, float limit);
    // Sets the source's gain, moving to an amplified buffer when the gain is beyond the limit.
    void applyGain(Voice& v, float gain);
    // Empties and refills the queue, then continues at frame (playing unless paused).
    void rebuild(Voice& v, std::uint64_t frame);
    void topUp(Voice& v);
    int unqueueProcessed(Voice& v);
    void beginPlayback(Voice& v);
    std::uint64_t currentFrame(const Voice& v) const;
    bool deviceConnected() const;

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    bool directChannels_ = false;
    int maxSources_ = 0;
    float gainLimit_ = 1.0f;
    bool floatBuffers_ = false;
    std::unique_ptr<Efx> efx_;

    std::vector<Voice> voices_;
    std::vector<ALuint> freeSources_;
    std::vector<ALuint> allSources_;
    std::unordered_map<int, SoundBuffers> sounds_;
};

} // namespace KivSound::detail
