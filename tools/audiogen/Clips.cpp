#include "Clips.hpp"

#include <cstdint>
#include <iterator>

namespace AudioGen
{
namespace
{

constexpr int kRate = 22050;

Note pluck(double start, int midi, float amplitude)
{
    return Note{.start = start,
                .length = 0.7,
                .frequency = midiToHz(midi),
                .amplitude = amplitude,
                .wave = Wave::Triangle,
                .attack = 0.004,
                .decay = 0.3,
                .release = 0.1};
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
            addNote(track, Note{.start = barStart,
                                .length = 2.4,
                                .frequency = midiToHz(tone),
                                .amplitude = 0.10f,
                                .wave = Wave::Triangle,
                                .attack = 0.45,
                                .release = 0.7});
        addNote(track, Note{.start = barStart,
                            .length = 2.0,
                            .frequency = midiToHz(roots[bar]),
                            .amplitude = 0.25f,
                            .attack = 0.02,
                            .decay = 1.2,
                            .release = 0.3});
        for (int step = 0; step < 8; ++step)
            addNote(track, pluck(barStart + step * 0.25, chords[bar][arpeggio[step]] + 12, 0.12f));
    }
    track.normalize(0.5f);
    return track;
}

void drumBeat(Track& track, double at, bool backbeat, std::uint32_t seed)
{
    addNote(track, Note{.start = at,
                        .length = 0.25,
                        .frequency = 150.0,
                        .endFrequency = 45.0,
                        .amplitude = 0.7f,
                        .decay = 0.12});
    if (backbeat) addNoise(track, NoiseBurst{at, 0.2, 0.35f, 0.06, 0.45, false, seed});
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
            addNote(track, Note{.start = barStart + step * 0.125,
                                .length = 0.12,
                                .frequency = midiToHz(roots[bar] + (step % 4 == 2 ? 12 : 0)),
                                .amplitude = 0.16f,
                                .wave = Wave::Square,
                                .decay = 0.08});
        for (double at : {0.75, 1.75})
            for (int tone : stabs[bar])
                addNote(track, Note{.start = barStart + at,
                                    .length = 0.25,
                                    .frequency = midiToHz(tone),
                                    .amplitude = 0.07f,
                                    .wave = Wave::Saw,
                                    .decay = 0.12});
    }
    track.normalize(0.5f);
    return track;
}

// A quick rising blip.
Track jump()
{
    Track track(kRate, 0.2, false);
    addNote(track, Note{.length = 0.2,
                        .frequency = 280.0,
                        .endFrequency = 900.0,
                        .amplitude = 0.5f,
                        .wave = Wave::Square,
                        .decay = 0.09,
                        .release = 0.03});
    track.normalize(0.7f);
    return track;
}

// A low thud with a dull crack.
Track hit()
{
    Track track(kRate, 0.3, false);
    addNote(track,
            Note{.length = 0.3, .frequency = 140.0, .endFrequency = 45.0, .amplitude = 0.8f, .decay = 0.08});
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

// ---------------------------------------------------------------------------------------------
// The background music the engine starts with, under the names it loads.

// Combat drums, four bars at 120 beats a minute: the start-up music, made to sit on the calm
// loop (same tempo, same length), so the two can play together. Eight seconds, looping.
Track combatDrums()
{
    Track track(kRate, 8.0, true);
    std::uint32_t seed = 31;
    for (int beat = 0; beat < 16; ++beat)
        drumBeat(track, beat * 0.5, beat % 2 == 1, seed++);
    for (int bar = 0; bar < 4; ++bar)
        addNote(track, Note{.start = bar * 2.0 + 1.75,
                            .length = 0.3,
                            .frequency = 110.0,
                            .endFrequency = 70.0,
                            .amplitude = 0.4f,
                            .decay = 0.1});
    track.normalize(0.35f);
    return track;
}

// A dark drone for the catacombs: D and A low in the bass, breathing slowly. Eight seconds,
// looping.
Track catacombDrone()
{
    Track track(kRate, 8.0, true);
    for (double start : {0.0, 4.0})
    {
        addNote(track, Note{.start = start,
                            .length = 5.0,
                            .frequency = midiToHz(38),
                            .amplitude = 0.3f,
                            .wave = Wave::Triangle,
                            .attack = 1.5,
                            .release = 1.5});
        addNote(track, Note{.start = start + 0.5,
                            .length = 4.5,
                            .frequency = midiToHz(45),
                            .amplitude = 0.15f,
                            .wave = Wave::Triangle,
                            .attack = 1.5,
                            .release = 1.5});
    }
    addNoise(track, NoiseBurst{0.0, 8.0, 0.03f, 0.0, 0.97, false, 77});
    track.normalize(0.5f);
    return track;
}

// The piano pieces are played by the engine at a gain of 50, so they are mastered at a fiftieth
// of a normal level: at that gain they peak at 0.7 instead of clipping.
constexpr float kPianoPeak = 0.7f / 50.0f;
// 2.9 s a bar: the introduction's twelfth bar ends at 34.8 s, where the continuation takes over.
constexpr double kPianoBar = 2.9;

void piano(Track& track, double start, int midi, float amplitude, double length)
{
    addNote(track, Note{.start = start,
                        .length = length,
                        .frequency = midiToHz(midi),
                        .amplitude = amplitude,
                        .wave = Wave::Triangle,
                        .attack = 0.003,
                        .decay = 0.9,
                        .release = 0.25});
    addNote(track, Note{.start = start,
                        .length = length * 0.6,
                        .frequency = midiToHz(midi + 12),
                        .amplitude = amplitude * 0.25f,
                        .attack = 0.002,
                        .decay = 0.3,
                        .release = 0.1});
}

// One bar: the root low, then the chord's tones broken in eighths.
void pianoBar(Track& track, double start, int root, const int (&chord)[3], bool sixteenths)
{
    piano(track, start, root, 0.35f, kPianoBar);
    const int steps = sixteenths ? 16 : 8;
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int step = 0; step < steps; ++step)
        piano(track, start + step * kPianoBar / steps, chord[pattern[step % 8]] + (step % 8 >= 4 ? 12 : 0),
              sixteenths ? 0.12f : 0.16f, 1.2);
}

// D minor, B flat, F, A: the boss's theme.
constexpr int kThemeRoots[4] = {38, 34, 41, 33};
constexpr int kThemeChords[4][3] = {{62, 65, 69}, {58, 62, 65}, {60, 65, 69}, {61, 64, 69}};

// The introduction: the theme three times, then its last chord rings. About 36 s.
Track pianoIntro()
{
    Track track(kRate, 12 * kPianoBar + 1.2, false);
    for (int bar = 0; bar < 12; ++bar)
        pianoBar(track, bar * kPianoBar, kThemeRoots[bar % 4], kThemeChords[bar % 4], false);
    track.normalize(kPianoPeak);
    return track;
}

// The continuation: the theme in sixteenths, four bars, looping.
Track pianoContinuation()
{
    Track track(kRate, 4 * kPianoBar, true);
    for (int bar = 0; bar < 4; ++bar)
        pianoBar(track, bar * kPianoBar, kThemeRoots[bar], kThemeChords[bar], true);
    track.normalize(kPianoPeak);
    return track;
}

// The final piece: the theme turned to D major, ending on a held chord.
Track pianoFinal()
{
    constexpr int roots[4] = {38, 43, 45, 38};
    constexpr int chords[4][3] = {{62, 66, 69}, {62, 67, 71}, {61, 64, 69}, {62, 66, 69}};
    Track track(kRate, 4 * kPianoBar + 1.4, false);
    for (int bar = 0; bar < 3; ++bar)
        pianoBar(track, bar * kPianoBar, roots[bar], chords[bar], false);
    for (int tone : chords[3])
        piano(track, 3 * kPianoBar, tone, 0.2f, kPianoBar + 1.4);
    piano(track, 3 * kPianoBar, roots[3], 0.35f, kPianoBar + 1.4);
    track.normalize(kPianoPeak);
    return track;
}

// Water dripping in a cave, at uneven times: an ambient effect. Eight seconds, looping.
Track drips()
{
    Track track(kRate, 8.0, true);
    const double times[] = {0.4, 1.7, 2.3, 3.9, 5.1, 6.6, 7.2};
    const double pitches[] = {1900.0, 1500.0, 2300.0, 1700.0, 2100.0, 1400.0, 1800.0};
    for (std::size_t i = 0; i < std::size(times); ++i)
    {
        addNote(track, Note{.start = times[i],
                            .length = 0.12,
                            .frequency = pitches[i],
                            .endFrequency = pitches[i] * 0.55,
                            .amplitude = 0.5f,
                            .decay = 0.03});
        addBell(track, times[i] + 0.02, pitches[i] * 0.5, 0.08f, 0.3);
    }
    track.normalize(0.5f);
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
    clips.push_back({"sfx_drips.wav", drips()});
    clips.push_back({"TOLM-COMBAT.wav", combatDrums()});
    clips.push_back({"catacombsbg.wav", catacombDrone()});
    clips.push_back({"Awintro.wav", pianoIntro()});
    clips.push_back({"Awointro.wav", pianoContinuation()});
    clips.push_back({"Finalwintro.wav", pianoFinal()});
    AddHeroClips(clips);
    clips.push_back({"ButtonSound.wav", buttonHover()});
    clips.push_back({"ButtonSound2.wav", buttonPress()});
    addEnemyClips(clips);
    return clips;
}

} // namespace AudioGen
