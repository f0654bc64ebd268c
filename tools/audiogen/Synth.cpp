/*
 * Fills a Track sample by sample: notes are sines or sums of harmonics shaped by an envelope,
 * noise is a seeded random stream through a one-pole filter and the same envelope, and both end in
 * Track::add. Because add sums, sounds may overlap freely. Once normalize rescales the mix,
 * amplitudes count only relative to each other, so it belongs after the last note or burst. A bell
 * is just three notes.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioGen
{
namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Value of a wave at a phase in cycles, built from harmonics below the Nyquist frequency so
// high notes do not alias.
double waveAt(Wave wave, double cycles, double frequency, int rate)
{
    const double angle = kTwoPi * cycles;
    if (wave == Wave::Sine) return std::sin(angle);
    // Dividing by 2.2 rather than 2 keeps the top harmonic clear of the Nyquist limit: at 22050 Hz
    // a 440 Hz note gets 22 harmonics, up to 9680 Hz. The fundamental is kept however high the
    // note.
    const int highest = std::max(1, static_cast<int>(rate / 2.2 / std::max(frequency, 1.0)));
    double sum = 0.0;
    for (int n = 1; n <= highest; ++n)
    {
        if (wave == Wave::Saw)
            sum += std::sin(n * angle) / n;
        else if (n % 2 == 1 && wave == Wave::Square)
            sum += std::sin(n * angle) / n;
        else if (n % 2 == 1) // triangle
            sum += ((n / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin(n * angle) / (n * n);
    }
    const double scale = wave == Wave::Triangle ? 8.0 / (std::numbers::pi * std::numbers::pi)
                         : wave == Wave::Square ? 4.0 / std::numbers::pi
                                                : 2.0 / std::numbers::pi;
    return sum * scale;
}

// The stages multiply, so they may overlap in a short note; a stage of 0 seconds drops out.
double envelope(double t, double length, double attack, double decay, double release)
{
    double level = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0.0) level *= std::exp(-t / decay);
    if (release > 0.0 && t > length - release) level *= std::max(0.0, (length - t) / release);
    return level;
}

// xorshift32: the same numbers on every platform.
float nextNoise(std::uint32_t& state)
{
    // A state of 0 would stay 0 forever, so the caller must seed it with something else.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

} // namespace

Track::Track(int rate, double seconds, bool loops)
    : rate_(rate), loops_(loops), samples_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f)
{
}

void Track::add(long index, float value)
{
    const auto size = static_cast<long>(samples_.size());
    // Taken modulo twice because % keeps the sign: with size 100, index -1 becomes 99.
    if (loops_) index = ((index % size) + size) % size;
    if (index >= 0 && index < size) samples_[static_cast<std::size_t>(index)] += value;
}

void Track::normalize(float peak)
{
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    // A silent track stays silent instead of dividing by zero.
    if (loudest <= 0.0f) return;
    for (float& s : samples_)
        s *= peak / loudest;
}

double midiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void addNote(Track& track, const Note& note)
{
    const int rate = track.rate();
    const long first = std::lround(note.start * rate);
    const long count = std::lround(note.length * rate);
    const double endFrequency = note.endFrequency > 0.0 ? note.endFrequency : note.frequency;
    double cycles = 0.0;
    for (long i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // Sweeps glide exponentially, which the ear hears as an even rise or fall.
        const double frequency = note.frequency * std::pow(endFrequency / note.frequency, t / note.length);
        const double value = waveAt(note.wave, cycles, frequency, rate) *
                             envelope(t, note.length, note.attack, note.decay, note.release);
        track.add(first + i, static_cast<float>(note.amplitude * value));
        // Adding up the phase, rather than multiplying frequency by time, keeps the wave
        // continuous while a sweep changes the frequency.
        cycles += frequency / rate;
    }
}

void addNoise(Track& track, const NoiseBurst& burst)
{
    const int rate = track.rate();
    const long first = std::lround(burst.start * rate);
    const long count = std::lround(burst.length * rate);
    std::uint32_t state = burst.seed ? burst.seed : 1;
    double low = 0.0;
    for (long i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double white = nextNoise(state);
        // Moves a fraction of the way to the new value, a tenth at smoothing 0.9. At 0 it follows
        // the noise itself, so a high-passed burst would leave next to nothing.
        low += (1.0 - burst.smoothing) * (white - low);
        const double value = burst.highPass ? white - low : low;
        track.add(first + i, static_cast<float>(burst.amplitude * value *
                                                envelope(t, burst.length, 0.001, burst.decay, 0.01)));
    }
}

void addBell(Track& track, double start, double frequency, float amplitude, double decay)
{
    // Partial ratios and weights of a small struck bar.
    const double ratios[] = {1.0, 2.76, 5.40};
    const float weights[] = {1.0f, 0.45f, 0.2f};
    // Higher partials die sooner, with a half and a third of the decay. After five time constants
    // even the slowest is below 1%, so the notes can end there.
    for (int p = 0; p < 3; ++p)
        addNote(track, Note{.start = start,
                            .length = decay * 5.0,
                            .frequency = frequency * ratios[p],
                            .amplitude = amplitude * weights[p],
                            .attack = 0.002,
                            .decay = decay / (1.0 + p),
                            .release = 0.05});
}

} // namespace AudioGen
