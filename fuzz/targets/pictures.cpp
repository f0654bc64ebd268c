// Pictures through the texture loader, as the sprite importer reads them: once as the input is,
// and once with every PNG chunk's CRC made right, so the decoder behind the chunk walk is reached.
#include "support/FuzzSupport.hpp"

#include "engine/gfx/resources/PictureFile.hpp"
#include "engine/gfx/resources/Texture.hpp"

#include <string>

namespace
{
// The input with each chunk's CRC recomputed, as far as its chunk lengths lead.
std::string WithRightCrcs(std::string bytes)
{
    std::size_t at = 8;
    while (at + 12 <= bytes.size())
    {
        const auto byte = [&bytes](std::size_t i)
        { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (length > bytes.size() - at - 12) break;
        const std::uint32_t crc = Kiv::PngCrc(reinterpret_cast<const unsigned char*>(bytes.data() + at + 4),
                                              std::size_t(length) + 4);
        const std::size_t end = at + 8 + length;
        for (int i = 0; i < 4; ++i)
            bytes[end + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        at = end + 4;
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(KivFuzz::AsText(data, size));
    for (const std::string& variant : {bytes, WithRightCrcs(bytes)})
    {
        Kiv::Texture texture;
        texture.LoadImage(KivFuzz::WriteInput("Resources/Sprites/Fuzzed.png", variant));
        texture.Upload(); // headless: the image stays, as for a later upload
    }
    return 0;
}
