#pragma once
// One GLSL stage compiled from a file. Reading the source touches no GL state and may run on a
// loader thread; compiling runs on the main thread.
#include "engine/manager/IBase.hpp"

#include <GL/glew.h>
#include <string>

namespace Kiv
{

class Shader : public IBase
{
    KIV_TYPE(Shader, IBase, "Kiv::Shader")
public:
    enum Kind : int
    {
        kVertex = 0,
        kFragment = 1
    };

    // Stores the path and kind; reading and compiling are separate steps, so a loader thread can
    // read the source and the main thread compile it.
    Shader(std::string path, int kind);
    // Deletes a GL shader object that no successful link has taken.
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads the whole file into the source, printing "Shader: File not found." when it does not
    // exist and "Shader: File does not contain any information." when it cannot be read. Reads
    // once: later calls keep what the first one found.
    void ReadFile();
    // Reads the source if that has not happened, creates the GL shader when it has none and
    // compiles. A compile error shows the compiler's log in a box captioned with the path.
    void Compile();
    // Deletes the GL shader object (a linked program no longer needs it); the source stays, so the
    // stage can be compiled again for another program.
    void ReleaseGlObject();

    GLuint GetId() const { return mId; }
    int GetKind() const { return mKind; }
    const std::string& GetSource() const { return mSource; }
    const std::string& GetPath() const { return mPath; }

private:
    GLuint mId = 0;
    int mKind = kVertex;
    std::string mSource;
    std::string mPath;
    bool mbSourceRead = false;
};

// "Shader Compilation Error: <path>", cut to the 99 characters the caption holds.
std::string ShaderErrorCaption(const std::string& path);

} // namespace Kiv
