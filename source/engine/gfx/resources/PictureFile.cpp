/*
 * Turns a PNG file into an SDL surface, or into a null pointer and a reason. ReadPictureFile
 * limits the file size and loads the bytes, DecodePicture has CheckPng walk the chunks, and only
 * then does SDL_image see the data. The decoded size is finally compared with the size in the
 * header. Inside the checks a refusal travels as a PictureHeader whose problem text is not empty.
 */
#include "engine/gfx/resources/PictureFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Kiv
{
namespace
{
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The most a deflate stream can expand: one length-258 match in about two bits.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Assembled byte by byte, so the result does not depend on the machine's byte order: 00 00 01 00
// gives 256. The casts come before the shifts because a first byte of 0x80 or more would not fit a
// signed int after moving up 24 bits.
std::uint32_t BigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const std::array<std::uint32_t, 256>& CrcTable()
{
    // Built once, on first use. Entry n is byte n after eight single-bit steps: 128 is shifted
    // down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Bits per pixel of a header's bit depth and colour type; 0 for a combination PNG does not have.
int BitsPerPixel(int bitDepth, int colourType)
{
    const auto depthIn = [bitDepth](std::initializer_list<int> allowed)
    {
        for (int d : allowed)
            if (d == bitDepth) return true;
        return false;
    };
    switch (colourType)
    {
    case 0: // grey
        return depthIn({1, 2, 4, 8, 16}) ? bitDepth : 0;
    case 2: // RGB
        return depthIn({8, 16}) ? 3 * bitDepth : 0;
    case 3: // palette
        return depthIn({1, 2, 4, 8}) ? bitDepth : 0;
    case 4: // grey and alpha
        return depthIn({8, 16}) ? 2 * bitDepth : 0;
    case 6: // RGBA
        return depthIn({8, 16}) ? 4 * bitDepth : 0;
    default:
        return 0;
    }
}

PictureHeader Refuse(std::string problem)
{
    PictureHeader header;
    header.problem = std::move(problem);
    return header;
}

// The header chunk's 13 bytes: the size and a pixel layout the decoder knows.
PictureHeader ReadPngHeader(const unsigned char* data, int& bitsPerPixel)
{
    const std::uint32_t width = BigEndian32(data);
    const std::uint32_t height = BigEndian32(data + 4);
    // Compared while still unsigned: a side of 0x80000000 would turn negative in the int fields
    // and slip under the upper limit.
    if (width == 0 || height == 0 || width > std::uint32_t(PictureFiles::kMaxSide) ||
        height > std::uint32_t(PictureFiles::kMaxSide))
        return Refuse("a PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels (each side must be 1 to " + std::to_string(PictureFiles::kMaxSide) + ")");
    bitsPerPixel = BitsPerPixel(data[8], data[9]);
    // Bytes 10 to 12 are the compression, filter and interlace methods; PNG defines only 0 for the
    // first two, and 0 or 1 for the third.
    if (bitsPerPixel == 0 || data[10] != 0 || data[11] != 0 || data[12] > 1)
        return Refuse("a PNG header with an unknown pixel layout");
    PictureHeader header;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return header;
}
} // namespace

PictureFormat PictureFormatOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a directory, as in "fonts.v2/atlas", so
    // the file itself has no extension. The comparison below is case-sensitive: "a.PNG" is
    // Unknown.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return PictureFormat::Unknown;
    return path.compare(dot + 1, std::string::npos, "png") == 0 ? PictureFormat::Png : PictureFormat::Unknown;
}

std::uint32_t PngCrc(const unsigned char* data, std::size_t size, std::uint32_t crc)
{
    const auto& table = CrcTable();
    // Inverting on entry and exit lets a checksum be continued: passing the result for one block
    // as crc with the next block gives the CRC of both joined.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

PictureHeader CheckPng(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0)
        return Refuse("not a PNG file (its first bytes are no PNG signature)");

    PictureHeader header;
    bool haveHeader = false;
    int bitsPerPixel = 0;
    std::uint64_t imageDataBytes = 0;
    std::size_t at = sizeof kPngSignature;
    for (;;)
    {
        // Here at never exceeds size, so the subtraction cannot wrap. Twelve bytes are the
        // smallest chunk: length, type and CRC of four each, with no data.
        if (size - at < 12) return Refuse("a PNG cut off before its end chunk");
        const std::uint32_t length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > 0x7FFFFFFFu) return Refuse("a PNG chunk with an impossible length");
        // Written as a subtraction so that a huge length cannot overflow a sum. With 100 bytes and
        // at = 8, a length of 80 just fits.
        if (length > size - at - 12) return Refuse("a PNG cut off inside a chunk");
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return Refuse("a PNG chunk whose type is not four letters");
        // The CRC covers type and data but not the length field. For the 13-byte header chunk that
        // is 17 bytes, and the stored value starts 21 bytes into the chunk.
        if (PngCrc(type, std::size_t(length) + 4) != BigEndian32(type + 4 + length))
            return Refuse("a PNG chunk whose CRC does not match (a damaged file)");
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!haveHeader)
        {
            // The exact length matters beyond the format rule: ReadPngHeader reads 13 bytes
            // without a bound of its own.
            if (name != "IHDR" || length != 13) return Refuse("a PNG that does not start with its header");
            header = ReadPngHeader(type + 4, bitsPerPixel);
            if (!header.Readable()) return header;
            haveHeader = true;
        }
        else if (name == "IHDR")
            return Refuse("a PNG with two headers");
        else if (name == "IDAT")
            imageDataBytes += length;
        else if (name == "IEND")
            break;
        at += std::size_t(length) + 12;
    }
    if (imageDataBytes == 0) return Refuse("a PNG without image data");
    // The compressed rows can hold at most so many pixels: a header claiming more is damaged, and
    // the decoder would make the whole picture before finding that out.
    const std::uint64_t pixelBytes =
        std::uint64_t(header.width) * std::uint64_t(header.height) * std::uint64_t(bitsPerPixel) / 8;
    // A 1000 x 1000 picture at 32 bits per pixel needs 4,000,000 bytes. With 3,874 bytes of image
    // data the limit is 3,998,992 and it is refused; with 3,875 it is 4,000,024 and it passes. The
    // factors are widened to 64 bits because the largest size overflows 32.
    if (pixelBytes > imageDataBytes * kMaxDeflateRatio + 1024)
        return Refuse("a PNG whose image data is far too short for its size");
    return header;
}

SDL_Surface* DecodePicture(std::string_view bytes, PictureFormat format, std::string& problem)
{
    if (format != PictureFormat::Png)
    {
        problem = "not a picture format the engine reads (pictures are \".png\" files)";
        return nullptr;
    }
    const PictureHeader header = CheckPng(bytes);
    if (!header.Readable())
    {
        problem = header.problem;
        return nullptr;
    }
    // The stream reads the caller's bytes in place, so they must stay alive until decoding ends.
    // The size limit in ReadPictureFile keeps its files within the range of int.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream)
    {
        problem = "could not read the picture from memory";
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadPNG_RW(stream);
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding
    // succeeded.
    SDL_RWclose(stream);
    if (!surface)
    {
        problem = std::string("the PNG decoder refused it: ") + IMG_GetError();
        return nullptr;
    }
    if (surface->w != header.width || surface->h != header.height)
    {
        SDL_FreeSurface(surface);
        problem = "the PNG decoded to another size than its header says";
        return nullptr;
    }
    // The caller now owns the surface and releases it with SDL_FreeSurface.
    return surface;
}

SDL_Surface* ReadPictureFile(const std::string& path, std::string& problem)
{
    // With the error_code form a missing file or a directory becomes a reported problem instead of
    // an exception.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
    {
        problem = "the file cannot be opened";
        return nullptr;
    }
    if (size > PictureFiles::kMaxFileBytes)
    {
        problem = "a picture file of " + std::to_string(size) + " bytes is too large";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that shrank after its size was taken gives a short read and fails here. An empty file
    // reads successfully and is refused later for its missing signature.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    {
        problem = "the file cannot be read";
        return nullptr;
    }
    return DecodePicture(bytes, PictureFormatOf(path), problem);
}

} // namespace Kiv
