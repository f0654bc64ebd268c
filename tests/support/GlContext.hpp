#pragma once
// An OpenGL 4.2 core context for tests of GPU objects: a hidden SDL window with GLEW loaded,
// made once per process and current only while a GL test suite runs, so the suites without GL
// keep testing the headless paths. Without a display the context is unavailable and the GL tests
// are skipped with the reason.
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace KivTest
{

class GlContext
{
public:
    // The process's context, made on first use. It lives until the process ends: the GL driver
    // and SDL keep state for the whole run, and tearing them down between suites only makes them
    // leak.
    static GlContext& Shared();

    bool Available() const { return mContext != nullptr; }
    const std::string& Reason() const { return mReason; }
    // Current on the calling thread, or no context current at all.
    void MakeCurrent(bool current) const;

private:
    GlContext();
    void Fail(const std::string& reason);

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    std::string mReason;
};

// Base of GL test fixtures: the shared context is current while the suite runs; every test is
// skipped when there is none.
class GlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

} // namespace KivTest
