/*
 * Decides whether OpenGL may be called and reports the errors it has queued. GlCallAllowed tests
 * the thread before the context, since a context is current per thread and a worker would
 * otherwise pass for a headless run. CheckGLError goes through the same guard and then empties the
 * error queue. The log stream is a plain pointer shared by the process, with no locking.
 */
#include "engine/gfx/resources/GlCheck.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/core/Platform.hpp"

#include <SDL.h>
#include <iostream>
#include <string>
#include <thread>

namespace Kiv
{
namespace
{
// Captured during static initialisation, which runs on the main thread before main().
const std::thread::id kMainThread = std::this_thread::get_id();

std::ostream* gGraphicsLog = &std::cout;

// A lost context can report errors forever; no check drains more than this many.
constexpr int kMaxErrorsPerCheck = 64;
} // namespace

bool IsMainThread()
{
    return std::this_thread::get_id() == kMainThread;
}

bool GlReady()
{
    // GLEW's entry points are function pointers that stay null until it has loaded them, so a
    // current context alone is not enough.
    return SDL_GL_GetCurrentContext() != nullptr && glCreateProgram != nullptr;
}

bool GlCallAllowed(const char* sourceFile, int line)
{
    if (!IsMainThread())
    {
        Assert(false, sourceFile, line, "OpenGL call off the main thread");
        return false;
    }
    return GlReady();
}

const char* GLErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "";
    }
}

void CheckGLError(const char* sourceFile, int line)
{
    if (!GlCallAllowed(sourceFile, line)) return;
    for (int i = 0; i < kMaxErrorsPerCheck; ++i)
    {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        Platform::DebuggerOutput(std::string("GL_") + GLErrorName(error) + " - " +
                                 (sourceFile ? sourceFile : "") + ":" + std::to_string(line) + "\n");
    }
}

std::ostream& GraphicsLog()
{
    return *gGraphicsLog;
}

std::ostream& SetGraphicsLog(std::ostream& stream)
{
    // Only the address is kept: the stream must outlive its use here, and the caller restores the
    // old one by passing back the returned reference.
    std::ostream& previous = *gGraphicsLog;
    gGraphicsLog = &stream;
    return previous;
}

} // namespace Kiv
