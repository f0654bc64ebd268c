// The hero's sounds, in the order of the hero's emitter list (the states play them by number):
// footsteps, swings, impacts, the jump, the dash, the prayer and the wall slide. The effects are
// named "sfx_hero_..." and last under a second; the prayer's hymn is a loop of eight.
#include "Clips.hpp"

namespace AudioGen
{
namespace
{
constexpr int kRate = 22050;

// A breath of filtered noise: sound 0, which the states never ask for.
Track breath()
{
    Track track(kRate, 0.35, false);
    addNoise(track, NoiseBurst{0.0, 0.35, 0.3f, 0.12, 0.85, false, 301});
    track.normalize(0.3f);
    return track;
}

// A soft scuff of a boot on stone: footsteps and landings.
Track step()
{
    Track track(kRate, 0.12, false);
    addNoise(track, NoiseBurst{0.0, 0.12, 0.6f, 0.025, 0.75, false, 311});
    addNote(track,
            Note{.length = 0.08, .frequency = 110.0, .endFrequency = 70.0, .amplitude = 0.3f, .decay = 0.03});
    track.normalize(0.5f);
    return track;
}

// A blade cutting the air: a hiss that rises and falls.
Track swing(double pitch, std::uint32_t seed)
{
    Track track(kRate, 0.22, false);
    addNoise(track, NoiseBurst{0.0, 0.22, 0.5f, 0.07, 0.3, true, seed});
    addNote(track, Note{.length = 0.18,
                        .frequency = pitch,
                        .endFrequency = pitch * 0.5,
                        .amplitude = 0.12f,
                        .wave = Wave::Triangle,
                        .decay = 0.06});
    track.normalize(0.55f);
    return track;
}

// Steel meeting flesh: a crack over a thump, heavier with weight.
Track impact(double weight, std::uint32_t seed)
{
    Track track(kRate, 0.25 + 0.15 * weight, false);
    addNote(track, Note{.length = 0.2 + 0.1 * weight,
                        .frequency = 180.0 - 40.0 * weight,
                        .endFrequency = 50.0,
                        .amplitude = 0.8f,
                        .decay = 0.06 + 0.04 * weight});
    addNoise(track, NoiseBurst{0.0, 0.08 + 0.05 * weight, 0.6f, 0.02 + 0.01 * weight, 0.4, false, seed});
    track.normalize(0.7f);
    return track;
}

// A short upward sweep with a whoosh.
Track jumpSound()
{
    Track track(kRate, 0.25, false);
    addNote(track,
            Note{.length = 0.2, .frequency = 220.0, .endFrequency = 520.0, .amplitude = 0.3f, .decay = 0.08});
    addNoise(track, NoiseBurst{0.0, 0.2, 0.3f, 0.06, 0.5, true, 331});
    track.normalize(0.5f);
    return track;
}

// A rush of air falling in pitch.
Track dash()
{
    Track track(kRate, 0.3, false);
    addNoise(track, NoiseBurst{0.0, 0.3, 0.7f, 0.12, 0.2, true, 341});
    addNote(
        track,
        Note{.length = 0.25, .frequency = 600.0, .endFrequency = 150.0, .amplitude = 0.15f, .decay = 0.1});
    track.normalize(0.55f);
    return track;
}

// The shrine's hymn: a slow, low choir of fifths. Eight seconds, looping.
Track prayerMusic()
{
    Track track(kRate, 8.0, true);
    const int chords[2][3] = {{50, 57, 62}, {48, 55, 64}};
    for (int bar = 0; bar < 2; ++bar)
        for (int tone : chords[bar])
            addNote(track, Note{.start = bar * 4.0,
                                .length = 4.6,
                                .frequency = midiToHz(tone),
                                .amplitude = 0.12f,
                                .wave = Wave::Triangle,
                                .attack = 1.2,
                                .release = 1.0});
    track.normalize(0.4f);
    return track;
}

// Three bells as the prayer begins.
Track prayerChime()
{
    Track track(kRate, 0.95, false);
    addBell(track, 0.0, midiToHz(74), 0.35f, 0.3);
    addBell(track, 0.12, midiToHz(81), 0.3f, 0.3);
    addBell(track, 0.24, midiToHz(86), 0.25f, 0.35);
    track.normalize(0.5f);
    return track;
}

// Cloth and leather scraping down stone. Under a second, looping.
Track wallSlide()
{
    Track track(kRate, 0.9, true);
    addNoise(track, NoiseBurst{0.0, 0.9, 0.5f, 0.0, 0.9, false, 351});
    track.normalize(0.35f);
    return track;
}

// A low boom with a long tail: the charged release striking.
Track chargedImpact()
{
    Track track(kRate, 0.8, false);
    addNote(track,
            Note{.length = 0.7, .frequency = 90.0, .endFrequency = 30.0, .amplitude = 0.9f, .decay = 0.25});
    addNoise(track, NoiseBurst{0.0, 0.4, 0.5f, 0.12, 0.6, false, 361});
    track.normalize(0.8f);
    return track;
}
} // namespace

void AddHeroClips(std::vector<Clip>& clips)
{
    clips.push_back({"sfx_hero_breath.wav", breath()});                // 0
    clips.push_back({"sfx_hero_step.wav", step()});                    // 1
    clips.push_back({"sfx_hero_hit.wav", impact(0.0, 371)});           // 2
    clips.push_back({"sfx_hero_swing_a.wav", swing(900.0, 381)});      // 3
    clips.push_back({"sfx_hero_swing_b.wav", swing(700.0, 382)});      // 4
    clips.push_back({"sfx_hero_jump.wav", jumpSound()});               // 5
    clips.push_back({"sfx_hero_dash.wav", dash()});                    // 6
    clips.push_back({"hero_prayer.wav", prayerMusic()});               // 7
    clips.push_back({"sfx_hero_prayer_chime.wav", prayerChime()});     // 8
    clips.push_back({"sfx_hero_hit_2.wav", impact(0.5, 372)});         // 9
    clips.push_back({"sfx_hero_hit_3.wav", impact(1.0, 373)});         // 10
    clips.push_back({"sfx_hero_wall_slide.wav", wallSlide()});         // 11
    clips.push_back({"sfx_hero_wall_jump.wav", swing(500.0, 383)});    // 12
    clips.push_back({"sfx_hero_swing_c.wav", swing(1100.0, 384)});     // 13
    clips.push_back({"sfx_hero_swing_d.wav", swing(800.0, 385)});      // 14
    clips.push_back({"sfx_hero_charged_impact.wav", chargedImpact()}); // 15
}

} // namespace AudioGen
