#pragma once
// A source of sound in a space: a list of sounds, one of them current, and how loud the current
// one is heard. A non-positional emitter ("Music") is heard everywhere at its sound's own volume;
// any other fades linearly with its world distance to the listener of its space and is silent
// beyond its maximum distance. The sound system owns the channels and applies the volumes.
#include "engine/audio/Sound.hpp"
#include "engine/manager/IComp.hpp"

namespace Kiv
{

class GameObject;
class Listener;

class Emitter : public IComp
{
    KIV_TYPE(Emitter, IComp, "Kiv::Emitter")
public:
    static constexpr float kDefaultMaxDistance = 1000.0f;

    Emitter();
    // Stops the channels of all its sounds and leaves the sound system, then frees the sounds.
    ~Emitter() override;

    // Gives an empty list one default sound, loads every sound, makes the first current and
    // registers with the sound system (finding the listener of its space); a non-positional
    // emitter starts playing at once. Initialising again starts over.
    void Initialize() override;
    // Works out the volume of the current sound (called by the sound system every frame).
    void Update() override;
    // Stops every channel of its sounds and leaves the sound system.
    void Shutdown() override;
    bool IsEditable() const override { return true; }
    // The inspector panel: the emitter's switches, adding and removing sounds, and the settings of the
    // sound chosen by "CurrentSound", which becomes the current sound.
    void Edit() override;

    // Makes sound number index current and sets "Music" to nonPositional; an index past the end
    // changes nothing.
    void SelectSound(unsigned index, bool nonPositional);
    Sound* GetCurrentSound() const { return mCurrent; }
    SoundVec& Sounds() { return mSounds.value; }
    const SoundVec& Sounds() const { return mSounds.value; }
    // Appends a sound with the record defaults (not loaded; Initialize or SoundSystem::LoadSound
    // loads it).
    Sound& AddSound() { return mSounds.value.Add(); }

    bool IsNonPositional() const { return mbMusic.value; }
    bool IsInitialized() const { return mbInitialized; }
    Listener* GetListener() const { return mListener; }
    // The volume Update worked out for the current sound: the sound's volume times the
    // attenuation (0 until a listener is known).
    float GetVolume() const { return mVolume; }
    // What a sound of this emitter is heard at: its volume times the attenuation.
    float VolumeOf(const Sound& sound) const { return mAttenuation * sound.volume; }

    // The list calls this when a record leaves it: a current sound that leaves is replaced by the
    // last remaining one.
    void OnSoundRemoved(const Sound* removed);

    Property<bool> mbMusic{"Music", mProps};
    Property<float> mMaxDistance{"maxDistance", mProps};
    Property<SoundVec> mSounds{"data", mProps};

    // Extra factor of a positional emitter's volume.
    float volumeFactor = 1.0f;

private:
    friend class SoundSystem;
    friend class Listener;

    // Stops the channels and leaves the sound system (or, when it is gone, the listener).
    void Leave();
    // The attenuation for the distance d (world units) to the listener.
    float AttenuationAt(float distance) const;
    // The panel's rows of one sound.
    void EditSound(Sound& sound);

    Listener* mListener = nullptr;
    bool mbInitialized = false;
    Sound* mCurrent = nullptr;
    float mAttenuation = 0.0f;
    float mVolume = 0.0f;
    // The space (root object) the emitter registered under, so it leaves the same list even
    // after its object moved.
    GameObject* mSpace = nullptr;
    bool mbRegistered = false;
    // The sound the panel shows.
    int mEditIndex = 0;
};

} // namespace Kiv
