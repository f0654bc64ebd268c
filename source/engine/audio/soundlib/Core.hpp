#pragma once
// The state of one running system, shared by the System object and every handle it gave out:
// the slots of sounds and channels, the group tree, the reverb instances and the output. All
// bookkeeping lives here, above the output, so it is the same on every output.
#include "engine/audio/soundlib/Channel.hpp"
#include "engine/audio/soundlib/Output.hpp"
#include "engine/audio/soundlib/Sound.hpp"
#include "engine/audio/soundlib/System.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KivSound::detail
{

class Core : public std::enable_shared_from_this<Core>
{
public:
    Core() = default;
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Stands behind empty handles: never opened, so every operation fails.
    static Core& none();

    Result open(int maxChannels, InitFlags flags, const InitOptions* options);
    void close();

    Result update();
    Result masterGroup(ChannelGroup* group);
    Result createGroup(const char* name, ChannelGroup* group);
    Result setReverb(int instance, const ReverbProperties* properties);
    Result createSound(const char* path, Mode mode, Sound* sound);
    Result playSound(const Sound& sound, const ChannelGroup* group, bool paused, Channel* channel);
    Result render(float* stereo, int frames);

    // ChannelControl, on a channel or a group.
    Result isPlaying(const Ref& ref, bool* playing);
    Result getVolume(const Ref& ref, float* volume);
    Result setVolume(const Ref& ref, float volume);
    Result getPaused(const Ref& ref, bool* paused);
    Result setPaused(const Ref& ref, bool paused);
    Result getMute(const Ref& ref, bool* mute);
    Result setMute(const Ref& ref, bool mute);
    Result stop(const Ref& ref);
    Result setWet(const Ref& ref, int instance, float wet);
    Result getWet(const Ref& ref, int instance, float* wet);

    // Channel.
    Result getLoopCount(const Ref& ref, int* loopCount);
    Result setLoopCount(const Ref& ref, int loopCount);
    Result getPosition(const Ref& ref, unsigned int* positionMs);
    Result setPosition(const Ref& ref, unsigned int positionMs);

    // ChannelGroup.
    Result addGroup(const Ref& parent, const Ref& child);

    // Sound.
    Result setSoundLoopCount(const Ref& ref, int loopCount);
    Result releaseSound(const Ref& ref);

private:
    struct SoundSlot
    {
        std::uint32_t generation = 1;
        std::unique_ptr<PcmData> pcm; // null while the slot is free
        int loopCount = 0;
    };

    struct ChannelSlot
    {
        std::uint32_t generation = 1;
        bool live = false;
        int sound = -1;
        int group = 0;
        float volume = 1.0f;
        bool paused = false;
        bool muted = false;
        int loopCount = 0;
        WetLevels wet{};
        std::uint64_t serial = 0; // start order, for choosing a channel to end when all are busy
        VoiceSettings applied;    // what the output was last told
        std::uint64_t frame = 0;  // position at the last poll
    };

    struct GroupSlot
    {
        std::string name;
        int parent = -1;
        float volume = 1.0f;
        bool paused = false;
        bool muted = false;
        WetLevels wet{};
    };

    template <class H> H makeHandle(Kind kind, int index, std::uint32_t generation);
    bool owns(const Handle& handle) const;
    // Runs the group or the channel branch for the object a ChannelControl handle names.
    template <class OnGroup, class OnChannel>
    Result dispatch(const Ref& ref, OnGroup onGroup, OnChannel onChannel);
    template <class T> Result getField(const Ref& ref, T GroupSlot::*group, T ChannelSlot::*channel, T* out);
    template <class T> Result setField(const Ref& ref, T GroupSlot::*group, T ChannelSlot::*channel, T value);
    void log(const std::string& line) const;

    // The channel a handle names, polled: null when it never existed, or has ended (it is
    // reclaimed then).
    ChannelSlot* liveChannel(const Ref& ref);
    GroupSlot* liveGroup(const Ref& ref);
    SoundSlot* liveSound(const Ref& ref);
    bool pollChannel(int index);
    void endChannel(int index);
    int oldestChannel(int except) const; // -1 when no other channel is live
    int takeFreeChannel();

    bool groupContains(int group, int descendant) const;
    VoiceSettings effectiveSettings(const ChannelSlot& channel) const;
    void applySettings(int index);
    void applyToChannelsIn(int group, const std::function<void(int)>& action);
    void refreshGroup(int group);

    bool open_ = false;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<Output> output_;
    std::vector<SoundSlot> sounds_;
    std::vector<ChannelSlot> channels_;
    std::vector<int> freeChannels_;
    std::vector<GroupSlot> groups_;
    std::array<bool, kReverbInstances> reverbOn_{};
    std::uint64_t nextSerial_ = 1;
};

} // namespace KivSound::detail
