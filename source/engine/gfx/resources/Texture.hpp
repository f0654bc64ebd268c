#pragma once
// A 2D texture made from a decoded image. The image is decoded into an SDL surface (on any
// thread), then Upload makes the GL texture from it on the main thread and frees the surface.
#include "engine/manager/IBase.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_PixelFormat;

namespace Kiv
{

// How glTexImage2D must step through a surface's rows: GL_UNPACK_ALIGNMENT and
// GL_UNPACK_ROW_LENGTH (in pixels, 0 = the width) that make GL's row stride equal the pitch.
// rowLength is -1 when no setting can describe the pitch.
struct UnpackLayout
{
    int alignment = 4;
    int rowLength = 0;
};
UnpackLayout UnpackLayoutFor(int width, int bytesPerPixel, int pitch);

// Turns whatever SDL_image decoded into the two layouts textures are made from: one byte per
// pixel for 8-bit greyscale (a palette that is the plain grey ramp, without a colour key), 32-bit
// RGBA in byte order for everything else (BGR, palette, 16-bit, grey with alpha...). Takes
// ownership of the surface and returns the one to keep (null when the conversion fails).
SDL_Surface* NormalizeSurface(SDL_Surface* surface);

// Holds SDL's shared descriptors of the RGB pixel formats decoded and normalised images use. SDL
// makes each on first use under a spin lock of its own, which ThreadSanitizer cannot see; making
// them before any loader thread starts orders their set-up before every decode in its view too.
class DecoderPixelFormats
{
public:
    DecoderPixelFormats();
    ~DecoderPixelFormats();
    DecoderPixelFormats(const DecoderPixelFormats&) = delete;
    DecoderPixelFormats& operator=(const DecoderPixelFormats&) = delete;

private:
    std::vector<SDL_PixelFormat*> mFormats;
};

class Texture : public IBase
{
    KIV_TYPE(Texture, IBase, "Kiv::Texture")
public:
    Texture() = default;
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG into the surface, normalised, and takes the size from it (ReadPictureFile: the
    // file is checked before it is decoded). Touches no GL state, so loader threads call it. False,
    // with no surface kept and the reason printed, when the file cannot be decoded.
    bool LoadImage(const std::string& path);
    // A decoded image waiting for its upload, or a GL texture holding one: false for a picture that
    // could not be read (its GL texture, if made, is empty), which is drawn as the default picture.
    bool HasImage() const;
    // Holds a surface as it is (no normalisation); the texture frees it.
    void SetSurface(SDL_Surface* surface);
    SDL_Surface* GetSurface() const { return mSurface; }

    // Makes a fresh GL texture (deleting the old one) with nearest filtering and repeat wrapping,
    // and picks the pixel format from the surface. False, with the surface freed, for a surface of
    // fewer than three bytes per pixel that is not single-channel.
    bool CreateGLTexture();
    // CreateGLTexture, flip the rows, send the pixels and free the surface. Without a GL context the
    // surface stays for a later upload.
    void Upload();
    void Bind() const;

    GLuint GetId() const { return mId; }
    GLenum GetPixelFormat() const { return mPixelFormat; }

    // Sent as "Tex_Transform": a sprite sheet selects a frame with it, a draw resets it.
    glm::mat4 texTransform{1.0f};
    int width = 0;
    int height = 0;

private:
    void FreeSurface();
    void DeleteGLTexture();

    SDL_Surface* mSurface = nullptr;
    GLuint mId = 0;
    GLenum mPixelFormat = GL_RGB;
    bool mHasPixels = false;
};

} // namespace Kiv
