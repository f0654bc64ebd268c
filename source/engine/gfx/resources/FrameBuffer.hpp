#pragma once
// An off-screen colour target: one RGB texture as colour attachment 0, no depth or stencil.
// Replaced, never resized: its owner makes a new one when the window size changes.
#include "engine/manager/IBase.hpp"
#include "engine/resources/IResource.hpp"

#include <GL/glew.h>
#include <memory>
#include <vector>

namespace Kiv
{

class Texture;

class FrameBuffer : public IBase
{
    KIV_TYPE(FrameBuffer, IBase, "Kiv::FrameBuffer")
public:
    // Makes the framebuffer and its width x height colour texture and asserts that it is complete
    // ("Frame Buffer wasn't created properly"). Leaves the default framebuffer bound.
    FrameBuffer(int width, int height);
    // Deletes the framebuffer; the colour texture goes with its last reference.
    ~FrameBuffer() override;
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    void Bind() const;
    static void BindDefault();

    GLuint GetId() const { return mId; }
    const std::shared_ptr<TResource<Texture>>& GetColorTexture() const { return mColorTexture; }
    const std::vector<GLenum>& GetDrawBuffers() const { return mDrawBuffers; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

private:
    GLuint mId = 0;
    std::shared_ptr<TResource<Texture>> mColorTexture;
    std::vector<GLenum> mDrawBuffers;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Kiv
