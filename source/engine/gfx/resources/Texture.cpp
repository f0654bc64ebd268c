/*
 * Carries a picture from a decoded SDL surface to a GL texture. LoadImage decodes and normalises
 * into mSurface; Upload makes the GL object, flips the rows, sends them with an unpack layout
 * matching the pitch and frees the surface. So the pixels are in mSurface before an upload and in
 * GL after it, with mHasPixels recording the second state. NormalizeSurface leaves 4-byte RGBA or
 * 1-byte grey, the two cases that LoadImage brings to CreateGLTexture's format switch.
 */
#include "engine/gfx/resources/Texture.hpp"

#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/PictureFile.hpp"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace Kiv
{
namespace
{
// An 8-bit palette that is exactly the opaque grey ramp is a greyscale image: its indices are
// the grey values, so it can go to GL as one channel without expanding it.
bool IsGreyRamp(SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    if (format->BitsPerPixel != 8 || !format->palette || SDL_HasColorKey(surface)) return false;
    const SDL_Palette* palette = format->palette;
    for (int i = 0; i < palette->ncolors; ++i)
    {
        const SDL_Color& c = palette->colors[i];
        // Entry 100 must be (100, 100, 100, 255), for example; one that differs sends the image to
        // the RGBA conversion instead.
        if (c.r != i || c.g != i || c.b != i || c.a != 255) return false;
    }
    return palette->ncolors > 0;
}

void SwapRows(std::uint8_t* a, std::uint8_t* b, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        std::swap(a[i], b[i]);
}

// Row i trades places with row height-1-i; an odd height keeps its middle row.
void FlipRows(SDL_Surface* surface)
{
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * surface->format->BytesPerPixel;
    for (int i = 0; i < surface->h / 2; ++i)
        SwapRows(pixels + static_cast<std::size_t>(i) * surface->pitch,
                 pixels + static_cast<std::size_t>(surface->h - 1 - i) * surface->pitch, rowBytes);
}

int AlignUp(int value, int alignment)
{
    // Integer division rounds down, so adding alignment - 1 first rounds up: for 15 and 8, 22 / 8
    // = 2, times 8 = 16.
    return (value + alignment - 1) / alignment * alignment;
}

// Sends the surface's pixels with an unpack state that matches its pitch, then restores GL's
// defaults so other uploads are not affected. A pitch no unpack state describes is repacked.
void SendPixels(SDL_Surface* surface, GLenum pixelFormat)
{
    const int bpp = surface->format->BytesPerPixel;
    const UnpackLayout layout = UnpackLayoutFor(surface->w, bpp, surface->pitch);
    const void* pixels = surface->pixels;
    std::vector<std::uint8_t> packed;
    if (layout.rowLength < 0)
    {
        // Copies each row without its padding, so the result is tightly packed and needs alignment
        // 1 and row length 0.
        const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * bpp;
        packed.resize(rowBytes * surface->h);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(packed.data() + y * rowBytes,
                        static_cast<const std::uint8_t*>(surface->pixels) +
                            static_cast<std::size_t>(y) * surface->pitch,
                        rowBytes);
        pixels = packed.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, layout.rowLength < 0 ? 1 : layout.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, layout.rowLength < 0 ? 0 : layout.rowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    KIV_GL_CHECK();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
} // namespace

UnpackLayout UnpackLayoutFor(int width, int bytesPerPixel, int pitch)
{
    if (width <= 0 || bytesPerPixel <= 0 || pitch < width * bytesPerPixel) return {4, -1};
    if (pitch % bytesPerPixel == 0)
    {
        // Alignment 1 adds no padding, so the row length alone sets the stride: 3 pixels of 3
        // bytes with a pitch of 12 give a row length of 4.
        const int pixelsPerRow = pitch / bytesPerPixel;
        return {1, pixelsPerRow == width ? 0 : pixelsPerRow};
    }
    // The pitch is not a whole number of pixels here, so the padding must come from alignment: 5
    // pixels of 3 bytes are 15, and a pitch of 16 matches alignment 8. A pitch of 20 matches none
    // and ends as -1.
    for (int alignment : {8, 4, 2})
        if (AlignUp(width * bytesPerPixel, alignment) == pitch) return {alignment, 0};
    return {4, -1};
}

SDL_Surface* NormalizeSurface(SDL_Surface* surface)
{
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32 || IsGreyRamp(surface)) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The input is freed even when the conversion failed, so the caller must use only the returned
    // pointer.
    SDL_FreeSurface(surface);
    return converted;
}

DecoderPixelFormats::DecoderPixelFormats()
{
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                          SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGRA32})
        if (SDL_PixelFormat* descriptor = SDL_AllocFormat(format)) mFormats.push_back(descriptor);
}

DecoderPixelFormats::~DecoderPixelFormats()
{
    for (SDL_PixelFormat* descriptor : mFormats)
        SDL_FreeFormat(descriptor);
}

Texture::~Texture()
{
    FreeSurface();
    DeleteGLTexture();
}

bool Texture::LoadImage(const std::string& path)
{
    std::string problem;
    SDL_Surface* decoded = ReadPictureFile(path, problem);
    if (!decoded) std::printf("The picture \"%s\" is not read: %s\n", path.c_str(), problem.c_str());
    // A failed decode passes null through here too, which drops an earlier surface; width and
    // height keep their old values.
    SetSurface(NormalizeSurface(decoded));
    return mSurface != nullptr;
}

bool Texture::HasImage() const
{
    return mSurface != nullptr || mHasPixels;
}

void Texture::SetSurface(SDL_Surface* surface)
{
    FreeSurface();
    mSurface = surface;
    if (surface)
    {
        width = surface->w;
        height = surface->h;
    }
}

void Texture::FreeSurface()
{
    if (mSurface) SDL_FreeSurface(mSurface);
    mSurface = nullptr;
}

void Texture::DeleteGLTexture()
{
    if (mId == 0 || !KIV_GL_ALLOWED()) return;
    glBindTexture(GL_TEXTURE_2D, mId);
    glDeleteTextures(1, &mId);
    glBindTexture(GL_TEXTURE_2D, 0);
    mId = 0;
    mHasPixels = false;
}

bool Texture::CreateGLTexture()
{
    if (!KIV_GL_ALLOWED()) return false;
    DeleteGLTexture();
    glGenTextures(1, &mId);
    if (mId != 0) glBindTexture(GL_TEXTURE_2D, mId);
    KIV_GL_CHECK();

    mPixelFormat = GL_RGB;
    if (mSurface)
    {
        switch (mSurface->format->BytesPerPixel)
        {
        case 4:
            mPixelFormat = GL_RGBA;
            break;
        case 3:
            mPixelFormat = GL_RGB;
            break;
        case 1:
            mPixelFormat = GL_RED;
            break;
        // A 2-byte surface can arrive only through SetSurface, as NormalizeSurface yields 4 or 1
        // bytes per pixel.
        default:
            glBindTexture(GL_TEXTURE_2D, 0);
            FreeSurface();
            return false;
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // GL's default minifying filter needs mipmaps, and only level 0 is sent; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (mPixelFormat == GL_RED)
    {
        // A greyscale image samples as grey, not as red.
        const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    KIV_GL_CHECK();
    return true;
}

void Texture::Upload()
{
    if (!KIV_GL_ALLOWED()) return; // headless: the surface waits for a context
    if (!CreateGLTexture())
    {
        std::fputs("Texture was created with less than three channels (RGB) - Potential fix: re-save it "
                   "again in Paint",
                   stdout);
        return;
    }
    // With no surface the new texture stays empty: a second Upload needs a new surface first, as
    // CreateGLTexture has already deleted the old texture.
    if (mId == 0 || !mSurface) return;
    glBindTexture(GL_TEXTURE_2D, mId);
    const bool locked = SDL_MUSTLOCK(mSurface) && SDL_LockSurface(mSurface) == 0;
    // GL takes the first row as the bottom one, while the surface starts at the top. The flip is
    // done in place, so it must happen once per surface; freeing the surface below ensures that.
    FlipRows(mSurface);
    SendPixels(mSurface, mPixelFormat);
    mHasPixels = true;
    if (locked) SDL_UnlockSurface(mSurface);
    FreeSurface();
}

void Texture::Bind() const
{
    if (mId != 0 && KIV_GL_ALLOWED()) glBindTexture(GL_TEXTURE_2D, mId);
}

} // namespace Kiv
