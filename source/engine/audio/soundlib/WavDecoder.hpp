#pragma once
// Reads a WAV file into float samples with SDL's WAV loader and audio converter.
#include "engine/audio/soundlib/Output.hpp"
#include "engine/audio/soundlib/Result.hpp"

#include <string>

namespace KivSound::detail
{

// OK and the audio (mono stays mono, two or more channels become stereo, the rate is kept),
// or ERR_FILE_NOTFOUND / ERR_FORMAT / ERR_MEMORY with the reason in detail.
Result decodeWavFile(const char* path, PcmData* pcm, std::string* detail);

} // namespace KivSound::detail
