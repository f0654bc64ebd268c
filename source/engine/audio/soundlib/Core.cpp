/*
 * Runs the bookkeeping of one sound system: sounds, channels and groups are slots in vectors, and
 * a handle names a slot by kind, index and generation. An operation on a handle first resolves it
 * through liveSound, liveGroup or liveChannel, then changes the slot and passes the effect on to
 * the output. Gain, pause and reverb sends are computed from a channel together with the groups
 * above it, and the output is told just what changed. A finished channel is noticed when it is
 * polled, either by update or by an operation on its handle. Nothing works before open, and close
 * returns to that state.
 */
#include "engine/audio/soundlib/Core.hpp"

#include "engine/audio/soundlib/OpenALOutput.hpp"
#include "engine/audio/soundlib/SilentOutput.hpp"
#include "engine/audio/soundlib/WavDecoder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace KivSound
{

detail::Core& Handle::core() const
{
    return core_ ? *core_ : detail::Core::none();
}

namespace detail
{
namespace
{

// The largest channel count open accepts. Several operations walk all the channel slots, so their
// cost grows with the count chosen.
constexpr int kMaxChannels = 4096;

// Counts seconds from the moment this function is called: the start time is captured by value, so
// each clock made here has its own zero.
std::function<double()> steadyClock()
{
    const auto start = std::chrono::steady_clock::now();
    return [start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

// Guards every use of an instance number as an array index; callers must check it before touching
// wet levels or reverbOn_.
bool validInstance(int instance)
{
    return instance >= 0 && instance < kReverbInstances;
}

} // namespace

// The static object keeps open_ false, so the live lookups return null and operations on an empty
// handle end in an error instead of a null dereference.
Core& Core::none()
{
    static Core never;
    return never;
}

Core::~Core()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

Result Core::open(int maxChannels, InitFlags flags, const InitOptions* options)
{
    // Without options the defaults of InitOptions apply. The log target is stored before anything
    // is opened, so that the messages about a failed output reach it.
    const InitOptions settings = options ? *options : InitOptions{};
    log_ = settings.log;
    if (maxChannels < 1 || maxChannels > kMaxChannels) return ERR_INVALID_PARAM;
    // The two flags ask for different outputs, so together they are refused rather than one
    // winning.
    if ((flags & INIT_LOOPBACK) && (flags & INIT_SILENT)) return ERR_INVALID_PARAM;

    std::string why;
    if (flags & INIT_LOOPBACK)
    {
        if (settings.sampleRate < 8000 || settings.sampleRate > 192000) return ERR_INVALID_PARAM;
        output_ = OpenALOutput::openLoopback(maxChannels, settings.sampleRate, &why);
        // A loopback that fails is an error, while a missing device below falls back to silence: a
        // caller that wants to read mixed samples gets nothing useful from a silent output.
        if (!output_)
        {
            log("KivSound: the loopback output could not be opened: " + why);
            return ERR_OUTPUT_INIT;
        }
    }
    else if (!(flags & INIT_SILENT))
    {
        output_ = OpenALOutput::openDevice(maxChannels, &why);
        if (!output_)
            log("KivSound: no audio output device could be opened (" + why +
                "); sound runs on a silent device");
    }
    // Reached without an output when silence was asked for or when the device failed to open. The
    // silent output needs a clock, the caller's if one was given, because no device moves playback
    // along.
    if (!output_)
        output_ =
            std::make_unique<SilentOutput>(maxChannels, settings.clock ? settings.clock : steadyClock());

    channels_.assign(static_cast<std::size_t>(maxChannels), ChannelSlot{});
    freeChannels_.clear();
    // Pushed from high to low because slots are taken from the back: with 3 channels the list is
    // 2, 1, 0 and slot 0 is handed out first.
    for (int i = maxChannels - 1; i >= 0; --i)
        freeChannels_.push_back(i);
    // Group 0 is the master. Its parent stays -1, which is what ends every walk up the tree.
    groups_.assign(1, GroupSlot{"master"});
    // The output and reverbOn_ must agree from the start: each instance is switched off in both.
    for (int instance = 0; instance < kReverbInstances; ++instance)
        output_->setReverb(instance, ReverbPresets::OFF);
    reverbOn_.fill(false);
    open_ = true;
    return OK;
}

// Does nothing when the system is not open, so an explicit close followed by the destructor works.
// Channels end before their sounds are removed, and both before the output goes, because each step
// still calls the output.
void Core::close()
{
    if (!open_) return;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live) endChannel(static_cast<int>(i));
    for (std::size_t i = 0; i < sounds_.size(); ++i)
    {
        if (!sounds_[i].pcm) continue;
        // The output is told first, since it may still refer to the samples that the next line
        // frees.
        output_->removeSound(static_cast<int>(i));
        sounds_[i].pcm.reset();
        // Sound slots stay in the vector with a raised generation, so a sound handle from before
        // the close does not match a sound loaded into the same slot later.
        ++sounds_[i].generation;
    }
    output_.reset();
    channels_.clear();
    freeChannels_.clear();
    groups_.clear();
    open_ = false;
}

void Core::log(const std::string& line) const
{
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// ---------------------------------------------------------------------------------------------
// Handles and slots

template <class H> H Core::makeHandle(Kind kind, int index, std::uint32_t generation)
{
    H handle;
    Handle& base = handle;
    // shared_from_this needs a Core owned by a shared_ptr. The static one from none is not, but
    // callers return on open_ being false before they get here.
    base.core_ = shared_from_this();
    base.ref_ = Ref{kind, index, generation};
    return handle;
}

// Tells handles of this system from those of another one, whose index and generation could match a
// slot here by chance.
bool Core::owns(const Handle& handle) const
{
    return handle.core_.get() == this;
}

// The pointer is good until the channel ends or channels_ is cleared. Polling as part of the
// lookup means that a caller sees a fresh position and does not act on a channel that has just
// finished.
Core::ChannelSlot* Core::liveChannel(const Ref& ref)
{
    if (!open_ || ref.kind != Kind::Channel || ref.index < 0 ||
        ref.index >= static_cast<int>(channels_.size()))
        return nullptr;
    ChannelSlot& slot = channels_[ref.index];
    // The generation is compared before polling, so a stale handle does not poll the channel that
    // now uses the slot.
    if (!slot.live || slot.generation != ref.generation || !pollChannel(ref.index)) return nullptr;
    return &slot;
}

// The generation is not compared: groups are not removed while the system is open, and every group
// handle is made with generation 1.
Core::GroupSlot* Core::liveGroup(const Ref& ref)
{
    if (!open_ || ref.kind != Kind::Group || ref.index < 0 || ref.index >= static_cast<int>(groups_.size()))
        return nullptr;
    return &groups_[ref.index];
}

Core::SoundSlot* Core::liveSound(const Ref& ref)
{
    if (!open_ || ref.kind != Kind::Sound || ref.index < 0 || ref.index >= static_cast<int>(sounds_.size()))
        return nullptr;
    SoundSlot& slot = sounds_[ref.index];
    // A free slot has no samples, so both the samples and the generation have to be there for a
    // match.
    return slot.pcm && slot.generation == ref.generation ? &slot : nullptr;
}

// Returns false when the channel has finished; its slot is then already back on the free list, and
// the caller must not use it further.
bool Core::pollChannel(int index)
{
    const VoiceProgress progress = output_->poll(index);
    if (progress.finished)
    {
        endChannel(index);
        return false;
    }
    channels_[index].frame = progress.frame;
    return true;
}

// Must be called once per taken slot: a second call would put the index on the free list twice and
// two channels would share it. Raising the generation makes the handles to this channel stale at
// once.
void Core::endChannel(int index)
{
    output_->stopVoice(index);
    ChannelSlot& slot = channels_[index];
    slot.live = false;
    ++slot.generation;
    freeChannels_.push_back(index);
}

// Compares serial numbers, which grow with each start, because a slot index says nothing about
// age: slots are reused in any order.
int Core::oldestChannel(int except) const
{
    int oldest = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live && static_cast<int>(i) != except &&
            (oldest < 0 || channels_[i].serial < channels_[oldest].serial))
            oldest = static_cast<int>(i);
    return oldest;
}

// Returns a slot that is off the free list but not yet live; the caller has to fill it or give it
// back with endChannel.
int Core::takeFreeChannel()
{
    // Channels that have finished but were not polled still hold their slots, so they are
    // collected before a playing one is sacrificed.
    if (freeChannels_.empty()) update();
    if (freeChannels_.empty())
        endChannel(oldestChannel(-1)); // every channel is busy: the one started longest ago makes room
    const int index = freeChannels_.back();
    freeChannels_.pop_back();
    return index;
}

// ---------------------------------------------------------------------------------------------
// Gains, pauses and sends through the group tree

bool Core::groupContains(int group, int descendant) const
{
    // A group counts as containing itself. With group 2 under 1 under the master 0, the walk from
    // 2 visits 2, 1, 0 and stops at -1. It ends only because addGroup refuses cycles.
    for (int g = descendant; g >= 0; g = groups_[g].parent)
        if (g == group) return true;
    return false;
}

// A channel is heard at its volume times every group volume above it, and not at all when it or
// any of those groups is muted; it is paused when it or any of them is paused.
VoiceSettings Core::effectiveSettings(const ChannelSlot& channel) const
{
    VoiceSettings settings;
    // Negative volumes count as 0 at each level, otherwise two negative ones would multiply to an
    // audible gain.
    float gain = channel.muted ? 0.0f : std::max(0.0f, channel.volume);
    bool paused = channel.paused;
    for (int g = channel.group; g >= 0; g = groups_[g].parent)
    {
        const GroupSlot& group = groups_[g];
        // A volume of 0.5 in a group at 0.5 below a master at 0.8 gives 0.2. Once a mute has made
        // the gain 0, the groups further up can only multiply it and it stays 0.
        gain = group.muted ? 0.0f : gain * std::max(0.0f, group.volume);
        paused = paused || group.paused;
    }
    settings.gain = gain;
    settings.paused = paused;
    // An instance that is off gets no send, which leaves the output's limited sends to the others.
    // The channel keeps its own level, so it is heard again once the instance is switched on.
    for (int i = 0; i < kReverbInstances; ++i)
        settings.wet[i] = reverbOn_[i] ? std::clamp(channel.wet[i], 0.0f, 1.0f) : 0.0f;
    return settings;
}

// Call this after any change to a channel, its groups or the reverb instances. It compares with
// what the output was last told and passes on the differences, so calling it without a change
// costs no output call.
void Core::applySettings(int index)
{
    ChannelSlot& channel = channels_[index];
    const VoiceSettings settings = effectiveSettings(channel);
    if (settings.gain != channel.applied.gain) output_->setGain(index, settings.gain);
    if (settings.wet != channel.applied.wet) output_->setSends(index, settings.wet);
    if (settings.paused != channel.applied.paused) output_->setPaused(index, settings.paused);
    channel.applied = settings;
}

// The action may end the channel it is given: ending changes neither the size nor the order of
// channels_, and live is tested again for each slot.
void Core::applyToChannelsIn(int group, const std::function<void(int)>& action)
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live && groupContains(group, channels_[i].group)) action(static_cast<int>(i));
}

void Core::refreshGroup(int group)
{
    applyToChannelsIn(group, [this](int index) { applySettings(index); });
}

// ---------------------------------------------------------------------------------------------
// System operations

Result Core::update()
{
    // Ended channels are reclaimed here even if nobody holds a handle to them.
    if (!open_) return ERR_UNINITIALIZED;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live) pollChannel(static_cast<int>(i));
    return OK;
}

Result Core::masterGroup(ChannelGroup* group)
{
    if (!group) return ERR_INVALID_PARAM;
    *group = ChannelGroup();
    if (!open_) return ERR_UNINITIALIZED;
    *group = makeHandle<ChannelGroup>(Kind::Group, 0, 1);
    return OK;
}

Result Core::createGroup(const char* name, ChannelGroup* group)
{
    if (!group) return ERR_INVALID_PARAM;
    *group = ChannelGroup();
    if (!open_) return ERR_UNINITIALIZED;
    GroupSlot slot;
    // A null name is stored as an empty one, since a std::string cannot be built from null. Names
    // need not be unique: a group is found by its index.
    slot.name = name ? name : "";
    // New groups start directly under the master; addGroup can move them later.
    slot.parent = 0;
    groups_.push_back(slot);
    *group = makeHandle<ChannelGroup>(Kind::Group, static_cast<int>(groups_.size()) - 1, 1);
    return OK;
}

Result Core::setReverb(int instance, const ReverbProperties* properties)
{
    if (!open_) return ERR_UNINITIALIZED;
    if (!validInstance(instance)) return ERR_REVERB_INSTANCE;
    if (!properties) return ERR_INVALID_PARAM;
    output_->setReverb(instance, *properties);
    reverbOn_[instance] = !properties->isOff();
    // Switching an instance on or off changes the effective sends of channels that use it, so they
    // are all worked out again.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live) applySettings(static_cast<int>(i));
    return OK;
}

// The handle is emptied before anything can fail, so after an error the caller does not hold an
// old sound by mistake.
Result Core::createSound(const char* path, Mode mode, Sound* sound)
{
    if (!sound || !path) return ERR_INVALID_PARAM;
    *sound = Sound();
    if (!open_) return ERR_UNINITIALIZED;
    auto pcm = std::make_unique<PcmData>();
    std::string detail;
    const Result decoded = decodeWavFile(path, pcm.get(), &detail);
    if (decoded != OK)
    {
        log(std::string("KivSound: cannot load sound \"") + path + "\": " + detail);
        return decoded;
    }
    // A slot freed by releaseSound is reused before the vector grows.
    auto freeSlot = std::find_if(sounds_.begin(), sounds_.end(), [](const SoundSlot& s) { return !s.pcm; });
    if (freeSlot == sounds_.end()) freeSlot = sounds_.insert(sounds_.end(), SoundSlot{});
    const int index = static_cast<int>(freeSlot - sounds_.begin());
    SoundSlot& slot = *freeSlot;
    // The samples sit behind a unique_ptr, so their address stays the same when sounds_ grows and
    // moves its slots. The output depends on that, as it keeps a pointer to them.
    slot.pcm = std::move(pcm);
    if (!output_->addSound(index, *slot.pcm))
    {
        // Dropping the samples marks the slot as free again. The generation can stay, because no
        // handle to this sound was given out.
        slot.pcm.reset();
        log(std::string("KivSound: no room for sound \"") + path + "\"");
        return ERR_MEMORY;
    }
    // Sounds play once (0) or for ever (-1) by mode; when both loop bits are set, MODE_LOOP_OFF
    // wins. setSoundLoopCount can set other counts afterwards.
    slot.loopCount = (mode & MODE_LOOP_NORMAL) && !(mode & MODE_LOOP_OFF) ? -1 : 0;
    *sound = makeHandle<Sound>(Kind::Sound, index, slot.generation);
    return OK;
}

// Channel may be null when the caller does not need to control the playback, and a null group
// means the master.
Result Core::playSound(const Sound& sound, const ChannelGroup* group, bool paused, Channel* channel)
{
    if (channel) *channel = Channel();
    if (!open_) return ERR_UNINITIALIZED;
    const Ref& soundRef = static_cast<const Handle&>(sound).ref_;
    // Both handles are checked before a slot is taken, so that a call with a bad handle does not
    // end a playing channel.
    const SoundSlot* soundSlot = owns(sound) ? liveSound(soundRef) : nullptr;
    if (!soundSlot) return ERR_INVALID_HANDLE;
    int groupIndex = 0;
    if (group)
    {
        const Ref& groupRef = static_cast<const Handle&>(*group).ref_;
        if (!owns(*group) || !liveGroup(groupRef)) return ERR_INVALID_HANDLE;
        groupIndex = groupRef.index;
    }

    const int index = takeFreeChannel();
    ChannelSlot& slot = channels_[index];
    // The generation has to survive the reset of the slot; starting over at 1 could make an old
    // handle match the new channel.
    const std::uint32_t generation = slot.generation;
    slot = ChannelSlot{};
    slot.generation = generation;
    slot.live = true;
    slot.sound = soundRef.index;
    slot.group = groupIndex;
    slot.paused = paused;
    slot.loopCount = soundSlot->loopCount;
    slot.serial = nextSerial_++;
    // Computed once group, pause and wet levels are in place, and then handed to startVoice as it
    // is. The voice therefore starts with the state that applySettings will compare against.
    slot.applied = effectiveSettings(slot);

    bool started = output_->startVoice(index, slot.sound, slot.loopCount, slot.applied);
    if (!started)
    {
        // The device has fewer sources than channels were asked for: free the oldest one.
        const int oldest = oldestChannel(index);
        if (oldest >= 0)
        {
            endChannel(oldest);
            started = output_->startVoice(index, slot.sound, slot.loopCount, slot.applied);
        }
    }
    if (!started)
    {
        // Gives the slot back through the normal path, which also makes its generation move on.
        endChannel(index);
        return ERR_CHANNEL_ALLOC;
    }
    if (channel) *channel = makeHandle<Channel>(Kind::Channel, index, slot.generation);
    return OK;
}

Result Core::render(float* stereo, int frames)
{
    if (!open_) return ERR_UNINITIALIZED;
    if (!stereo || frames < 0) return ERR_INVALID_PARAM;
    // An output that cannot hand out its mix returns false, which becomes ERR_UNSUPPORTED.
    return output_->render(stereo, frames) ? OK : ERR_UNSUPPORTED;
}

// ---------------------------------------------------------------------------------------------
// Channel and group operations

template <class OnGroup, class OnChannel>
Result Core::dispatch(const Ref& ref, OnGroup onGroup, OnChannel onChannel)
{
    if (ref.kind == Kind::Group)
    {
        GroupSlot* group = liveGroup(ref);
        return group ? onGroup(*group, ref.index) : ERR_INVALID_HANDLE;
    }
    // Anything that is not a group goes this way, including empty and sound references:
    // liveChannel rejects their kind, so they end in ERR_INVALID_HANDLE.
    ChannelSlot* channel = liveChannel(ref);
    return channel ? onChannel(*channel, ref.index) : ERR_INVALID_HANDLE;
}

// The two member pointers name the same property in both slot types. The comma expressions store
// the value and then return OK.
template <class T> Result Core::getField(const Ref& ref, T GroupSlot::*group, T ChannelSlot::*channel, T* out)
{
    if (!out) return ERR_INVALID_PARAM;
    *out = T{};
    return dispatch(
        ref, [&](GroupSlot& g, int) { return *out = g.*group, OK; },
        [&](ChannelSlot& c, int) { return *out = c.*channel, OK; });
}

template <class T>
Result Core::setField(const Ref& ref, T GroupSlot::*group, T ChannelSlot::*channel, T value)
{
    return dispatch(
        ref,
        [&](GroupSlot& g, int index)
        {
            g.*group = value;
            // The group's value acts on all channels below it, so each of them is worked out
            // again; a channel's own value touches just that channel.
            refreshGroup(index);
            return OK;
        },
        [&](ChannelSlot& c, int index)
        {
            c.*channel = value;
            applySettings(index);
            return OK;
        });
}

Result Core::isPlaying(const Ref& ref, bool* playing)
{
    if (!playing) return ERR_INVALID_PARAM;
    *playing = false;
    return dispatch(
        ref,
        [&](GroupSlot&, int index)
        {
            // Finished channels stay marked live until they are polled, so without this the group
            // could report sound that is over.
            update();
            applyToChannelsIn(index, [&](int) { *playing = true; });
            return OK;
        },
        [&](ChannelSlot&, int)
        {
            *playing = true;
            // Getting here is the answer: the lookup has already polled the channel and found it
            // unfinished.
            return OK;
        });
}

Result Core::getVolume(const Ref& ref, float* volume)
{
    return getField(ref, &GroupSlot::volume, &ChannelSlot::volume, volume);
}

Result Core::setVolume(const Ref& ref, float volume)
{
    // NaN or infinity would spread through the product of gains to every channel below.
    if (!std::isfinite(volume)) return ERR_INVALID_PARAM;
    return setField(ref, &GroupSlot::volume, &ChannelSlot::volume, volume);
}

Result Core::getPaused(const Ref& ref, bool* paused)
{
    return getField(ref, &GroupSlot::paused, &ChannelSlot::paused, paused);
}

Result Core::setPaused(const Ref& ref, bool paused)
{
    return setField(ref, &GroupSlot::paused, &ChannelSlot::paused, paused);
}

Result Core::getMute(const Ref& ref, bool* mute)
{
    return getField(ref, &GroupSlot::muted, &ChannelSlot::muted, mute);
}

Result Core::setMute(const Ref& ref, bool mute)
{
    return setField(ref, &GroupSlot::muted, &ChannelSlot::muted, mute);
}

Result Core::stop(const Ref& ref)
{
    return dispatch(
        ref,
        [&](GroupSlot&, int index)
        {
            applyToChannelsIn(index, [this](int channel) { endChannel(channel); });
            return OK;
        },
        [&](ChannelSlot&, int index)
        {
            endChannel(index);
            return OK;
        });
}

// Unlike volume, a group's level is no factor in the product. It is written over the level of each
// channel playing below it, and a channel started later begins with levels of 0.
Result Core::setWet(const Ref& ref, int instance, float wet)
{
    if (!validInstance(instance)) return ERR_REVERB_INSTANCE;
    if (!std::isfinite(wet)) return ERR_INVALID_PARAM;
    return dispatch(
        ref,
        [&](GroupSlot& g, int index)
        {
            // Kept so that getWet on the group can return it; effectiveSettings reads the
            // channel's levels alone.
            g.wet[instance] = wet;
            applyToChannelsIn(index,
                              [&](int channel)
                              {
                                  channels_[channel].wet[instance] = wet;
                                  applySettings(channel);
                              });
            return OK;
        },
        [&](ChannelSlot& c, int index)
        {
            c.wet[instance] = wet;
            applySettings(index);
            return OK;
        });
}

Result Core::getWet(const Ref& ref, int instance, float* wet)
{
    if (!wet) return ERR_INVALID_PARAM;
    *wet = 0.0f;
    if (!validInstance(instance)) return ERR_REVERB_INSTANCE;
    return dispatch(
        ref, [&](GroupSlot& g, int) { return *wet = g.wet[instance], OK; },
        [&](ChannelSlot& c, int) { return *wet = c.wet[instance], OK; });
}

Result Core::getLoopCount(const Ref& ref, int* loopCount)
{
    if (!loopCount) return ERR_INVALID_PARAM;
    *loopCount = 0;
    ChannelSlot* channel = liveChannel(ref);
    if (!channel) return ERR_INVALID_HANDLE;
    *loopCount = channel->loopCount;
    return OK;
}

Result Core::setLoopCount(const Ref& ref, int loopCount)
{
    // -1 is the one negative value with a meaning, looping for ever.
    if (loopCount < -1) return ERR_INVALID_PARAM;
    ChannelSlot* channel = liveChannel(ref);
    if (!channel) return ERR_INVALID_HANDLE;
    channel->loopCount = loopCount;
    output_->setLoopCount(ref.index, loopCount);
    return OK;
}

Result Core::getPosition(const Ref& ref, unsigned int* positionMs)
{
    if (!positionMs) return ERR_INVALID_PARAM;
    *positionMs = 0;
    ChannelSlot* channel = liveChannel(ref);
    if (!channel) return ERR_INVALID_HANDLE;
    // The sound is there as long as the channel is live, because releaseSound ends the channels of
    // a sound first.
    const PcmData& pcm = *sounds_[channel->sound].pcm;
    *positionMs = static_cast<unsigned int>(channel->frame * 1000 / static_cast<std::uint64_t>(pcm.rate));
    return OK;
}

Result Core::setPosition(const Ref& ref, unsigned int positionMs)
{
    ChannelSlot* channel = liveChannel(ref);
    if (!channel) return ERR_INVALID_HANDLE;
    const PcmData& pcm = *sounds_[channel->sound].pcm;
    // Rounded up, so that reading the position back gives the same milliseconds.
    const std::uint64_t frame =
        (std::uint64_t{positionMs} * static_cast<std::uint64_t>(pcm.rate) + 999) / 1000;
    // At 44100 Hz, 1 ms becomes frame 45, which reads back as 1 ms; rounding down to 44 would read
    // back as 0. The end of the sound is not a valid position, so the last frame is the furthest
    // one.
    if (frame >= pcm.frames()) return ERR_INVALID_POSITION;
    output_->seek(ref.index, frame);
    // Stored at once, to match the output before the next poll.
    channel->frame = frame;
    return OK;
}

Result Core::addGroup(const Ref& parent, const Ref& child)
{
    if (!liveGroup(parent) || !liveGroup(child)) return ERR_INVALID_HANDLE;
    // If the new parent is the child itself or lies below it, the move would close a loop and the
    // walks up the tree would not end.
    if (child.index == 0 || groupContains(child.index, parent.index)) return ERR_INVALID_PARAM;
    groups_[child.index].parent = parent.index;
    // The channels that moved along now have other volumes, mutes and pauses above them.
    refreshGroup(child.index);
    return OK;
}

// ---------------------------------------------------------------------------------------------
// Sound operations

Result Core::setSoundLoopCount(const Ref& ref, int loopCount)
{
    if (loopCount < -1) return ERR_INVALID_PARAM;
    SoundSlot* sound = liveSound(ref);
    if (!sound) return ERR_INVALID_HANDLE;
    // Read when a channel starts, so channels already playing keep their own count.
    sound->loopCount = loopCount;
    return OK;
}

Result Core::releaseSound(const Ref& ref)
{
    SoundSlot* sound = liveSound(ref);
    if (!sound) return ERR_INVALID_HANDLE;
    // Voices must let go of the sound before its buffers are deleted and its samples freed, hence
    // channels first, then the output, then the slot.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].live && channels_[i].sound == ref.index) endChannel(static_cast<int>(i));
    output_->removeSound(ref.index);
    sound->pcm.reset();
    ++sound->generation;
    return OK;
}

} // namespace detail
} // namespace KivSound
