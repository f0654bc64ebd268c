#pragma once
// The base of every event: an id from one process-wide counter and a "handled" flag that only the
// system path reads.
#include "engine/manager/TypeRegistry.hpp"

#include <cstdint>

namespace Kiv
{

struct IEvent
{
    KIV_ROOT_TYPE_INFO(IEvent, "Kiv::IEvent")

    IEvent();
    // A copy keeps the id and the handled flag: it is recognisable as the same event.
    IEvent(const IEvent&) = default;
    IEvent& operator=(const IEvent&) = default;
    virtual ~IEvent() = default;

    virtual TypeNode* GetType() const { return ::Kiv::GetType<IEvent>(); }

    int id;
    bool handled = false;

    // The value the next event will take. The counter counts in unsigned arithmetic, so it wraps
    // around after 2^32 events instead of overflowing.
    static std::uint32_t PeekCounter();
};

} // namespace Kiv
