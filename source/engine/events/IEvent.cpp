/*
 * Hands out event ids from one counter shared by the process.
 */
#include "engine/events/IEvent.hpp"

namespace Kiv
{
namespace
{
std::uint32_t gEventCounter = 0;
}

IEvent::IEvent() : id(static_cast<int>(gEventCounter++)) {}

std::uint32_t IEvent::PeekCounter()
{
    return gEventCounter;
}

} // namespace Kiv
