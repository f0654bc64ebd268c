#pragma once
// Channels (one playing instance of a sound) and channel groups (a volume, mute and pause that
// apply to every channel below them). Both are small value handles: copy them freely.
#include "engine/audio/soundlib/Handle.hpp"
#include "engine/audio/soundlib/Result.hpp"

namespace KivSound
{

// Operations shared by channels and groups. On a group, volume, mute and pause are the group's
// own and act on every channel in it or in a group below it; stop stops all those channels;
// isPlaying tells whether any of them still plays; reverb levels are given to every such channel.
class ChannelControl : public Handle
{
public:
    ChannelControl() = default;

    // A paused channel is still playing. A channel that ended (its last pass finished, or it was
    // stopped) returns ERR_INVALID_HANDLE and reports false.
    Result isPlaying(bool* playing) const;

    // Linear gain; values above 1 amplify (2 is twice as loud as 1). Negative values are kept
    // as given but heard as silence; NaN and infinity are refused.
    Result getVolume(float* volume) const;
    Result setVolume(float volume);

    Result getPaused(bool* paused) const;
    Result setPaused(bool paused);

    Result getMute(bool* mute) const;
    Result setMute(bool mute);

    // Ends the channel at once; its handle becomes invalid.
    Result stop();

    // Wet level (0 to 1) this channel sends to reverb instance 0 to 4.
    Result setReverbProperties(int instance, float wet);
    Result getReverbProperties(int instance, float* wet) const;
};

class Channel : public ChannelControl
{
public:
    Channel() = default;

    // Loop count from the current pass on: the pass that is playing ends, then loopCount more
    // passes follow (0 stops after this pass, -1 loops for ever). getLoopCount returns the value
    // last set (or taken from the sound when the channel started).
    Result getLoopCount(int* loopCount) const;
    Result setLoopCount(int loopCount);

    // Position in milliseconds within the current pass.
    Result getPosition(unsigned int* positionMs) const;
    Result setPosition(unsigned int positionMs);
};

class ChannelGroup : public ChannelControl
{
public:
    ChannelGroup() = default;

    // Moves child under this group. A group cannot be placed under itself or its own children,
    // and the master group cannot be moved.
    Result addGroup(ChannelGroup child);
};

} // namespace KivSound
