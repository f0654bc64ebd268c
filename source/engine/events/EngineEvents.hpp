/*
 * Plain structs that each carry one occurrence from a sender to its handlers, arranged as a class
 * tree under IEvent. The tree matters on the object path, where handlers test with dynamic_cast: a
 * handler for Kiv_GameObjectEvent also gets collisions and space events. The system path matches
 * type names exactly, so there a listener for a base gets nothing sent as a derived type. A typed
 * send uses the static type's name and an untyped send the name GetType reports, so an event that
 * may be held back and re-sent needs the override from KIV_EVENT_TYPE.
 */
#pragma once
// The engine's own events. Names begin with "Kiv_"; payload pointers are borrowed and valid only
// during delivery.
#include "engine/events/IEvent.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace KivSpine
{
// The events hold these only as pointers, so forward declarations are enough; a handler that
// dereferences one includes the class's own header.
class AnimationState;
class TrackEntry;
class Event;
} // namespace KivSpine

namespace Kiv
{

class GameObject;
class IComp;

// Abstract bases: they never report a node of their own.
struct Kiv_Event : IEvent
{
    KIV_TYPE_INFO(Kiv_Event, IEvent, "Kiv::Kiv_Event")
};

// The receiver may be null, as the default argument allows, so a handler tests object before using
// it.
struct Kiv_GameObjectEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_GameObjectEvent, Kiv_Event, "Kiv::Kiv_GameObjectEvent")
    explicit Kiv_GameObjectEvent(GameObject* receiver = nullptr) : object(receiver) {}
    GameObject* object;
};

// Adds no data, only a type: an object-path handler for it receives space events without the
// collisions that share its base.
struct Kiv_SpaceEvent : Kiv_GameObjectEvent
{
    KIV_TYPE_INFO(Kiv_SpaceEvent, Kiv_GameObjectEvent, "Kiv::Kiv_SpaceEvent")
    using Kiv_GameObjectEvent::Kiv_GameObjectEvent;
};

struct Kiv_ComponentEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_ComponentEvent, Kiv_Event, "Kiv::Kiv_ComponentEvent")
    explicit Kiv_ComponentEvent(IComp* comp = nullptr) : component(comp) {}
    IComp* component;
};

// Makes GetType report the class itself. Without the override a class reports its nearest base
// that has one, in the end IEvent, and an untyped send would look up listeners under that name.
// The name is built from the argument's spelling: Kiv_BuildEvent becomes "Kiv::Kiv_BuildEvent".
#define KIV_EVENT_TYPE(Self, Parent)                                                                         \
    KIV_TYPE_INFO(Self, Parent, "Kiv::" #Self)                                                               \
    ::Kiv::TypeNode* GetType() const override                                                                \
    {                                                                                                        \
        return ::Kiv::GetType<Self>();                                                                       \
    }

struct Kiv_QuitGameEvent : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_QuitGameEvent, Kiv_Event)
};

struct Kiv_LoadSceneEvent : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_LoadSceneEvent, Kiv_Event)
    explicit Kiv_LoadSceneEvent(std::string scene) : sceneName(std::move(scene)) {}
    // The event owns this copy, so the name stays readable even when delivery is put off.
    std::string sceneName;
};

struct Kiv_CreateNewSceneEvent : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_CreateNewSceneEvent, Kiv_Event)
    explicit Kiv_CreateNewSceneEvent(std::string scene) : sceneName(std::move(scene)) {}
    std::string sceneName;
};

struct Kiv_FinishedLoadingScene : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_FinishedLoadingScene, Kiv_Event)
    explicit Kiv_FinishedLoadingScene(bool ok) : success(ok) {}
    bool success;
};

struct Kiv_FinishedSavingScene : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_FinishedSavingScene, Kiv_Event)
    explicit Kiv_FinishedSavingScene(bool ok) : success(ok) {}
    bool success;
};

// Describes one side of a contact: when A is the receiver and touched B, object is A and other is
// B.
struct Kiv_CollisionEvent : Kiv_GameObjectEvent
{
    KIV_EVENT_TYPE(Kiv_CollisionEvent, Kiv_GameObjectEvent)
    Kiv_CollisionEvent(GameObject* receiver, GameObject* touched)
        : Kiv_GameObjectEvent(receiver), other(touched)
    {
    }
    GameObject* other;
};

// The space itself travels in the inherited object field.
struct Kiv_SetSpaceVisibilityEvent : Kiv_SpaceEvent
{
    KIV_EVENT_TYPE(Kiv_SetSpaceVisibilityEvent, Kiv_SpaceEvent)
    Kiv_SetSpaceVisibilityEvent(GameObject* space, bool isVisible) : Kiv_SpaceEvent(space), visible(isVisible)
    {
    }
    bool visible;
};

// One callback of a skeleton's animation state: 0 start, 1 interrupt, 2 end, 3 complete,
// 4 dispose, 5 user event.
struct Kiv_SpineEvent : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_SpineEvent, Kiv_Event)
    Kiv_SpineEvent(KivSpine::AnimationState* animState, int type, KivSpine::TrackEntry* trackEntry,
                   KivSpine::Event* userEvent)
        : state(animState), eventType(type), entry(trackEntry), spineEvent(userEvent)
    {
    }
    KivSpine::AnimationState* state;
    int eventType;
    KivSpine::TrackEntry* entry;
    KivSpine::Event* spineEvent;
};

struct Kiv_BuildEvent : Kiv_Event
{
    KIV_EVENT_TYPE(Kiv_BuildEvent, Kiv_Event)
};

struct Kiv_ChangedPropertyInComponentEvent : Kiv_ComponentEvent
{
    KIV_EVENT_TYPE(Kiv_ChangedPropertyInComponentEvent, Kiv_ComponentEvent)
    Kiv_ChangedPropertyInComponentEvent(IComp* comp, nlohmann::json old, std::uint32_t item = 0)
        : Kiv_ComponentEvent(comp), oldState(std::move(old)), activeItem(item)
    {
    }
    // The new state is not carried; a listener that needs it reads it from component.
    nlohmann::json oldState;
    // The editor field that made the change while it stays active (a slider being dragged, a name
    // being typed), or 0: consecutive changes of one component by the same active field undo as one.
    std::uint32_t activeItem;
};

struct Kiv_DestroyComponentEvent : Kiv_ComponentEvent
{
    KIV_EVENT_TYPE(Kiv_DestroyComponentEvent, Kiv_ComponentEvent)
    using Kiv_ComponentEvent::Kiv_ComponentEvent;
};

// Listened for by the editor but never sent by the engine.
struct Kiv_CreateObjectEvent : Kiv_Event
{
    // There is no GetType override here, so the event reports itself as IEvent and only a typed
    // send finds its listeners.
    KIV_TYPE_INFO(Kiv_CreateObjectEvent, Kiv_Event, "Kiv::Kiv_CreateObjectEvent")
    explicit Kiv_CreateObjectEvent(GameObject* created = nullptr) : object(created) {}
    GameObject* object;
};

// Derives from Kiv_Event directly, so a handler for Kiv_GameObjectEvent does not receive it
// although it has an object field too.
struct Kiv_DestroyObjectEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_DestroyObjectEvent, Kiv_Event, "Kiv::Kiv_DestroyObjectEvent")
    explicit Kiv_DestroyObjectEvent(GameObject* destroyed = nullptr) : object(destroyed) {}
    GameObject* object;
};

// Unlike Kiv_DestroyComponentEvent, this is no Kiv_ComponentEvent, so a handler for that base
// misses it.
struct Kiv_CreateComponentEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_CreateComponentEvent, Kiv_Event, "Kiv::Kiv_CreateComponentEvent")
    explicit Kiv_CreateComponentEvent(IComp* created = nullptr) : component(created) {}
    IComp* component;
};

// Carries no object: a handler learns only that a rename took place and must find the changed name
// itself.
struct Kiv_RenameObjectEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_RenameObjectEvent, Kiv_Event, "Kiv::Kiv_RenameObjectEvent")
};

struct Kiv_DeathEvent : Kiv_Event
{
    KIV_TYPE_INFO(Kiv_DeathEvent, Kiv_Event, "Kiv::Kiv_DeathEvent")
};

} // namespace Kiv
