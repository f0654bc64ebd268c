#pragma once
// The sound system: owns the audio output, the sounds, the channels, the channel groups and the
// reverb instances. Everything is called on one thread (the game's main thread).
#include "engine/audio/soundlib/Channel.hpp"
#include "engine/audio/soundlib/Result.hpp"
#include "engine/audio/soundlib/Reverb.hpp"
#include "engine/audio/soundlib/Sound.hpp"

#include <functional>
#include <memory>
#include <string>

namespace KivSound
{

// Flags of System::init.
using InitFlags = unsigned int;
// The default output device; when none can be opened, a silent device (see below).
inline constexpr InitFlags INIT_NORMAL = 0x0;
// An output that mixes only when asked (System::renderLoopback): for tests that measure what
// the library renders.
inline constexpr InitFlags INIT_LOOPBACK = 0x1;
// The silent device: no audio output, but channels, positions (advancing with the clock),
// loop passes and groups behave as on a real device.
inline constexpr InitFlags INIT_SILENT = 0x2;

// Optional settings of System::init; null takes every default.
struct InitOptions
{
    // Mixing rate of the loopback output, in Hz.
    int sampleRate = 48000;
    // Time in seconds for the silent device; a steady clock when empty.
    std::function<double()> clock;
    // Where the library's messages go (a fallback to the silent device, a sound file that
    // cannot be read); one line each, standard error when empty.
    std::function<void(const std::string&)> log;
};

namespace detail
{
class Core;
}

class System
{
public:
    System() = default;
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Opens the output with room for maxChannels channels playing at once (half of the
    // device's sources for mono sounds, half for stereo). Creates the master group.
    Result init(int maxChannels, InitFlags flags, const InitOptions* options);

    // Stops everything and closes the output. Every later call on this system or on any of its
    // handles does nothing and returns an error; init may be called again.
    Result close();

    // Closes the system and deletes it (for systems made by System_Create).
    Result release();

    // Once per frame: ends the channels that finished their last pass, so their handles become
    // invalid and their sources serve new channels.
    Result update();

    Result getMasterChannelGroup(ChannelGroup* group);

    // A new group, placed under the master group until addGroup moves it.
    Result createChannelGroup(const char* name, ChannelGroup* group);

    // Sets reverb instance 0 to 4. On an output without reverb support this succeeds and does
    // nothing.
    Result setReverbProperties(int instance, const ReverbProperties* properties);

    // Decodes a WAV file (any PCM or float format SDL reads). A file that cannot be opened gives
    // ERR_FILE_NOTFOUND, one that cannot be decoded ERR_FORMAT; the sound is left empty then.
    Result createSound(const char* path, Mode mode, Sound* sound);

    // Starts the sound on a new channel in group (the master group when null), paused or not.
    // The channel takes the sound's loop count, volume 1, no reverb. When every channel is busy,
    // the one started longest ago is ended to make room.
    Result playSound(Sound sound, ChannelGroup* group, bool paused, Channel* channel);

    // Loopback output only: mixes frameCount frames of interleaved stereo float samples.
    Result renderLoopback(float* stereoSamples, int frameCount);

private:
    // The running core; a never-opened one while not initialised, which refuses everything.
    detail::Core& core() const;

    std::shared_ptr<detail::Core> core_;
};

// Makes a system (not yet initialised); free it with System::release.
Result System_Create(System** system);

} // namespace KivSound
