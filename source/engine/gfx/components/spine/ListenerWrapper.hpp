#pragma once
// Turns every callback of a skeleton's animation state (start, interrupt, end, complete, dispose
// and user events) into a Kiv_SpineEvent dispatched on the skeleton's object, synchronously, so the
// object's components hear them as object events.
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"

namespace Kiv
{

class GameObject;
class IComp;

class ListenerWrapper : public KivSpine::AnimationStateListenerObject
{
public:
    // `component` is the skeleton component that owns the state; once it is on its way out (its
    // object destroyed it during a callback) nothing more is sent.
    ListenerWrapper(GameObject* owner, const IComp* component) : mOwner(owner), mComponent(component) {}

    void callback(KivSpine::AnimationState* state, KivSpine::EventType type, KivSpine::TrackEntry* entry,
                  KivSpine::Event* event) override;

    GameObject* GetOwner() const { return mOwner; }

private:
    GameObject* mOwner;
    const IComp* mComponent;
};

} // namespace Kiv
