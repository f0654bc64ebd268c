#include "engine/events/LocalEventDispatcher.hpp"

namespace Kiv
{

LocalEventDispatcher::~LocalEventDispatcher()
{
    for (IEventListener* listener : mListeners)
        delete listener;
}

void LocalEventDispatcher::Dispatch(IEvent& event)
{
    DeletionScope scope;
    // Listeners made during the delivery receive events from the next delivery on.
    const std::size_t count = mListeners.size();
    for (std::size_t i = 0; i < count; ++i)
        mListeners[i]->HandleEvent(event);
}

void LocalEventDispatcher::RemoveHandlersOf(const void* target)
{
    for (IEventListener* listener : mListeners)
        listener->RemoveHandlersOf(target);
}

} // namespace Kiv
