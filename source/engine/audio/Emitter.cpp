/*
 * Ties a list of sounds to the sound system and works out how loud the current one is heard.
 * Initialize loads the sounds and registers the emitter, Update then turns the distance to the
 * listener into an attenuation and a volume, and Leave undoes the registration. The current sound
 * is a bare pointer into the list, so the list reports every record it drops through
 * OnSoundRemoved.
 */
#include "engine/audio/Emitter.hpp"

#include "engine/audio/Listener.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>
#include <string>

namespace Kiv
{

Emitter::Emitter()
{
    mMaxDistance.value = kDefaultMaxDistance;
    // The list needs this pointer to report removed records and to hand the emitter to each sound
    // it creates.
    mSounds.value.SetEmitter(this);
}

Emitter::~Emitter()
{
    Leave();
}

void Emitter::Initialize()
{
    SoundSystem* system = SoundSystem::Instance();
    // On a second call the old channels are stopped before the sounds are loaded again.
    if (mbInitialized) system->StopEmitter(this);
    // Guarantees that At(0) below finds a sound; the default one is fully dry.
    if (Sounds().Empty()) AddSound().wet = 0.0f;
    for (const auto& sound : Sounds())
    {
        if (sound->GetName().empty()) sound->SetName("empty");
        sound->owner = this;
        system->LoadSound(*sound);
    }
    mCurrent = Sounds().At(0);
    mbInitialized = true;
    system->Register(this);
    // Comes last, once the current sound is set and the emitter is registered.
    if (IsNonPositional()) system->PlayEmitter(this);
}

void Emitter::Shutdown()
{
    Leave();
}

void Emitter::Leave()
{
    // Runs from both Shutdown and the destructor. Without the sound system, the listener's list is
    // what still points to this emitter, so it has to be cleared here.
    if (SoundSystem::Exists())
        SoundSystem::Instance()->StopEmitter(this);
    else if (mListener)
        mListener->Drop(this);
}

void Emitter::Update()
{
    // Without a listener the last volume stays as it was; the returns for a missing transform
    // below do the same.
    if (!mListener) return;
    if (IsNonPositional())
        mAttenuation = 1.0f;
    else
    {
        const TransformComp* own = mOwner ? mOwner->GetTransform() : nullptr;
        const GameObject* hearer = mListener->GetOwner();
        const TransformComp* ear = hearer ? hearer->GetTransform() : nullptr;
        if (!own)
        {
            std::printf("The emitter should have a transform\n");
            return;
        }
        if (!ear)
        {
            std::printf("The listener should have a transform\n");
            return;
        }
        // World positions: an emitter on a child object is heard where it is drawn.
        const glm::vec3 offset = own->GetWorldTransform().position - ear->GetWorldTransform().position;
        mAttenuation = AttenuationAt(glm::length(offset));
    }
    mVolume = mCurrent ? VolumeOf(*mCurrent) : 0.0f;
}

float Emitter::AttenuationAt(float distance) const
{
    // With a maximum of 1000 and a factor of 1, a distance of 250 gives 0.75 and 1000 gives 0. The
    // negated comparisons also turn a NaN into silence.
    const float maxDistance = mMaxDistance.value;
    // Also silent for a maximum of 0 or less, where the fade has no length.
    if (!(maxDistance > 0.0f) || !(distance <= maxDistance)) return 0.0f;
    return (maxDistance - distance) / maxDistance * volumeFactor;
}

void Emitter::SelectSound(unsigned index, bool nonPositional)
{
    Sound* sound = Sounds().At(index);
    if (!sound) return;
    // Only the choice changes here; no channel is started or stopped.
    mCurrent = sound;
    mbMusic.value = nonPositional;
}

void Emitter::OnSoundRemoved(const Sound* removed)
{
    // The list calls this after taking the record out but before freeing it, so Last cannot return
    // the one leaving. Removing A from A, B, C while A is current makes C current.
    if (mCurrent == removed) mCurrent = Sounds().Last();
}

void Emitter::Edit()
{
    mbMusic.value = EditBool(mbMusic.value, "Is non-positional");
    mMaxDistance.value = EditFloat(mMaxDistance.value, "Maximum hearing distance");
    SoundVec& sounds = Sounds();
    // The emptiness test keeps the unsigned Size() - 1 from wrapping round.
    if (ImGui::Button("Remove last sound") && !sounds.Empty()) sounds.Remove(sounds.Size() - 1);
    if (ImGui::Button("Add new sound"))
    {
        sounds.Add();
        mEditIndex = static_cast<int>(sounds.Size()) - 1;
    }
    const int last = static_cast<int>(sounds.Size()) - 1;
    // For an empty list last is -1; raising it to 0 keeps the clamp's bounds in order, and At(0)
    // then finds nothing to show.
    mEditIndex = std::clamp(EditInt(mEditIndex, "CurrentSound"), 0, std::max(last, 0));
    Sound* shown = sounds.At(static_cast<std::size_t>(mEditIndex));
    if (!shown) return;
    mCurrent = shown;
    EditSound(*shown);
}

void Emitter::EditSound(Sound& sound)
{
    SoundSystem* system = SoundSystem::Instance();
    sound.SetName(EditString(sound.GetName(), "Name"));
    sound.paused = EditBool(sound.paused, "Sound paused");
    sound.sfx = EditBool(sound.sfx, "Is Sound a sound effect: ");
    sound.reverb = EditInt(sound.reverb, "Reverb type used");
    sound.wet = EditFloat(sound.wet, "Wet/Dry Effect Mix");
    // Written only when switched: a sound that loops for ever (-1) keeps doing so while shown.
    const bool looping = sound.loopCount != 0;
    if (EditBool(looping, "Sound looping") != looping)
    {
        // The count is stored in the record and passed to the loaded sound, so that the two agree.
        sound.loopCount = looping ? 0 : 1;
        sound.sound.setLoopCount(sound.loopCount);
    }
    // A positional emitter's row sets its factor alone, which the distance fade multiplies in.
    if (IsNonPositional())
        sound.volume = EditFloat(sound.volume, "Sound volume");
    else
        volumeFactor = EditFloat(volumeFactor, "Sound volume");

    // The file is loaded once the name is entered, not for every partial name on the way.
    const std::string file = EditString(sound.fileName, "Sound file name");
    // ImGui answers for the widget drawn last, so no other widget may come between the name field
    // and this test.
    if (file != sound.fileName && ImGui::IsItemDeactivatedAfterEdit())
    {
        sound.fileName = file;
        // Channels still playing the old file are let go before the sound is loaded anew.
        system->ForgetChannels(&sound);
        if (system->LoadSound(sound) == KivSound::OK) system->PlayEmitter(this);
    }

    const int positions =
        std::max(EditInt(static_cast<int>(sound.positions.size()), "Number of positions"), 0);
    if (static_cast<std::size_t>(positions) != sound.positions.size())
        sound.positions.resize(static_cast<std::size_t>(positions), 0);
    for (std::size_t i = 0; i < sound.positions.size(); ++i)
        sound.positions[i] = EditUnsigned(sound.positions[i], "Position " + std::to_string(i));
}

} // namespace Kiv
