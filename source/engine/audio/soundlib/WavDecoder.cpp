#include "engine/audio/soundlib/WavDecoder.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace KivSound::detail
{
namespace
{

// Sound files larger than this are not read (the longest music of the game is a few megabytes).
constexpr Sint64 kMaxWavBytes = Sint64(512) << 20;

struct WavBuffer
{
    Uint8* data = nullptr;
    Uint32 length = 0;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

// Runs SDL's converter over the file's samples; the result is float, stereo at most.
Result convertToFloat(const SDL_AudioSpec& desc, const WavBuffer& wav, PcmData* pcm, std::string* detail)
{
    const int channels = desc.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, desc.format, desc.channels, desc.freq, AUDIO_F32SYS, channels, desc.freq) < 0)
    {
        *detail = SDL_GetError();
        return ERR_FORMAT;
    }
    const std::size_t capacity =
        static_cast<std::size_t>(wav.length) * static_cast<std::size_t>(cvt.len_mult);
    std::unique_ptr<Uint8[]> work(new (std::nothrow) Uint8[capacity > 0 ? capacity : 1]);
    if (!work)
    {
        *detail = "out of memory";
        return ERR_MEMORY;
    }
    std::memcpy(work.get(), wav.data, wav.length);
    cvt.buf = work.get();
    cvt.len = static_cast<int>(wav.length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
    {
        *detail = SDL_GetError();
        return ERR_FORMAT;
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : wav.length;
    const std::size_t frames = bytes / (sizeof(float) * channels);
    if (frames == 0)
    {
        *detail = "the file holds no samples";
        return ERR_FORMAT;
    }
    pcm->rate = desc.freq;
    pcm->channels = channels;
    pcm->samples.resize(frames * channels);
    std::memcpy(pcm->samples.data(), work.get(), pcm->samples.size() * sizeof(float));
    return OK;
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// SDL's reader allocates the length a chunk states before reading it, so a damaged header stating
// gigabytes takes gigabytes. Each chunk is cut to what the file holds after it: the reader then
// takes what is there, as it does for a cut-off file, and no more memory than the file's size.
void CutChunksToTheFile(std::string& bytes)
{
    // The chunks follow "RIFF", its size and "WAVE"; SDL also reads a file that starts at "WAVE".
    std::size_t at = 0;
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
    {
        if (LittleEndian32(bytes, 4) > bytes.size() - 8)
            PutLittleEndian32(bytes, 4, std::uint32_t(bytes.size() - 8));
        at = 12;
    }
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "WAVE") == 0)
        at = 4;
    else
        return; // SDL reads no other file
    while (bytes.size() - at >= 8)
    {
        const std::size_t left = bytes.size() - at - 8;
        std::size_t length = LittleEndian32(bytes, at + 4);
        if (length > left)
        {
            length = left;
            PutLittleEndian32(bytes, at + 4, static_cast<std::uint32_t>(length));
        }
        at += 8 + length;
        if (length % 2 && at < bytes.size()) ++at; // chunks are padded to an even length
    }
}

// The whole file, through SDL's file reader (so a missing file is reported as SDL reports it).
bool ReadWholeFile(const char* path, std::string& bytes, std::string* detail, Result* failure)
{
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file)
    {
        *detail = SDL_GetError();
        *failure = ERR_FILE_NOTFOUND;
        return false;
    }
    const Sint64 size = SDL_RWsize(file);
    if (size < 0 || size > kMaxWavBytes)
    {
        SDL_RWclose(file);
        *detail = size < 0 ? "the file's size cannot be read" : "the file is too large for a sound";
        *failure = ERR_FORMAT;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t read = size > 0 ? SDL_RWread(file, bytes.data(), 1, bytes.size()) : 0;
    SDL_RWclose(file);
    bytes.resize(read);
    return true;
}

} // namespace

Result decodeWavFile(const char* path, PcmData* pcm, std::string* detail)
{
    std::string bytes;
    Result failure = OK;
    if (!ReadWholeFile(path, bytes, detail, &failure)) return failure;
    if (bytes.empty())
    {
        *detail = "the file is empty";
        return ERR_FORMAT;
    }
    CutChunksToTheFile(bytes);
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!file)
    {
        *detail = SDL_GetError();
        return ERR_MEMORY;
    }
    SDL_AudioSpec desc;
    WavBuffer wav;
    // SDL closes the stream whatever the outcome (freesrc = 1).
    if (!SDL_LoadWAV_RW(file, 1, &desc, &wav.data, &wav.length))
    {
        *detail = SDL_GetError();
        return ERR_FORMAT;
    }
    if (desc.freq <= 0 || desc.channels == 0)
    {
        *detail = "the file has no sample rate or no channels";
        return ERR_FORMAT;
    }
    if (!wav.data || wav.length == 0)
    {
        *detail = "the file holds no samples";
        return ERR_FORMAT;
    }
    return convertToFloat(desc, wav, pcm, detail);
}

} // namespace KivSound::detail
