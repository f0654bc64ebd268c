#include "support/GlContext.hpp"

#include <GL/glew.h>
#include <cstdlib>

namespace KivTest
{

GlContext& GlContext::Shared()
{
    static GlContext* context = new GlContext(); // never deleted, see the header
    return *context;
}

GlContext::GlContext()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        Fail("no display: DISPLAY is not set (run under Xvfb)");
        return;
    }
    // SDL's video start-up opens a D-Bus session connection (screen saver, input methods) that it
    // never frees, and without a session bus libdbus may try to launch one: the tests need neither.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Fail(std::string("SDL video could not start: ") + SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("kiv-gl-test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mWindow)
    {
        Fail(std::string("no window: ") + SDL_GetError());
        return;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext)
    {
        Fail(std::string("no OpenGL 4.2 core context: ") + SDL_GetError());
        return;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
    {
        Fail("GLEW could not load the OpenGL functions");
        return;
    }
    // GLEW's extension query is not valid in a core context; its error is not the tests'.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    MakeCurrent(false);
}

void GlContext::Fail(const std::string& reason)
{
    mReason = reason;
    if (mContext) SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
}

void GlContext::MakeCurrent(bool current) const
{
    if (mContext) SDL_GL_MakeCurrent(mWindow, current ? mContext : nullptr);
}

void GlTest::SetUpTestSuite()
{
    GlContext::Shared().MakeCurrent(true);
}

void GlTest::TearDownTestSuite()
{
    GlContext::Shared().MakeCurrent(false);
}

void GlTest::SetUp()
{
    if (!GlContext::Shared().Available())
        GTEST_SKIP() << "OpenGL test skipped: " << GlContext::Shared().Reason();
}

} // namespace KivTest
