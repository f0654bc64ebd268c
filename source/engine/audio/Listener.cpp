/*
 * Keeps two sides of one link in step: the listener's list of emitters and each emitter's pointer
 * back. Take, Drop and DropAll change both sides together.
 */
#include "engine/audio/Listener.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/manager/GameObject.hpp"

#include <algorithm>

namespace Kiv
{

Listener::~Listener()
{
    DropAll();
    if (SoundSystem::Exists()) SoundSystem::Instance()->ForgetListener(this);
}

void Listener::Initialize()
{
    SoundSystem::Instance()->SetSpaceListener(mOwner ? mOwner->GetRoot() : nullptr, this);
}

void Listener::Take(Emitter* emitter)
{
    if (emitter->mListener == this) return;
    // An emitter hears one listener: the one it had lets it go.
    if (emitter->mListener) emitter->mListener->Drop(emitter);
    emitter->mListener = this;
    mEmitters.push_back(emitter);
}

void Listener::Drop(Emitter* emitter)
{
    auto it = std::find(mEmitters.begin(), mEmitters.end(), emitter);
    if (it != mEmitters.end()) mEmitters.erase(it);
    if (emitter->mListener == this) emitter->mListener = nullptr;
}

void Listener::DropAll()
{
    // The pointers are cleared directly because Drop would erase from the list while this loop
    // walks it.
    for (Emitter* emitter : mEmitters)
        emitter->mListener = nullptr;
    mEmitters.clear();
}

} // namespace Kiv
