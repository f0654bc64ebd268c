#pragma once
// Building blocks of the sound generator: a track of samples and the notes, sweeps and noise
// bursts that are mixed into it. Everything is deterministic, so the same build makes the same
// files.
#include <cstdint>
#include <vector>

namespace AudioGen
{

// A mono track. A looping track wraps what runs past its end round to its start, so the loop
// joins without a seam; a one-shot track drops it.
class Track
{
public:
    Track(int rate, double seconds, bool loops);

    int rate() const { return rate_; }
    double seconds() const { return static_cast<double>(samples_.size()) / rate_; }
    const std::vector<float>& samples() const { return samples_; }

    void add(long index, float value);
    // Scales the track so its loudest sample has this magnitude.
    void normalize(float peak);

private:
    int rate_;
    bool loops_;
    std::vector<float> samples_;
};

enum class Wave
{
    Sine,
    Triangle,
    Square, // band-limited: odd harmonics below the Nyquist frequency
    Saw,    // band-limited: every harmonic below the Nyquist frequency
};

struct Note
{
    double start = 0.0;  // seconds
    double length = 0.5; // seconds, release included
    double frequency = 440.0;
    double endFrequency = 0.0; // a sweep to this frequency over the note when not 0
    float amplitude = 0.2f;
    Wave wave = Wave::Sine;
    double attack = 0.005; // linear rise, seconds
    double decay = 0.0;    // exponential fall time constant, seconds; 0 holds the level
    double release = 0.02; // linear fall at the end, seconds
};

struct NoiseBurst
{
    double start = 0.0;
    double length = 0.1;
    float amplitude = 0.2f;
    double decay = 0.05;
    double smoothing = 0.0; // 0 white; towards 1 darker (one-pole low-pass)
    bool highPass = false;  // keep what the low-pass removes (a hiss)
    std::uint32_t seed = 1;
};

double midiToHz(int note);
void addNote(Track& track, const Note& note);
void addNoise(Track& track, const NoiseBurst& burst);
// A struck bell: a few inharmonic partials fading at their own pace.
void addBell(Track& track, double start, double frequency, float amplitude, double decay);

} // namespace AudioGen
