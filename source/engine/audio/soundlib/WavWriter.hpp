#pragma once
// Writes PCM WAV files: the content tool makes the game's sounds with it, the tests their
// fixtures. Not used by the library itself.
#include <string>
#include <vector>

namespace KivSound
{

struct WavFormat
{
    int rate = 44100;
    int channels = 1;
    int bitsPerSample = 16; // 8 or 16 (integer PCM) or 32 (float)
};

// Writes interleaved samples in -1..1 (clipped) to path through a temporary file renamed into
// place, so a failed write never leaves a partial file. False when the format is unsupported
// or the file cannot be written.
bool writeWavFile(const std::string& path, const WavFormat& format, const std::vector<float>& samples);

} // namespace KivSound
