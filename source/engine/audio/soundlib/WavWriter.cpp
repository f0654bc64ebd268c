/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, then writes it to a
 * ".part" file and renames that to the target path. The put helpers append little-endian bytes
 * whatever the machine's byte order for integers, so the order of the calls is the layout of the
 * file.
 */
#include "engine/audio/soundlib/WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace KivSound
{
namespace
{

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Eight-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255. Sixteen-bit
// ones are signed, from -32767 to 32767, and 32-bit ones keep the float's bits.
void putSample(std::string& out, int bits, float sample)
{
    const float s = std::clamp(sample, -1.0f, 1.0f);
    if (bits == 8)
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(std::lround(s * 127.0f) + 128)));
    else if (bits == 16)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    else
    {
        std::uint32_t raw = 0;
        static_assert(sizeof(raw) == sizeof(s));
        std::memcpy(&raw, &s, sizeof(raw));
        put32(out, raw);
    }
}

} // namespace

bool writeWavFile(const std::string& path, const WavFormat& format, const std::vector<float>& samples)
{
    const int bits = format.bitsPerSample;
    if ((bits != 8 && bits != 16 && bits != 32) || format.channels < 1 || format.rate <= 0) return false;
    const std::uint32_t bytesPerFrame = static_cast<std::uint32_t>(format.channels * bits / 8);
    // An incomplete last frame is dropped: 5 stereo samples at 16 bits give 2 frames of 4 bytes,
    // so 8.
    const std::uint32_t dataBytes =
        static_cast<std::uint32_t>(samples.size() / format.channels) * bytesPerFrame;

    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 36 more header bytes and the data.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, bits == 32 ? 3 : 1); // IEEE float or integer PCM
    put16(out, static_cast<std::uint16_t>(format.channels));
    put32(out, static_cast<std::uint32_t>(format.rate));
    put32(out, static_cast<std::uint32_t>(format.rate) * bytesPerFrame);
    put16(out, static_cast<std::uint16_t>(bytesPerFrame));
    put16(out, static_cast<std::uint16_t>(bits));
    out += "data";
    put32(out, dataBytes);
    const std::size_t frames = samples.size() / format.channels;
    for (std::size_t i = 0; i < frames * format.channels; ++i)
        putSample(out, bits, samples[i]);

    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The flush brings out a failed buffered write here, before the rename can put a short
        // file in place.
        if (!file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush())
        {
            file.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace KivSound
