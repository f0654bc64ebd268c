/*
 * Keeps listeners in lists by event type name and delivers untyped events under the name their
 * runtime type reports. A delivery walks a copy of the list and checks each listener against the
 * live one before calling it, so handlers may add or remove listeners meanwhile.
 */
#include "engine/events/SystemEventDispatcher.hpp"

#include <algorithm>

namespace Kiv
{

void EventDispatcher::Register(IEventListener* listener)
{
    mListenersByType[listener->GetTypeName()].push_back(listener);
}

void EventDispatcher::Unregister(IEventListener* listener)
{
    auto it = mListenersByType.find(listener->GetTypeName());
    if (it == mListenersByType.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) list.erase(found);
    // HasListeners tests only whether the key exists, so an empty list must not stay behind.
    if (list.empty()) mListenersByType.erase(it);
}

bool EventDispatcher::StillRegistered(const std::string& typeName, const IEventListener* listener) const
{
    auto it = mListenersByType.find(typeName);
    return it != mListenersByType.end() &&
           std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

void EventDispatcher::DispatchEvent(IEvent* event)
{
    if (!event) return;
    const std::string name = event->GetType()->name;
    auto it = mListenersByType.find(name);
    if (it == mListenersByType.end()) return;
    DeletionScope scope;
    // A listener registered during this delivery is not in the copy and first hears the next
    // event.
    const std::vector<IEventListener*> snapshot = it->second;
    for (IEventListener* listener : snapshot)
        if (StillRegistered(name, listener)) listener->HandleEvent(*event);
}

SystemEventDispatcher* SystemEventDispatcher::Instance()
{
    // Lives until the process ends, so it outlives every listener that leaves it.
    static SystemEventDispatcher* instance = new SystemEventDispatcher();
    return instance;
}

} // namespace Kiv
