#include "engine/audio/Emitter.hpp"

#include "engine/audio/Listener.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <cstdio>
#include <glm/geometric.hpp>

namespace Kiv
{

Emitter::Emitter()
{
    mMaxDistance.value = kDefaultMaxDistance;
    mSounds.value.SetEmitter(this);
}

Emitter::~Emitter()
{
    Leave();
}

void Emitter::Initialize()
{
    SoundSystem* system = SoundSystem::Instance();
    if (mbInitialized) system->StopEmitter(this);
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
    if (IsNonPositional()) system->PlayEmitter(this);
}

void Emitter::Shutdown()
{
    Leave();
}

void Emitter::Leave()
{
    if (SoundSystem::Exists())
        SoundSystem::Instance()->StopEmitter(this);
    else if (mListener)
        mListener->Drop(this);
}

void Emitter::Update()
{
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
    const float maxDistance = mMaxDistance.value;
    // Also silent for a maximum of 0 or less, where the fade has no length.
    if (!(maxDistance > 0.0f) || !(distance <= maxDistance)) return 0.0f;
    return (maxDistance - distance) / maxDistance * volumeFactor;
}

void Emitter::SelectSound(unsigned index, bool nonPositional)
{
    Sound* sound = Sounds().At(index);
    if (!sound) return;
    mCurrent = sound;
    mbMusic.value = nonPositional;
}

void Emitter::OnSoundRemoved(const Sound* removed)
{
    if (mCurrent == removed) mCurrent = Sounds().Last();
}

} // namespace Kiv
