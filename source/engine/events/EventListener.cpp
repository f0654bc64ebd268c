/*
 * Owns subscribed handlers and lets them be removed while they are being called. During a walk a
 * removal leaves a null hole, and the outermost walk closes the holes when it ends; outside a walk
 * the list closes up at once. Either way the handler is freed through DeleteOrDefer.
 */
#include "engine/events/EventListener.hpp"

#include <algorithm>

namespace Kiv
{

IEventListener::~IEventListener()
{
    for (IMethodHandler* handler : mHandlers)
        delete handler;
}

void IEventListener::HandleEvent(IEvent& event)
{
    ForEachHandler([&](IMethodHandler& handler) { handler.Handle(event); });
}

bool IEventListener::AddHandler(IMethodHandler* handler)
{
    // On false, ownership stays with the caller.
    if (!handler || std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end()) return false;
    mHandlers.push_back(handler);
    return true;
}

int IEventListener::RemoveHandlersOf(const void* target)
{
    int removed = 0;
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
    {
        if (mHandlers[i] && mHandlers[i]->GetTarget() == target)
        {
            RemoveAt(i);
            ++removed;
            // At index 0 the unsigned decrement wraps around and the loop's increment brings i
            // back to 0, so the handler that moved up is tested too.
            if (mWalks == 0) --i; // the list closed up
        }
    }
    return removed;
}

std::size_t IEventListener::HandlerCount() const
{
    return static_cast<std::size_t>(
        std::count_if(mHandlers.begin(), mHandlers.end(), [](auto* h) { return h; }));
}

void IEventListener::RemoveAt(std::size_t index)
{
    IMethodHandler* handler = mHandlers[index];
    if (mWalks > 0)
    {
        // A walk is in progress: leave a hole so its indices stay valid.
        mHandlers[index] = nullptr;
        mHasHoles = true;
        DeleteOrDefer(handler);
        return;
    }
    mHandlers.erase(mHandlers.begin() + static_cast<std::ptrdiff_t>(index));
    DeleteOrDefer(handler);
}

void IEventListener::Compact()
{
    mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), nullptr), mHandlers.end());
    mHasHoles = false;
}

} // namespace Kiv
