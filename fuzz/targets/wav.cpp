// WAV files as the sound library decodes them.
#include "support/FuzzSupport.hpp"

#include "engine/audio/soundlib/WavDecoder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = KivFuzz::WriteInput("Resources/Audio/Fuzzed.wav", KivFuzz::AsText(data, size));
    KivSound::detail::PcmData pcm;
    std::string detail;
    // The decoder takes a path, hence the input is written to disk first; its result is ignored,
    // since refusing a malformed file is an ordinary outcome.
    KivSound::detail::decodeWavFile(path.c_str(), &pcm, &detail);
    return 0;
}
