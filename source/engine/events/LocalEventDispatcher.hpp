#pragma once
// The event listeners of one object. Every listener is offered every event; the handlers test the
// event's class, so a handler for a base event type also receives derived events.
#include "engine/events/EventListener.hpp"

#include <vector>

namespace Kiv
{

class LocalEventDispatcher
{
public:
    LocalEventDispatcher() = default;
    LocalEventDispatcher(const LocalEventDispatcher&) = delete;
    LocalEventDispatcher& operator=(const LocalEventDispatcher&) = delete;
    virtual ~LocalEventDispatcher();

    // This object's handlers.
    virtual void Dispatch(IEvent& event);
    // This object, then each ancestor (walked by the object tree that derives from this class).
    virtual void DispatchUp(IEvent& event) { Dispatch(event); }
    // Every descendant, depth first; not this object.
    virtual void DispatchDown(IEvent&) {}

    template <class T> IEventListener* GetListener() const { return FindListener<T>(mListeners); }

    template <class C, class T> void AddListener(C* object, void (C::*method)(T&))
    {
        IEventListener* listener = GetListener<T>();
        if (!listener)
        {
            listener = new TEventListener<T>();
            mListeners.push_back(listener);
        }
        listener->AddMemberHandler(object, method);
    }

    // Removes every handler bound to target from every listener; listeners stay.
    void RemoveHandlersOf(const void* target);
    const std::vector<IEventListener*>& GetListeners() const { return mListeners; }

private:
    std::vector<IEventListener*> mListeners;
};

} // namespace Kiv
