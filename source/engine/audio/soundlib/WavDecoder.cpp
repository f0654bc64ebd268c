#include "engine/audio/soundlib/WavDecoder.hpp"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace KivSound::detail
{
namespace
{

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

} // namespace

Result decodeWavFile(const char* path, PcmData* pcm, std::string* detail)
{
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file)
    {
        *detail = SDL_GetError();
        return ERR_FILE_NOTFOUND;
    }
    SDL_AudioSpec desc;
    WavBuffer wav;
    // SDL closes the file whatever the outcome (freesrc = 1).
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
