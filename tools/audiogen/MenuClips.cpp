// The menu buttons' sounds: a soft tick when a button is hovered and a brighter two-note click
// when it is pressed.
#include "Clips.hpp"

namespace AudioGen
{
namespace
{
constexpr int kRate = 22050;
} // namespace

Track buttonHover()
{
    Track track(kRate, 0.06, false);
    addNote(
        track,
        Note{.length = 0.06, .frequency = 880.0, .amplitude = 0.3f, .wave = Wave::Triangle, .decay = 0.012});
    track.normalize(0.35f);
    return track;
}

Track buttonPress()
{
    Track track(kRate, 0.16, false);
    addNote(
        track,
        Note{.length = 0.08, .frequency = 990.0, .amplitude = 0.4f, .wave = Wave::Triangle, .decay = 0.02});
    addNote(track,
            Note{.start = 0.05, .length = 0.11, .frequency = 1480.0, .amplitude = 0.35f, .decay = 0.03});
    addNoise(track, NoiseBurst{0.0, 0.015, 0.15f, 0.003, 0.3, true, 11});
    track.normalize(0.55f);
    return track;
}

} // namespace AudioGen
