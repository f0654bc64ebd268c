#pragma once
// The rules every OpenGL wrapper follows: GL calls run on the main thread only, they are skipped
// when no GL context is current (headless runs and tests load resources without a window), and
// errors are reported after each call without stopping the program.
#include <GL/glew.h>
#include <ostream>

namespace Kiv
{

// True on the thread that ran the program's static initialisation (the thread main() runs on).
bool IsMainThread();

// True when a GL context is current on this thread and the GL entry points are loaded.
bool GlReady();

// The guard at the top of every GL wrapper: false (after an assertion box) when called off the
// main thread, false without a box when there is no context. Callers skip their GL work on false.
bool GlCallAllowed(const char* sourceFile, int line);

// Drains glGetError and writes "GL_<NAME> - <file>:<line>\n" to the debugger output for each
// error. Never stops the program.
void CheckGLError(const char* sourceFile, int line);

// The name CheckGLError prints after "GL_" (empty for codes it does not know).
const char* GLErrorName(GLenum error);

// Where the graphics code writes its "Uniform: ... not found." lines; standard output unless set.
std::ostream& GraphicsLog();
// Redirects the graphics log (tests); returns the previous stream.
std::ostream& SetGraphicsLog(std::ostream& stream);

} // namespace Kiv

#define KIV_GL_CHECK() ::Kiv::CheckGLError(__FILE__, __LINE__)
#define KIV_GL_ALLOWED() ::Kiv::GlCallAllowed(__FILE__, __LINE__)
