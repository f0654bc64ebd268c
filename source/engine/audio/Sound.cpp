/*
 * Stores sounds and lists of them, and carries both to and from JSON. Sound::FromJson and
 * SoundVec::FromJson read into locals first and store only once all has been read. Each change
 * that takes records out of a list ends in Emitter::OnSoundRemoved while those records are still
 * alive, so the emitter can move its current sound before the pointer dangles.
 */
#include "engine/audio/Sound.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"

#include <ostream>

namespace Kiv
{

// ---------------------------------------------------------------------------------------------
// Sound

Sound::~Sound()
{
    Release();
}

void Sound::Release()
{
    // Channels are let go before the sound they play is released; the check covers a record that
    // outlives the sound system.
    if (SoundSystem::Exists()) SoundSystem::Instance()->ForgetChannels(this);
    sound.release();
}

void Sound::ToJson(json& j) const
{
    j = json::object();
    j["name"] = mName;
    j["filename"] = fileName;
    j["volume"] = static_cast<double>(volume);
    j["reverb"] = reverb;
    j["wet"] = static_cast<double>(wet);
    j["paused"] = paused;
    j["playAtStart"] = playAtStart;
    // A count, not a flag: 0 plays once and -1 loops for ever.
    j["looping"] = loopCount;
    j["sfx"] = sfx;
    // Without positions nothing is pushed and the key is written as null, which FromJson takes as
    // leave the positions alone.
    json& list = j["positions"];
    for (std::uint32_t position : positions)
        list.push_back(json{{"value", position}});
}

namespace
{
// The optional keys: read only when present and not null.
template <class T, class Reader> void ReadIfPresent(const json& j, const char* key, T& out, Reader read)
{
    const json& member = JsonRules::Member(j, key);
    if (!member.is_null()) out = read(member);
}
} // namespace

void Sound::FromJson(const json& j)
{
    // Everything is read before anything is stored, so a bad value leaves the record whole.
    const bool readPaused = JsonRules::ReadBool(JsonRules::Member(j, "paused"));
    const int readLoopCount = JsonRules::ReadInt(JsonRules::Member(j, "looping"));
    const float readVolume = JsonRules::ReadFloat(JsonRules::Member(j, "volume"));
    std::string readFileName = JsonRules::ReadString(JsonRules::Member(j, "filename"));
    // The optional values start as the record's own, so a missing or null key keeps what is there.
    int readReverb = reverb;
    float readWet = wet;
    bool readPlayAtStart = playAtStart;
    bool readSfx = sfx;
    ReadIfPresent(j, "reverb", readReverb, JsonRules::ReadInt);
    ReadIfPresent(j, "wet", readWet, JsonRules::ReadFloat);
    ReadIfPresent(j, "playAtStart", readPlayAtStart, JsonRules::ReadBool);
    ReadIfPresent(j, "sfx", readSfx, JsonRules::ReadBool);
    std::string readName = JsonRules::ReadString(JsonRules::Member(j, "name"));
    std::vector<std::uint32_t> readPositions = positions;
    const json& list = JsonRules::Member(j, "positions");
    if (!list.is_null())
    {
        readPositions.clear();
        for (const json& element : JsonRules::RequireArray(list))
            readPositions.push_back(JsonRules::ReadUnsigned(JsonRules::Member(element, "value")));
    }

    paused = readPaused;
    loopCount = readLoopCount;
    volume = readVolume;
    fileName = std::move(readFileName);
    reverb = readReverb;
    wet = readWet;
    playAtStart = readPlayAtStart;
    sfx = readSfx;
    mName = std::move(readName);
    positions = std::move(readPositions);
    // A loaded sound gives its next channels the new loop count.
    sound.setLoopCount(loopCount);
}

bool Sound::SameSettings(const Sound& other) const
{
    // Name, reverb, wet and playAtStart are not compared: two sounds that differ only in these
    // count as equal, and so do lists holding them.
    return paused == other.paused && loopCount == other.loopCount && volume == other.volume &&
           fileName == other.fileName && positions == other.positions && sfx == other.sfx;
}

// ---------------------------------------------------------------------------------------------
// SoundVec

Sound& SoundVec::Add()
{
    // Records are held by pointer, so their addresses survive the vector growing; the emitter's
    // current sound and the returned reference depend on that.
    mSounds.push_back(std::make_unique<Sound>(mEmitter));
    return *mSounds.back();
}

void SoundVec::Remove(std::size_t index)
{
    if (index >= mSounds.size()) return;
    // Held here until the function ends, so the emitter is told about a record that still exists.
    std::unique_ptr<Sound> removed = std::move(mSounds[index]);
    mSounds.erase(mSounds.begin() + static_cast<std::ptrdiff_t>(index));
    if (mEmitter) mEmitter->OnSoundRemoved(removed.get());
}

void SoundVec::Clear()
{
    Replace({});
}

void SoundVec::Replace(std::vector<std::unique_ptr<Sound>> sounds)
{
    // The new list is in place before the old records are reported. If B of A, B is current and X,
    // Y come in, A changes nothing and B makes Y current; the old records are freed on return.
    std::vector<std::unique_ptr<Sound>> old = std::move(mSounds);
    mSounds = std::move(sounds);
    if (mEmitter)
        for (const std::unique_ptr<Sound>& sound : old)
            mEmitter->OnSoundRemoved(sound.get());
}

void SoundVec::ToJson(json& j) const
{
    j = json::object();
    json& list = j["sounds"];
    for (const std::unique_ptr<Sound>& sound : mSounds)
    {
        json element;
        sound->ToJson(element["sound_val"]);
        list.push_back(std::move(element));
    }
}

void SoundVec::FromJson(const json& j)
{
    std::vector<std::unique_ptr<Sound>> read;
    // Unlike a sound's positions, a missing or null list is not skipped: it replaces the present
    // sounds with none.
    const json& list = JsonRules::Member(j, "sounds");
    if (!list.is_null())
    {
        for (const json& element : JsonRules::RequireArray(list))
        {
            auto sound = std::make_unique<Sound>(mEmitter);
            sound->FromJson(JsonRules::Member(element, "sound_val"));
            read.push_back(std::move(sound));
        }
    }
    Replace(std::move(read));
}

bool SoundVec::Equals(const SoundVec& other) const
{
    if (mSounds.size() != other.mSounds.size()) return false;
    // Sounds are compared place by place, so the same sounds in another order make a different
    // list.
    for (std::size_t i = 0; i < mSounds.size(); ++i)
        if (!mSounds[i]->SameSettings(*other.mSounds[i])) return false;
    return true;
}

std::ostream& Property<SoundVec>::ToString(std::ostream& out) const
{
    json j;
    ToJson(j);
    return out << j;
}

bool Property<SoundVec>::Equals(const ISerializable& other) const
{
    // The cast gives null for a property of another type, which then counts as unequal.
    auto* same = dynamic_cast<const Property<SoundVec>*>(&other);
    return same && value.Equals(same->value);
}

} // namespace Kiv
