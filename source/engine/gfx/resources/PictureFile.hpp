#pragma once
// Reading picture files before they reach the decoder. A picture is decoded in the format its file
// name says, never in whatever format its first bytes resemble, and only after its header has told
// its size and its structure has been walked: a file cut off, mislabelled or claiming an enormous
// size is refused with a reason instead of hanging or exhausting the decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace Kiv
{

namespace PictureFiles
{
// The largest side a picture may have, in pixels: also the largest texture the drawing side is
// asked to make.
constexpr int kMaxSide = 16384;
// Files larger than this are not read into memory at all.
constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;
} // namespace PictureFiles

enum class PictureFormat
{
    Unknown,
    Png
};

// The format a file name says: ".png" (exactly, as the importers match extensions) is a PNG.
PictureFormat PictureFormatOf(const std::string& path);

struct PictureHeader
{
    int width = 0;
    int height = 0;
    // Empty when the file may be decoded; otherwise what is wrong with it.
    std::string problem;
    bool Readable() const { return problem.empty(); }
};

// Walks a PNG from its signature to its end chunk: the header chunk first with a size of 1 to
// kMaxSide per side and a known pixel layout, every chunk inside the file with a sound length, a
// type of letters and a matching CRC, at least one image data chunk, and the end chunk.
PictureHeader CheckPng(std::string_view bytes);

// The CRC-32 PNG chunks carry (over the chunk type and data).
std::uint32_t PngCrc(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);

// Checks the bytes as the given format and decodes them. Null, with the reason in problem, when
// the picture is refused or the decoder fails. The surface is as the decoder made it.
SDL_Surface* DecodePicture(std::string_view bytes, PictureFormat format, std::string& problem);

// Reads the file (refusing one larger than kMaxFileBytes) and decodes it in the format its name
// says. Null, with the reason in problem, when it cannot be had.
SDL_Surface* ReadPictureFile(const std::string& path, std::string& problem);

} // namespace Kiv
