/*
 * Paces frames by spinning on a millisecond counter and turns the gap between two readings into
 * the frame time in seconds.
 */
#include "engine/core/FrameRateController.hpp"

#include <SDL.h>

namespace Kiv
{

std::uint32_t FrameRateController::Ticks() const
{
    return mTicks ? mTicks() : SDL_GetTicks();
}

double FrameRateController::ElapsedSeconds(std::uint32_t previous, std::uint32_t now, double maxFrameTime)
{
    // The cast keeps the difference in 32 bits across a wrap: from 0xFFFFFFF0 to 0x10 is 32 ms,
    // giving 0.032.
    const double seconds = static_cast<std::uint32_t>(now - previous) / 1000.0;
    return (maxFrameTime != 0.0 && seconds > maxFrameTime) ? maxFrameTime : seconds;
}

void FrameRateController::BeginFrame()
{
    const std::uint32_t start = lastTick;
    while (static_cast<std::uint32_t>(Ticks() - start) / 1000.0 < kTargetFrameTime)
    {
        // Busy wait: the counter has whole milliseconds, a sleep would overshoot.
    }
    const std::uint32_t now = Ticks();
    lastTick = now;
    frameTime = ElapsedSeconds(start, now, maxFrameTime);
}

} // namespace Kiv
