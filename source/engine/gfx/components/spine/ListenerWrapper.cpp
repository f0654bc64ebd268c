/*
 * Hands each animation-state callback on to the owning object as an event that lives only for that
 * call.
 */
#include "engine/gfx/components/spine/ListenerWrapper.hpp"

#include "engine/events/EngineEvents.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv
{

void ListenerWrapper::callback(KivSpine::AnimationState* state, KivSpine::EventType type,
                               KivSpine::TrackEntry* entry, KivSpine::Event* event)
{
    if (!mOwner || (mComponent && mComponent->IsBeingDestroyed())) return;
    // Only user events carry the event pointer; the other types get null, whatever was passed in.
    Kiv_SpineEvent spineEvent(state, static_cast<int>(type), entry,
                              type == KivSpine::EventType::Event ? event : nullptr);
    mOwner->Dispatch(spineEvent);
}

} // namespace Kiv
