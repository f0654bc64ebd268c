#pragma once
// One sound of an emitter (a sound file with its volume, loop count, pause state, reverb send and
// sync points) and the list of them an emitter holds, with their JSON forms.
#include "engine/audio/soundlib/KivSound.hpp"
#include "engine/manager/IBase.hpp"
#include "engine/serializer/Serializable.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{

class Emitter;

class Sound : public IBase
{
    KIV_TYPE(Sound, IBase, "Kiv::Sound")
public:
    static constexpr float kDefaultVolume = 0.08f;

    Sound() = default;
    explicit Sound(Emitter* emitter) : owner(emitter) {}
    // Releases the library sound: its channels stop and the sound system forgets them.
    ~Sound() override;
    // The sound system keys its channel records by the record's address, so a record never moves.
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void Release();

    // Every key is written; "positions" is null when there are no sync points.
    void ToJson(json& j) const;
    // "paused", "looping", "volume", "filename" and "name" are required; "reverb", "wet",
    // "playAtStart", "sfx" and "positions" are read when present and not null. Raises the JSON
    // library's type errors; on an error the record is left as it was.
    void FromJson(const json& j);
    // Paused flag, loop count, volume, file name, sync points and sfx flag.
    bool SameSettings(const Sound& other) const;

    void SetName(std::string name) { mName = std::move(name); }

    // Decoded from fileName by the sound system; empty while not loaded or when the file failed.
    KivSound::Sound sound;
    float volume = kDefaultVolume; // linear gain
    int reverb = 0;                // reverb instance 0 to 4 that gets the wet level; others: none
    float wet = 1.0f;
    bool paused = true; // applied to the sound's channels every frame
    bool playAtStart = false;
    std::string fileName;
    int loopCount = 0; // 0 plays once, n plays n more times, -1 for ever
    Emitter* owner = nullptr;
    bool sfx = true;                      // effects volume and mute; false: music
    std::vector<std::uint32_t> positions; // sync points in milliseconds
};

// The sounds of one emitter. Each record lives in its own allocation, so adding or removing one
// never moves the others: the emitter's current sound and the channel records stay valid.
class SoundVec
{
public:
    explicit SoundVec(Emitter* emitter = nullptr) : mEmitter(emitter) {}
    SoundVec(const SoundVec&) = delete;
    SoundVec& operator=(const SoundVec&) = delete;

    void SetEmitter(Emitter* emitter) { mEmitter = emitter; }
    Emitter* GetEmitter() const { return mEmitter; }

    std::size_t Size() const { return mSounds.size(); }
    bool Empty() const { return mSounds.empty(); }
    // Null past the end.
    Sound* At(std::size_t index) const { return index < mSounds.size() ? mSounds[index].get() : nullptr; }
    Sound* Last() const { return mSounds.empty() ? nullptr : mSounds.back().get(); }
    auto begin() const { return mSounds.begin(); }
    auto end() const { return mSounds.end(); }

    // Appends a record with the defaults, owned by the list's emitter.
    Sound& Add();
    // Destroys the record (its channels stop); the emitter picks another current sound if it was
    // the current one.
    void Remove(std::size_t index);
    void Clear();

    // {"sounds": [{"sound_val": sound}, ...]}, "sounds" null when the list is empty.
    void ToJson(json& j) const;
    // Reads every element into fresh records and replaces the list only when all of them read;
    // on an error the list is left as it was.
    void FromJson(const json& j);
    bool Equals(const SoundVec& other) const;

private:
    void Replace(std::vector<std::unique_ptr<Sound>> sounds);

    Emitter* mEmitter;
    std::vector<std::unique_ptr<Sound>> mSounds;
};

// The emitter's "data" property: a list of records that is never copied, so it has its own
// property class (the generic one reads into a copy).
template <> class Property<SoundVec> final : public ISerializable
{
public:
    Property(const char* key, PROP_MAP& map) { map.Register(key, this); }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    std::ostream& ToString(std::ostream& out) const override;
    json& ToJson(json& j) const override
    {
        value.ToJson(j);
        return j;
    }
    void FromJson(const json& j) override { value.FromJson(j); }
    bool Equals(const ISerializable& other) const override;
    const SoundVec& Get() const { return value; }

    SoundVec value;
};

} // namespace Kiv
