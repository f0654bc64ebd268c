#include "Clips.hpp"

namespace AudioGen
{
namespace
{

constexpr int kRate = 22050;

Note pluck(double start, int midi, float amplitude)
{
    return Note{.start = start, .length = 0.7, .frequency = midiToHz(midi), .amplitude = amplitude,
                .wave = Wave::Triangle, .attack = 0.004, .decay = 0.3, .release = 0.1};
}

// Calm: A minor, F, C, G, two seconds each, at 120 beats a minute; a soft pad, a bass note per
// chord and an arpeggio in eighths. Eight seconds, looping.
Track calmLoop()
{
    Track track(kRate, 8.0, true);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    const int roots[4] = {45, 41, 48, 43};
    const int arpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar)
    {
        const double barStart = bar * 2.0;
        // The pad overlaps the next chord; the last one wraps into the first.
        for (int tone : chords[bar])
            addNote(track, Note{.start = barStart, .length = 2.4, .frequency = midiToHz(tone), .amplitude = 0.10f,
                                .wave = Wave::Triangle, .attack = 0.45, .release = 0.7});
        addNote(track, Note{.start = barStart, .length = 2.0, .frequency = midiToHz(roots[bar]), .amplitude = 0.25f,
                            .attack = 0.02, .decay = 1.2, .release = 0.3});
        for (int step = 0; step < 8; ++step)
            addNote(track, pluck(barStart + step * 0.25, chords[bar][arpeggio[step]] + 12, 0.12f));
    }
    track.normalize(0.5f);
    return track;
}

void drumBeat(Track& track, double at, bool backbeat, std::uint32_t seed)
{
    addNote(track, Note{.start = at, .length = 0.25, .frequency = 150.0, .endFrequency = 45.0, .amplitude = 0.7f,
                        .decay = 0.12});
    if (backbeat)
        addNoise(track, NoiseBurst{at, 0.2, 0.35f, 0.06, 0.45, false, seed});
    for (int half = 0; half < 2; ++half)
        addNoise(track, NoiseBurst{at + half * 0.25, 0.05, 0.12f, 0.015, 0.5, true, seed + 17u * half + 3u});
}

// Battle: E minor, C, D at 120 beats a minute; kick on every beat, snare on two and four,
// hi-hat in eighths, a driving bass in sixteenths and chord stabs. Six seconds, looping.
Track battleLoop()
{
    Track track(kRate, 6.0, true);
    const int roots[3] = {40, 36, 38};
    const int stabs[3][3] = {{64, 67, 71}, {60, 64, 67}, {62, 66, 69}};
    std::uint32_t seed = 7;
    for (int bar = 0; bar < 3; ++bar)
    {
        const double barStart = bar * 2.0;
        for (int beat = 0; beat < 4; ++beat)
            drumBeat(track, barStart + beat * 0.5, beat % 2 == 1, seed++);
        for (int step = 0; step < 16; ++step)
            addNote(track, Note{.start = barStart + step * 0.125, .length = 0.12,
                                .frequency = midiToHz(roots[bar] + (step % 4 == 2 ? 12 : 0)), .amplitude = 0.16f,
                                .wave = Wave::Square, .decay = 0.08});
        for (double at : {0.75, 1.75})
            for (int tone : stabs[bar])
                addNote(track, Note{.start = barStart + at, .length = 0.25, .frequency = midiToHz(tone),
                                    .amplitude = 0.07f, .wave = Wave::Saw, .decay = 0.12});
    }
    track.normalize(0.5f);
    return track;
}

// A quick rising blip.
Track jump()
{
    Track track(kRate, 0.2, false);
    addNote(track, Note{.length = 0.2, .frequency = 280.0, .endFrequency = 900.0, .amplitude = 0.5f,
                        .wave = Wave::Square, .decay = 0.09, .release = 0.03});
    track.normalize(0.7f);
    return track;
}

// A low thud with a dull crack.
Track hit()
{
    Track track(kRate, 0.3, false);
    addNote(track, Note{.length = 0.3, .frequency = 140.0, .endFrequency = 45.0, .amplitude = 0.8f, .decay = 0.08});
    addNoise(track, NoiseBurst{0.0, 0.15, 0.5f, 0.035, 0.7, false, 99});
    track.normalize(0.7f);
    return track;
}

// Two bell tones a fifth apart: the pickup chime.
Track chime()
{
    Track track(kRate, 0.8, false);
    addBell(track, 0.0, midiToHz(88), 0.4f, 0.22);
    addBell(track, 0.09, midiToHz(95), 0.35f, 0.25);
    track.normalize(0.6f);
    return track;
}

// A short tick for menu buttons.
Track button()
{
    Track track(kRate, 0.07, false);
    addNote(track, Note{.length = 0.07, .frequency = 1200.0, .amplitude = 0.4f, .decay = 0.015});
    addNoise(track, NoiseBurst{0.0, 0.02, 0.2f, 0.004, 0.2, true, 5});
    track.normalize(0.6f);
    return track;
}

} // namespace

std::vector<Clip> makeAllClips()
{
    std::vector<Clip> clips;
    clips.push_back({"music_calm.wav", calmLoop()});
    clips.push_back({"music_battle.wav", battleLoop()});
    clips.push_back({"sfx_jump.wav", jump()});
    clips.push_back({"sfx_hit.wav", hit()});
    clips.push_back({"sfx_chime.wav", chime()});
    clips.push_back({"sfx_button.wav", button()});
    return clips;
}

} // namespace AudioGen
