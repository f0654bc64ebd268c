/*
 * Turns the state held in Sound records into library channels and keeps the two in step.
 * PlayEmitter starts a channel and files it under the sound's address; Update then visits the
 * registered emitters and writes what changed in their records to those channels. Emitters and
 * listeners meet through two maps keyed by space, whichever of them arrives first. Update does
 * nothing until Initialize has succeeded, and the destructor takes the music objects down before
 * it closes the library.
 */
#include "engine/audio/SoundSystem.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/Listener.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Kiv
{
namespace
{

// BuildMusicEmitters makes one emitter per row, so a row's place in the table is the index
// GetMusicEmitter takes.
struct MusicEntry
{
    const char* name;
    const char* fileName;
    float volume;
    // Counts the passes after the first: 1 plays a piece twice, 0 plays it once.
    int loopCount;
    bool pausedAfterStart;
};

// The background music that lives for the whole run, by index. The piano pieces are mastered
// quiet and played at a gain of 50.
constexpr MusicEntry kMusic[SoundSystem::kMusicEmitterCount] = {
    {"TolmMusic", "Resources/Audio/TOLM-COMBAT.wav", 1.0f, 1, false},
    {"TolmMusic", "Resources/Audio/catacombsbg.wav", 0.2f, 1, true},
    {"Piano", "Resources/Audio/Awintro.wav", 50.0f, 1, true},
    {"Piano", "Resources/Audio/Awointro.wav", 50.0f, 1, true},
    {"Piano", "Resources/Audio/Finalwintro.wav", 50.0f, 0, true},
};

// The position is the instance number that Sound::reverb selects, so reverb 0 sends to the OFF
// preset. Each instance needs an entry here, or Initialize would hand a null pointer to
// setReverbProperties.
const KivSound::ReverbProperties* const kReverbs[KivSound::kReverbInstances] = {
    &KivSound::ReverbPresets::OFF, &KivSound::ReverbPresets::GENERIC, &KivSound::ReverbPresets::FOREST,
    &KivSound::ReverbPresets::STONECORRIDOR, &KivSound::ReverbPresets::CAVE};

float VolumeOf(const KivSound::ChannelGroup& group)
{
    float volume = 0.0f;
    group.getVolume(&volume);
    return volume;
}

bool MuteOf(const KivSound::ChannelGroup& group)
{
    bool muted = false;
    group.getMute(&muted);
    return muted;
}

// Goes by the result code and ignores the flag: the handle of a finished channel answers with an
// error.
bool HasEnded(const KivSound::Channel& channel)
{
    bool playing = false;
    return channel.isPlaying(&playing) != KivSound::OK;
}

// Removes at most one entry and keeps the order of the rest; a value that is not in the list
// changes nothing.
template <class T> void EraseFirst(std::vector<T>& list, const T& value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start and end

SoundSystem::~SoundSystem()
{
    // The music emitters release their sounds while the library is open; emitters of a scene that
    // outlive the system find it gone and leave it alone.
    DeleteMusicSpace();
    // These containers hold plain pointers and handles, so clearing them destroys no emitter or
    // listener.
    mRegistered.clear();
    mSpaceEmitters.clear();
    mSpaceListeners.clear();
    mChannels.clear();
    mSyncFired.clear();
    mSystem.close();
}

// Only Automatic looks at the headless flag; an explicit Default asks for the output device even
// in a headless run.
KivSound::InitFlags SoundSystem::DeviceFlags() const
{
    switch (sOptions.device)
    {
    case SoundOptions::Device::Automatic:
        // Headless runs (tests, tools) never need a sound card.
        return KivEngine::Options().headless ? KivSound::INIT_SILENT : KivSound::INIT_NORMAL;
    case SoundOptions::Device::Default:
        return KivSound::INIT_NORMAL;
    case SoundOptions::Device::Silent:
        return KivSound::INIT_SILENT;
    case SoundOptions::Device::Loopback:
        return KivSound::INIT_LOOPBACK;
    }
    // Reached only when the option holds a value outside the enumerators.
    return KivSound::INIT_NORMAL;
}

bool SoundSystem::Initialize()
{
    // A repeated call must not build a second set of groups and music emitters.
    if (mbInitialized) return true;
    KivSound::InitOptions init;
    init.sampleRate = sOptions.loopbackRate;
    init.clock = sOptions.clock;
    init.log = sOptions.log;
    // The default device falls back to the silent one inside the library, so a machine without a
    // sound card still starts.
    KivSound::Result result = mSystem.init(kChannels, DeviceFlags(), &init);
    // Each step runs only if the one before it succeeded, so the code printed below belongs to the
    // first failure.
    if (result == KivSound::OK) result = mSystem.getMasterChannelGroup(&mMasterGroup);
    if (result == KivSound::OK) result = mSystem.createChannelGroup("sfx", &mEffectsGroup);
    if (result == KivSound::OK) result = mSystem.createChannelGroup("music", &mMusicGroup);
    if (result != KivSound::OK)
    {
        std::printf("FMOD error! (%d) %s\n", static_cast<int>(result), KivSound::ErrorString(result));
        mSystem.close();
        return false;
    }
    mMasterGroup.addGroup(mMusicGroup);
    mMasterGroup.addGroup(mEffectsGroup);
    for (int instance = 0; instance < KivSound::kReverbInstances; ++instance)
        mSystem.setReverbProperties(instance, kReverbs[instance]);
    // Set before the music emitters are built, so they are initialised against a system that
    // already reports itself ready.
    mbInitialized = true;
    BuildMusicEmitters();
    return true;
}

// Each sound is filled in before its emitter's Initialize because LoadSound reads the file name
// and the loop count. The paused flag is the exception and follows afterwards.
void SoundSystem::BuildMusicEmitters()
{
    mMusicSpace = new GameObject("MusicSpace");
    mMusicSpace->AddComponent(new TransformComp())->Initialize();
    mMusicListener = mMusicSpace->AddComponent(new Listener());
    mMusicListener->Initialize();
    for (const MusicEntry& entry : kMusic)
    {
        auto* emitter = mMusicSpace->AddComponent(new Emitter());
        emitter->mMaxDistance.value = Emitter::kDefaultMaxDistance;
        emitter->mbMusic.value = true;
        Sound& sound = emitter->AddSound();
        sound.SetName(entry.name);
        sound.fileName = entry.fileName;
        sound.reverb = 0;
        sound.wet = 1.0f;
        sound.sfx = false;
        sound.loopCount = entry.loopCount;
        sound.volume = entry.volume;
        // Starts its channel paused; the first Update applies the flag set here.
        emitter->Initialize();
        sound.paused = entry.pausedAfterStart;
        mMusicEmitters.push_back(emitter);
    }
}

void SoundSystem::DeleteMusicSpace()
{
    if (!mMusicSpace) return;
    // The members are reset before the components go, so code that asks for the music during the
    // teardown gets null or an empty list.
    GameObject* space = mMusicSpace;
    mMusicSpace = nullptr;
    mMusicEmitters.clear();
    mMusicListener = nullptr;
    space->ClearComponents(); // each emitter stops its channels and releases its sounds
    DeleteOrDefer(space);
}

// ---------------------------------------------------------------------------------------------
// Frame update

void SoundSystem::Update()
{
    if (!mbInitialized) return;
    // Ends the channels that finished, so their handles report it below.
    mSystem.update();
    // Indexed, with the size read again on each pass, because a registration made during
    // emitter->Update can reallocate the vector and would invalidate iterators.
    for (std::size_t i = 0; i < mRegistered.size(); ++i)
    {
        Emitter* emitter = mRegistered[i];
        if (emitter->IsBeingDestroyed()) continue;
        emitter->Update();
        for (const auto& sound : emitter->Sounds())
            ApplyToChannels(*emitter, *sound);
    }
}

// Volume, pause and loop count are read back and written only where they differ from the record;
// the reverb sends are written each time.
bool SoundSystem::ApplyToChannels(const Emitter& emitter, const Sound& sound)
{
    auto record = mChannels.find(&sound);
    if (record == mChannels.end()) return false;
    std::vector<KivSound::Channel>& channels = record->second;
    std::erase_if(channels, HasEnded);
    if (channels.empty())
    {
        // Erasing the entry also ends the life of the channels reference, so the function has to
        // return here.
        mChannels.erase(record);
        return false;
    }
    // A group volume of 0.5 and an emitter volume of 0.2 give 0.1; a muted group gives 0.
    const float target = GroupVolume(sound) * emitter.VolumeOf(sound);
    for (KivSound::Channel& channel : channels)
    {
        float volume = 0.0f;
        channel.getVolume(&volume);
        if (volume != target) channel.setVolume(target);
        bool paused = false;
        channel.getPaused(&paused);
        if (paused != sound.paused) channel.setPaused(sound.paused);
        int loopCount = 0;
        channel.getLoopCount(&loopCount);
        if (loopCount != sound.loopCount) channel.setLoopCount(sound.loopCount);
        ApplyReverb(channel, sound);
    }
    return true;
}

void SoundSystem::ApplyReverb(KivSound::Channel& channel, const Sound& sound)
{
    // A number outside the instances leaves the sends as they are.
    if (sound.reverb < 0 || sound.reverb >= KivSound::kReverbInstances) return;
    // Reverb 2 with a wet level of 0.7 sets the sends to 0, 0, 0.7, 0, 0, so a sound that changes
    // instance also leaves its former one.
    for (int instance = 0; instance < KivSound::kReverbInstances; ++instance)
        channel.setReverbProperties(instance, instance == sound.reverb ? sound.wet : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Sounds and channels

KivSound::Result SoundSystem::LoadSound(Sound& sound)
{
    // Comes before the file name check, so reloading a sound whose name was cleared leaves it
    // empty instead of keeping the old audio.
    sound.Release();
    if (sound.fileName.empty())
        return KivSound::ERR_FILE_NOTFOUND; // a sound without a file stays silent, unreported
    // A sound without an owner is judged by its loop count alone. With a non-positional owner and
    // a count of 0 it is opened in loop mode, yet the count set below lets it play just once.
    const bool loops = (sound.owner && sound.owner->IsNonPositional()) || sound.loopCount != 0;
    const KivSound::Result result =
        mSystem.createSound(sound.fileName.c_str(),
                            loops ? KivSound::MODE_LOOP_NORMAL : KivSound::MODE_CREATESTREAM, &sound.sound);
    if (result == KivSound::OK) sound.sound.setLoopCount(sound.loopCount);
    return result;
}

void SoundSystem::PlayEmitter(Emitter* emitter)
{
    if (!emitter || !emitter->mCurrent) return;
    Sound& sound = *emitter->mCurrent;
    // The channel starts at the volume this frame's update would give it.
    emitter->Update();
    KivSound::Channel channel;
    // Started paused, so nothing is heard before volume and reverb are set. No group is named: the
    // music or effects volume is already part of the channel's own volume through GroupVolume.
    if (mSystem.playSound(sound.sound, nullptr, true, &channel) != KivSound::OK) return;
    channel.setVolume(GroupVolume(sound) * emitter->VolumeOf(sound));
    ApplyReverb(channel, sound);
    channel.setPaused(sound.paused);
    // Ended channels are dropped here too, and the new one goes to the back, where GetChannel
    // looks for it.
    std::vector<KivSound::Channel>& channels = mChannels[&sound];
    std::erase_if(channels, HasEnded);
    channels.push_back(channel);
    // A restart begins a new run, so a sync point that fired during the last one may fire again.
    mSyncFired.erase(&sound);
}

bool SoundSystem::StopEmitter(Emitter* emitter)
{
    if (!emitter || !emitter->mbInitialized) return false;
    for (const auto& sound : emitter->Sounds())
        ForgetChannels(sound.get());
    // Read before the flag is cleared below, because it is the return value.
    const bool wasRegistered = emitter->mbRegistered;
    EraseFirst(mRegistered, emitter);
    // Uses the space stored by Register, not the present root, since the emitter may have moved to
    // another object in the meantime.
    auto space = mSpaceEmitters.find(emitter->mSpace);
    if (space != mSpaceEmitters.end())
    {
        EraseFirst(space->second, emitter);
        // An empty list would leave a key for a space that may be deleted, and a later object
        // could get the same address.
        if (space->second.empty()) mSpaceEmitters.erase(space);
    }
    if (emitter->mListener) emitter->mListener->Drop(emitter);
    emitter->mSpace = nullptr;
    emitter->mbRegistered = false;
    return wasRegistered;
}

// With a window of 13 ms and a point at 1000, position 990 fires and stores 1000, and 1005 returns
// false. At 1014 the distance is 14, so the entry goes and the point can fire on the next
// crossing.
bool SoundSystem::SyncStart(Sound* first, Sound* second, int positionMs)
{
    if (!first) return false;
    const KivSound::Channel lead = GetChannel(first);
    bool paused = true;
    // Leaves before the stored point is touched, so pausing inside the window does not make it
    // fire twice.
    if (lead.getPaused(&paused) != KivSound::OK || paused) return false;
    unsigned int at = 0;
    // The position is unsigned, so distance widens it before subtracting: position 5 and point 10
    // give 5 instead of wrapping round.
    lead.getPosition(&at);
    const auto distance = [at](int point) { return std::llabs(static_cast<long long>(at) - point); };
    // A crossing ends once the position has left the window of the point it fired at.
    auto fired = mSyncFired.find(first);
    if (fired != mSyncFired.end() && distance(fired->second) > kSyncWindowMs)
    {
        mSyncFired.erase(fired);
        fired = mSyncFired.end();
    }
    // A different point in the same window still fires: after 1000, a request for 1010 succeeds at
    // position 1005.
    if (distance(positionMs) > kSyncWindowMs || (fired != mSyncFired.end() && fired->second == positionMs))
        return false;
    mSyncFired[first] = positionMs;
    if (second)
    {
        KivSound::Channel follow = GetChannel(second);
        follow.setPosition(0);
        // Only the record changes here; ApplyToChannels resumes the channel at the next Update.
        second->paused = false;
        // The rewind lets second's own points fire again. A sound that leads itself keeps its
        // entry, or a point at 5 ms would fire on each call, as position 0 lies within its window.
        if (second != first) mSyncFired.erase(second);
    }
    return true;
}

KivSound::Channel SoundSystem::GetChannel(const Sound* sound) const
{
    auto record = mChannels.find(sound);
    return record == mChannels.end() || record->second.empty() ? KivSound::Channel() : record->second.back();
}

// Returns a copy, so the caller can stop or forget channels while walking the result.
std::vector<KivSound::Channel> SoundSystem::GetChannels(const Sound* sound) const
{
    auto record = mChannels.find(sound);
    return record == mChannels.end() ? std::vector<KivSound::Channel>() : record->second;
}

// The pointer serves as a key only. This has to run before a record's memory is reused, or a new
// sound at that address would inherit the old channels.
void SoundSystem::ForgetChannels(const Sound* sound)
{
    auto record = mChannels.find(sound);
    if (record != mChannels.end())
    {
        for (KivSound::Channel& channel : record->second)
            channel.stop();
        mChannels.erase(record);
    }
    // Outside the branch because ApplyToChannels drops a sound's channel entry without touching
    // its fired point.
    mSyncFired.erase(sound);
}

// ---------------------------------------------------------------------------------------------
// Volumes

float SoundSystem::GroupVolume(const Sound& sound) const
{
    // Muting yields 0 and leaves the stored volume alone, so unmuting brings the old level back.
    if (sound.sfx) return IsEffectsMuted() ? 0.0f : GetEffectsVolume();
    return IsMusicMuted() ? 0.0f : GetMusicVolume();
}

float SoundSystem::GetMasterVolume() const
{
    return VolumeOf(mMasterGroup);
}
void SoundSystem::SetMasterVolume(float volume)
{
    mMasterGroup.setVolume(volume);
}
float SoundSystem::GetMusicVolume() const
{
    return VolumeOf(mMusicGroup);
}
void SoundSystem::SetMusicVolume(float volume)
{
    mMusicGroup.setVolume(volume);
}
bool SoundSystem::IsMusicMuted() const
{
    return MuteOf(mMusicGroup);
}
void SoundSystem::SetMusicMuted(bool muted)
{
    mMusicGroup.setMute(muted);
}
float SoundSystem::GetEffectsVolume() const
{
    return VolumeOf(mEffectsGroup);
}
void SoundSystem::SetEffectsVolume(float volume)
{
    mEffectsGroup.setVolume(volume);
}
bool SoundSystem::IsEffectsMuted() const
{
    return MuteOf(mEffectsGroup);
}
void SoundSystem::SetEffectsMuted(bool muted)
{
    mEffectsGroup.setMute(muted);
}

bool SoundSystem::IsMasterMuted() const
{
    return mbFocusMuted ? mbRememberedMasterMute : MuteOf(mMasterGroup);
}

void SoundSystem::SetMasterMuted(bool muted)
{
    if (mbFocusMuted)
        mbRememberedMasterMute = muted; // heard once the window has focus again
    else
        mMasterGroup.setMute(muted);
}

// If the player mutes while the focus is away, only the remembered flag turns true, and the group
// then stays muted when the focus returns.
void SoundSystem::SetFocusMuted(bool focusLost)
{
    // A second loss in a row would otherwise remember the forced mute as the player's own, and
    // regaining the focus would not lift it.
    if (focusLost == mbFocusMuted) return;
    if (focusLost)
    {
        mbRememberedMasterMute = MuteOf(mMasterGroup);
        mMasterGroup.setMute(true);
    }
    else
        mMasterGroup.setMute(mbRememberedMasterMute);
    mbFocusMuted = focusLost;
}

// ---------------------------------------------------------------------------------------------
// Music and registrations

Emitter* SoundSystem::GetMusicEmitter(std::size_t index) const
{
    return index < mMusicEmitters.size() ? mMusicEmitters[index] : nullptr;
}

Sound* SoundSystem::GetMusicSound(std::size_t index) const
{
    Emitter* emitter = GetMusicEmitter(index);
    return emitter ? emitter->Sounds().At(0) : nullptr;
}

// Returns a copy, so emitters may be stopped while the caller walks it.
std::vector<Emitter*> SoundSystem::GetSpaceEmitters(GameObject* space) const
{
    auto found = mSpaceEmitters.find(space);
    return found == mSpaceEmitters.end() ? std::vector<Emitter*>() : found->second;
}

Listener* SoundSystem::GetSpaceListener(GameObject* space) const
{
    auto found = mSpaceListeners.find(space);
    return found == mSpaceListeners.end() ? nullptr : found->second;
}

void SoundSystem::Register(Emitter* emitter)
{
    // Keeps an emitter in each list once, which StopEmitter relies on, as it erases a single
    // entry.
    if (emitter->mbRegistered) return;
    // An emitter without an owner is filed under the null space.
    GameObject* space = emitter->GetOwner() ? emitter->GetOwner()->GetRoot() : nullptr;
    mRegistered.push_back(emitter);
    mSpaceEmitters[space].push_back(emitter);
    emitter->mSpace = space;
    emitter->mbRegistered = true;
    // An emitter that registers before its space has a listener is handed over later by
    // SetSpaceListener.
    if (Listener* listener = GetSpaceListener(space)) listener->Take(emitter);
}

// Changes only who hears the emitter; it stays filed under its own space.
void SoundSystem::HearThroughMusicListener(Emitter* emitter)
{
    if (emitter && mMusicListener) mMusicListener->Take(emitter);
}

void SoundSystem::SetSpaceListener(GameObject* space, Listener* listener)
{
    if (listener->mSpace != space)
    {
        auto old = mSpaceListeners.find(listener->mSpace);
        // The old entry goes only if it still names this listener, since another one may have
        // taken that space over.
        if (old != mSpaceListeners.end() && old->second == listener) mSpaceListeners.erase(old);
    }
    mSpaceListeners[space] = listener;
    listener->mSpace = space;
    auto emitters = mSpaceEmitters.find(space);
    if (emitters != mSpaceEmitters.end())
        for (Emitter* emitter : emitters->second)
            listener->Take(emitter);
}

// Searches by listener, so one that was replaced in its space finds nothing and its successor
// stays. SetSpaceListener keeps a listener under one space at most, so the first match is enough.
void SoundSystem::ForgetListener(Listener* listener)
{
    for (auto it = mSpaceListeners.begin(); it != mSpaceListeners.end(); ++it)
    {
        if (it->second == listener)
        {
            mSpaceListeners.erase(it);
            return;
        }
    }
}

} // namespace Kiv
