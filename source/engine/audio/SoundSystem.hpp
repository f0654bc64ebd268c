#pragma once
// The engine's sound: owns the sound library's system, its master group with the "music" and
// "sfx" groups, the five reverb instances and the five music emitters that live outside every
// scene. It keeps the channels of every playing sound and, once a frame, brings each registered
// emitter's channels in line with its sounds' volume, pause, loop count and reverb send.
#include "engine/audio/soundlib/KivSound.hpp"
#include "engine/core/ISystem.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kiv
{

class Emitter;
class GameObject;
class Listener;
class Sound;

struct SoundOptions
{
    enum class Device
    {
        // The silent device when the engine runs headless, else the default output device.
        Automatic,
        // The default output device; the silent device when none can be opened.
        Default,
        // No audio output; channels, positions, loop passes and groups behave as on a device.
        Silent,
        // Mixed only on request (KivSound::System::renderLoopback), for tests that measure output.
        Loopback,
    };
    Device device = Device::Automatic;
    // Seconds for the silent device (a steady clock when empty); tests drive it by hand.
    std::function<double()> clock;
    // Where the library's messages go (standard error when empty).
    std::function<void(const std::string&)> log;
    int loopbackRate = 48000;
};

class SoundSystem : public TSystem<SoundSystem>
{
    KIV_TYPE(SoundSystem, ISystem, "Kiv::SoundSystem")
public:
    static constexpr int kChannels = 512;
    static constexpr std::size_t kMusicEmitterCount = 5;
    // A sync start fires while the leading channel is at most this far from the requested point.
    static constexpr unsigned kSyncWindowMs = 13;

    // Set before Initialize.
    static void SetOptions(const SoundOptions& options) { sOptions = options; }
    static const SoundOptions& Options() { return sOptions; }

    // Deletes the music emitters and their space while the library is still open, then closes it;
    // handles held elsewhere stay safe (every call on them does nothing).
    ~SoundSystem() override;
    // Opens the output (the silent device when no device opens), makes the groups and the
    // reverbs and starts the music emitters (music 0 playing, 1 to 4 paused). Prints
    // "FMOD error! (%d) %s" and returns false only when the library itself cannot start.
    bool Initialize() override;
    // Once a frame, after the frame is drawn.
    void Update() override;
    bool IsInitialized() const { return mbInitialized; }

    // (Re)creates the sound's library sound from its file name: looping when its emitter is
    // non-positional or its loop count is not 0, else streamed; a missing or broken file leaves it
    // silent. Its earlier channels stop.
    KivSound::Result LoadSound(Sound& sound);
    // Starts the emitter's current sound on a new channel, at the volume the emitter is heard at
    // now (a positional emitter attenuated from its first moment), paused as its sound says.
    // Earlier channels of the same sound go on playing and stay reachable.
    void PlayEmitter(Emitter* emitter);
    // Stops the channels of all the emitter's sounds and unregisters it (registered list, its
    // space, its listener). False when it was never initialised or not registered.
    bool StopEmitter(Emitter* emitter);
    // Starts second in step with first: when first plays unpaused within kSyncWindowMs of
    // positionMs, second's channel goes back to 0 ms and its paused flag is cleared. Fires once
    // per crossing of the point: true only on the first call inside the window.
    bool SyncStart(Sound* first, Sound* second, int positionMs);

    // ---- channels ----
    // The channel last started for the sound (an empty handle when none).
    KivSound::Channel GetChannel(const Sound* sound) const;
    // Every channel started for the sound that has not been found ended yet, oldest first.
    std::vector<KivSound::Channel> GetChannels(const Sound* sound) const;
    // Stops every channel of the sound and forgets them (the sound is being released or reloaded).
    void ForgetChannels(const Sound* sound);

    // ---- volumes ----
    // The volume of the sound's group as the emitters use it: 0 when muted, else the music or
    // effects volume.
    float GroupVolume(const Sound& sound) const;
    float GetMasterVolume() const;
    void SetMasterVolume(float volume);
    // The player's master mute (the remembered one while the focus-loss mute holds).
    bool IsMasterMuted() const;
    void SetMasterMuted(bool muted);
    // The music and effects volumes and mutes live in the "music" and "sfx" groups, so the session
    // settings and the menus read and write the same values.
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    bool IsMusicMuted() const;
    void SetMusicMuted(bool muted);
    float GetEffectsVolume() const;
    void SetEffectsVolume(float volume);
    bool IsEffectsMuted() const;
    void SetEffectsMuted(bool muted);
    // Losing window focus mutes the master group and remembers the player's mute; regaining it
    // restores that mute. Master mute changes made meanwhile go to the remembered state.
    void SetFocusMuted(bool focusLost);
    bool IsFocusMuted() const { return mbFocusMuted; }

    // ---- music ----
    // Music emitter 0 to 4; null past the end or before Initialize.
    Emitter* GetMusicEmitter(std::size_t index) const;
    // The first sound of music emitter index (what level and menu code pauses and unpauses).
    Sound* GetMusicSound(std::size_t index) const;
    const std::vector<Emitter*>& GetMusicEmitters() const { return mMusicEmitters; }
    // "MusicSpace": owns the music emitters and the music listener; never part of a scene. Menu
    // code adds button emitters to it and gives them the music listener.
    GameObject* GetMusicSpace() const { return mMusicSpace; }
    Listener* GetMusicListener() const { return mMusicListener; }
    // Lets an emitter of a space without a listener (a menu button) be heard through the music
    // listener; nothing when there is none.
    void HearThroughMusicListener(Emitter* emitter);

    // ---- registrations ----
    const std::vector<Emitter*>& GetRegisteredEmitters() const { return mRegistered; }
    // The emitters registered under a space (root object); empty when none.
    std::vector<Emitter*> GetSpaceEmitters(GameObject* space) const;
    Listener* GetSpaceListener(GameObject* space) const;

    // ---- the library ----
    KivSound::System& GetLibrary() { return mSystem; }
    KivSound::ChannelGroup GetMasterGroup() const { return mMasterGroup; }
    KivSound::ChannelGroup GetMusicGroup() const { return mMusicGroup; }
    KivSound::ChannelGroup GetEffectsGroup() const { return mEffectsGroup; }

private:
    friend class TSystem<SoundSystem>;
    friend class Emitter;
    friend class Listener;
    SoundSystem() = default;

    KivSound::InitFlags DeviceFlags() const;
    void BuildMusicEmitters();
    void DeleteMusicSpace();

    // Called by the emitters and listeners.
    void Register(Emitter* emitter);
    void SetSpaceListener(GameObject* space, Listener* listener);
    void ForgetListener(Listener* listener);

    // Applies the sound's state to its channels, dropping ended ones; false when none is left.
    bool ApplyToChannels(const Emitter& emitter, const Sound& sound);
    static void ApplyReverb(KivSound::Channel& channel, const Sound& sound);

    static inline SoundOptions sOptions;

    KivSound::System mSystem;
    KivSound::ChannelGroup mMasterGroup;
    KivSound::ChannelGroup mEffectsGroup;
    KivSound::ChannelGroup mMusicGroup;
    std::vector<Emitter*> mMusicEmitters;
    GameObject* mMusicSpace = nullptr;
    Listener* mMusicListener = nullptr;
    std::map<const Sound*, std::vector<KivSound::Channel>> mChannels;
    std::map<GameObject*, std::vector<Emitter*>> mSpaceEmitters;
    std::map<GameObject*, Listener*> mSpaceListeners;
    std::vector<Emitter*> mRegistered;
    // The point each leading sound last fired a sync start at, until its position leaves that
    // point's window.
    std::map<const Sound*, int> mSyncFired;
    bool mbInitialized = false;
    bool mbFocusMuted = false;
    bool mbRememberedMasterMute = false;
};

} // namespace Kiv
