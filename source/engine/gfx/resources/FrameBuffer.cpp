/*
 * Builds an off-screen colour target and switches drawing between it and the default framebuffer.
 * The texture's size and its resource wrapper are set up before the GL guard, so a headless run
 * still gets a colour texture of the requested size while mId stays 0. Bind and the destructor
 * read that 0 as nothing to bind or delete.
 */
#include "engine/gfx/resources/FrameBuffer.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Texture.hpp"

namespace Kiv
{

FrameBuffer::FrameBuffer(int width, int height)
    : mDrawBuffers{GL_COLOR_ATTACHMENT0}, mWidth(width), mHeight(height)
{
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    mColorTexture = std::make_shared<TResource<Texture>>();
    if (!KIV_GL_ALLOWED())
    {
        mColorTexture->SetData(std::move(texture));
        return; // headless: nothing to draw into
    }
    glGenFramebuffers(1, &mId);
    glBindFramebuffer(GL_FRAMEBUFFER, mId);
    texture->CreateGLTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture->GetId(), 0);
    KIV_GL_CHECK();
    // Handed over only after the attachment above: the move empties the local pointer that GetId
    // was called through.
    mColorTexture->SetData(std::move(texture));
    KIV_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
               "Frame Buffer wasn't created properly");
    BindDefault();
    glBindTexture(GL_TEXTURE_2D, 0);
}

FrameBuffer::~FrameBuffer()
{
    if (mId != 0 && KIV_GL_ALLOWED()) glDeleteFramebuffers(1, &mId);
}

void FrameBuffer::Bind() const
{
    if (mId != 0 && KIV_GL_ALLOWED()) glBindFramebuffer(GL_FRAMEBUFFER, mId);
}

void FrameBuffer::BindDefault()
{
    if (KIV_GL_ALLOWED()) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace Kiv
