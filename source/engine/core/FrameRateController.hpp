#pragma once
// The frame time every other part reads, and the 60 Hz cap that produces it.
#include "engine/core/ISystem.hpp"

#include <cstdint>
#include <functional>

namespace Kiv
{

class FrameRateController : public TSystem<FrameRateController>
{
    KIV_TYPE(FrameRateController, ISystem, "Kiv::FrameRateController")
public:
    using TickSource = std::function<std::uint32_t()>;

    static constexpr double kTargetFrameTime = 1.0 / 60.0;

    // Spins on the millisecond tick counter until 1/60 s has passed since the previous frame (so a
    // frame lasts at least 17 whole milliseconds), then takes the elapsed time, clamped to the
    // maximum. Differences are unsigned, so the counter's wrap-around is harmless.
    void BeginFrame();
    // The frame time between two tick readings, clamped to maxFrameTime when that is not 0.
    static double ElapsedSeconds(std::uint32_t previous, std::uint32_t now, double maxFrameTime);

    // SDL's counter unless a test injects its own.
    void SetTickSource(TickSource source) { mTicks = std::move(source); }
    std::uint32_t Ticks() const;

    std::uint32_t lastTick = 0;
    double frameTime = 0.0;
    double maxFrameTime = 0.0; // 0: no clamp
    double timeScale = 1.0;    // the physics step and gameplay multiply the frame time by it

    double ScaledFrameTime() const { return frameTime * timeScale; }

private:
    friend class TSystem<FrameRateController>;
    FrameRateController() = default;

    TickSource mTicks;
};

} // namespace Kiv
