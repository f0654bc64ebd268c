// The enemies' sounds, named after the creature and the sound. addEnemyClips lists each
// creature's sounds in the order its emitter holds them: the index its logic plays is the position
// in that group.
#include "Clips.hpp"

namespace AudioGen
{
namespace
{
constexpr int kRate = 22050;

// Dry bones knocking together: a few short hollow clicks.
Track rattle(double pitch, std::uint32_t seed)
{
    Track track(kRate, 0.45, false);
    const double times[] = {0.0, 0.06, 0.11, 0.19, 0.24, 0.33};
    for (double at : times)
    {
        addNote(track, Note{.start = at,
                            .length = 0.05,
                            .frequency = pitch * (1.0 + at),
                            .amplitude = 0.4f,
                            .wave = Wave::Triangle,
                            .decay = 0.012});
        addNoise(track, NoiseBurst{at, 0.03, 0.25f, 0.006, 0.4, true, seed++});
    }
    track.normalize(0.5f);
    return track;
}

// A bone cracking under a blow: a sharp snap over a hollow knock.
Track boneHurt(double pitch, std::uint32_t seed)
{
    Track track(kRate, 0.3, false);
    addNoise(track, NoiseBurst{0.0, 0.08, 0.7f, 0.015, 0.2, true, seed});
    addNote(track, Note{.length = 0.25,
                        .frequency = pitch,
                        .endFrequency = pitch * 0.6,
                        .amplitude = 0.6f,
                        .wave = Wave::Triangle,
                        .decay = 0.06});
    track.normalize(0.6f);
    return track;
}

// A heavy armoured footfall.
Track tankStep()
{
    Track track(kRate, 0.35, false);
    addNote(track,
            Note{.length = 0.3, .frequency = 80.0, .endFrequency = 40.0, .amplitude = 0.8f, .decay = 0.09});
    addNoise(track, NoiseBurst{0.0, 0.12, 0.25f, 0.04, 0.8, false, 41});
    addBell(track, 0.01, 420.0, 0.08f, 0.05);
    track.normalize(0.55f);
    return track;
}

// A blade on mail and plate: a bright clang over a thud.
Track tankHit()
{
    Track track(kRate, 0.6, false);
    addBell(track, 0.0, 520.0, 0.5f, 0.12);
    addBell(track, 0.0, 733.0, 0.3f, 0.09);
    addNoise(track, NoiseBurst{0.0, 0.06, 0.5f, 0.012, 0.1, true, 43});
    addNote(track,
            Note{.length = 0.2, .frequency = 110.0, .endFrequency = 60.0, .amplitude = 0.5f, .decay = 0.06});
    track.normalize(0.6f);
    return track;
}

// Earth and stone grinding as the tank climbs out of the ground. Its logic plays it at three
// times the usual volume, so it is mastered quieter.
Track tankRise()
{
    Track track(kRate, 1.6, false);
    addNoise(track, NoiseBurst{0.0, 1.6, 0.5f, 0.9, 0.93, false, 47});
    addNote(track, Note{.length = 1.6,
                        .frequency = 46.0,
                        .endFrequency = 62.0,
                        .amplitude = 0.5f,
                        .wave = Wave::Saw,
                        .attack = 0.2,
                        .release = 0.5});
    for (double at : {0.2, 0.55, 0.9, 1.2})
        addNoise(track, NoiseBurst{at, 0.1, 0.3f, 0.03, 0.6, false, static_cast<std::uint32_t>(at * 100)});
    track.normalize(0.22f);
    return track;
}

// A dog's yelp: a quick rise and fall in pitch with a rasp.
Track yelp(double pitch, double length, std::uint32_t seed)
{
    Track track(kRate, length, false);
    addNote(track, Note{.length = length * 0.35,
                        .frequency = pitch,
                        .endFrequency = pitch * 1.6,
                        .amplitude = 0.5f,
                        .wave = Wave::Saw,
                        .attack = 0.01,
                        .release = 0.01});
    addNote(track, Note{.start = length * 0.3,
                        .length = length * 0.7,
                        .frequency = pitch * 1.6,
                        .endFrequency = pitch * 0.7,
                        .amplitude = 0.45f,
                        .wave = Wave::Saw,
                        .decay = length * 0.4});
    addNoise(track, NoiseBurst{0.0, length, 0.12f, length * 0.5, 0.3, true, seed});
    track.normalize(0.5f);
    return track;
}

// A sobbing wail: a falling, wavering tone, twice.
Track mavkaCry()
{
    Track track(kRate, 1.6, false);
    for (double at : {0.0, 0.8})
    {
        for (int step = 0; step < 3; ++step)
            addNote(track, Note{.start = at + step * 0.16,
                                .length = 0.2,
                                .frequency = 700.0 - step * 60.0,
                                .endFrequency = 620.0 - step * 60.0,
                                .amplitude = 0.3f,
                                .attack = 0.03,
                                .release = 0.05});
        addNote(track, Note{.start = at + 0.48,
                            .length = 0.3,
                            .frequency = 540.0,
                            .endFrequency = 400.0,
                            .amplitude = 0.3f,
                            .wave = Wave::Triangle,
                            .attack = 0.03,
                            .release = 0.12});
    }
    track.normalize(0.35f);
    return track;
}

// A watery shriek: a high falling tone with a splash.
Track mavkaHurt()
{
    Track track(kRate, 0.5, false);
    addNote(
        track,
        Note{.length = 0.45, .frequency = 1300.0, .endFrequency = 600.0, .amplitude = 0.4f, .decay = 0.2});
    addNote(
        track,
        Note{.length = 0.45, .frequency = 1950.0, .endFrequency = 900.0, .amplitude = 0.15f, .decay = 0.15});
    addNoise(track, NoiseBurst{0.0, 0.3, 0.35f, 0.08, 0.5, true, 53});
    track.normalize(0.5f);
    return track;
}

// Old timbers groaning under the walking house.
Track houseCreak()
{
    Track track(kRate, 0.8, false);
    addNote(track, Note{.length = 0.8,
                        .frequency = 150.0,
                        .endFrequency = 210.0,
                        .amplitude = 0.4f,
                        .wave = Wave::Saw,
                        .attack = 0.1,
                        .release = 0.3});
    addNoise(track, NoiseBurst{0.0, 0.8, 0.15f, 0.4, 0.85, false, 61});
    track.normalize(0.4f);
    return track;
}

// The kick: a whoosh into a heavy thump.
Track houseKick()
{
    Track track(kRate, 0.6, false);
    addNoise(track, NoiseBurst{0.0, 0.2, 0.3f, 0.15, 0.6, true, 67});
    addNote(track, Note{.start = 0.15,
                        .length = 0.4,
                        .frequency = 120.0,
                        .endFrequency = 40.0,
                        .amplitude = 0.9f,
                        .decay = 0.1});
    addNoise(track, NoiseBurst{0.15, 0.15, 0.5f, 0.04, 0.7, false, 71});
    track.normalize(0.65f);
    return track;
}

// A giant cluck: two short squawks.
Track houseCluck()
{
    Track track(kRate, 0.5, false);
    for (double at : {0.0, 0.22})
    {
        addNote(track, Note{.start = at,
                            .length = 0.14,
                            .frequency = 380.0,
                            .endFrequency = 520.0,
                            .amplitude = 0.5f,
                            .wave = Wave::Square,
                            .decay = 0.06});
        addNoise(track, NoiseBurst{at, 0.1, 0.2f, 0.04, 0.4, true, static_cast<std::uint32_t>(73 + at * 10)});
    }
    track.normalize(0.5f);
    return track;
}

// Many small wings beating.
Track flockFlutter()
{
    Track track(kRate, 0.6, false);
    for (int i = 0; i < 12; ++i)
        addNoise(track,
                 NoiseBurst{i * 0.05, 0.04, 0.3f, 0.012, 0.5, true, static_cast<std::uint32_t>(80 + i)});
    track.normalize(0.4f);
    return track;
}

// A thin screech.
Track flockHurt()
{
    Track track(kRate, 0.3, false);
    addNote(track, Note{.length = 0.28,
                        .frequency = 2200.0,
                        .endFrequency = 1500.0,
                        .amplitude = 0.4f,
                        .wave = Wave::Saw,
                        .decay = 0.1});
    addNoise(track, NoiseBurst{0.0, 0.2, 0.25f, 0.06, 0.2, true, 97});
    track.normalize(0.45f);
    return track;
}

} // namespace

void addEnemyClips(std::vector<Clip>& clips)
{
    // Filemon and Mortadelo: 0 a rattle, 1 the hurt sound.
    clips.push_back({"Filemon_rattle.wav", rattle(900.0, 11)});
    clips.push_back({"Filemon_hurt.wav", boneHurt(420.0, 13)});
    clips.push_back({"Mortadelo_rattle.wav", rattle(560.0, 17)});
    clips.push_back({"Mortadelo_hurt.wav", boneHurt(240.0, 19)});
    // Tank: 0 a step, 1 hit, 2 rising from the ground.
    clips.push_back({"Tank_step.wav", tankStep()});
    clips.push_back({"Tank_hit.wav", tankHit()});
    clips.push_back({"Tank_rise.wav", tankRise()});
    // Summoner: three hurt yelps, picked at random; the second is also its death.
    clips.push_back({"Summoner_hurt1.wav", yelp(520.0, 0.25, 23)});
    clips.push_back({"Summoner_hurt2.wav", yelp(380.0, 0.6, 29)});
    clips.push_back({"Summoner_hurt3.wav", yelp(600.0, 0.22, 31)});
    // Ranged enemy: 0 crying, 1 hurt and dying.
    clips.push_back({"Mavka_cry.wav", mavkaCry()});
    clips.push_back({"Mavka_hurt.wav", mavkaHurt()});
    // Chicken house: 0 creaking, 1 the kick, 2 the cluck 0.4 s after it.
    clips.push_back({"ChickenHouse_creak.wav", houseCreak()});
    clips.push_back({"ChickenHouse_kick.wav", houseKick()});
    clips.push_back({"ChickenHouse_cluck.wav", houseCluck()});
    // Single flock: 0 wings, 1 hurt and dying.
    clips.push_back({"Flock_flutter.wav", flockFlutter()});
    clips.push_back({"Flock_hurt.wav", flockHurt()});
}

} // namespace AudioGen
