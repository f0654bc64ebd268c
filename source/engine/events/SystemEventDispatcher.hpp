#pragma once
// The process-wide dispatcher of engine events. A typed send offers the event to the newest
// listener first and stops once a listener has marked it handled; an untyped send re-delivers a
// held-back event to every listener, oldest first, ignoring the flag.
#include "engine/core/ISystem.hpp"
#include "engine/events/EventListener.hpp"

#include <map>
#include <string>
#include <vector>

namespace Kiv
{

class EventDispatcher : public ISystem
{
public:
    void Register(IEventListener* listener);
    void Unregister(IEventListener* listener);
    bool HasListeners(const std::string& typeName) const { return mListenersByType.count(typeName) != 0; }

    template <class T> void Dispatch(T& event);
    void DispatchEvent(IEvent* event);

protected:
    bool StillRegistered(const std::string& typeName, const IEventListener* listener) const;

    std::map<std::string, std::vector<IEventListener*>> mListenersByType;
};

class SystemEventDispatcher : public EventDispatcher
{
public:
    static SystemEventDispatcher* Instance();
    ISystem* GetInstance() override { return Instance(); }
};

// A listener that registers itself with the system dispatcher for its lifetime.
template <class T> class SysEventListener : public TEventListener<T>
{
public:
    SysEventListener() { SystemEventDispatcher::Instance()->Register(this); }
    ~SysEventListener() override { SystemEventDispatcher::Instance()->Unregister(this); }
};

// Owns a system's listeners, at most one per event type.
struct ListenerContainer
{
    ListenerContainer() = default;
    ListenerContainer(const ListenerContainer&) = delete;
    ListenerContainer& operator=(const ListenerContainer&) = delete;
    ~ListenerContainer() { ClearListeners(); }

    template <class T> IEventListener* GetListener() const { return FindListener<T>(listeners); }

    template <class T> IEventListener* GetOrAddSysListener()
    {
        if (IEventListener* existing = GetListener<T>()) return existing;
        listeners.push_back(new SysEventListener<T>());
        return listeners.back();
    }

    void ClearListeners()
    {
        for (IEventListener* listener : listeners)
            delete listener;
        listeners.clear();
    }

    std::vector<IEventListener*> listeners;
};

// ---------------------------------------------------------------------------------------------

template <class T> void EventDispatcher::Dispatch(T& event)
{
    const std::string name = ::Kiv::GetTypeName<T>();
    auto it = mListenersByType.find(name);
    if (it == mListenersByType.end()) return;
    DeletionScope scope;
    // Walk a snapshot, newest first; a listener destroyed by an earlier handler is skipped.
    const std::vector<IEventListener*> snapshot = it->second;
    for (auto listener = snapshot.rbegin(); listener != snapshot.rend(); ++listener)
    {
        if (event.handled) return;
        if (StillRegistered(name, *listener)) (*listener)->HandleEvent(event);
    }
}

} // namespace Kiv
