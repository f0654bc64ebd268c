/*
 * Turns a GLSL file into a GL shader object, with the text and the object living separately.
 * Compile fetches the text through ReadFile, hands it to GL and shows the compile log on failure;
 * ReleaseGlObject drops only the object. An mId of 0 means no object exists, so releasing twice
 * does nothing and a later Compile makes a new one.
 */
#include "engine/gfx/resources/Shader.hpp"

#include "engine/core/MessageBox.hpp"
#include "engine/gfx/resources/GlCheck.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace Kiv
{

std::string ShaderErrorCaption(const std::string& path)
{
    // The fixed text takes 26 of the 99 characters, so a path keeps at most its first 73.
    char caption[100];
    std::snprintf(caption, sizeof caption, "Shader Compilation Error: %s", path.c_str());
    return caption;
}

Shader::Shader(std::string path, int kind) : mKind(kind), mPath(std::move(path)) {}

Shader::~Shader()
{
    ReleaseGlObject();
}

void Shader::ReadFile()
{
    if (mbSourceRead) return;
    mbSourceRead = true;
    struct stat info
    {
    };
    if (::stat(mPath.c_str(), &info) != 0)
    {
        std::puts("Shader: File not found.");
        return;
    }
    std::ifstream in(mPath, std::ios::binary);
    // Opening a directory as a stream can succeed, hence the mode check.
    if (!in || S_ISDIR(info.st_mode))
    {
        std::puts("Shader: File does not contain any information.");
        return;
    }
    mSource.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Shader::Compile()
{
    if (!KIV_GL_ALLOWED()) return;
    ReadFile();
    if (mSource.empty()) return;
    if (mId == 0) mId = glCreateShader(mKind == kFragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    const char* source = mSource.c_str();
    glShaderSource(mId, 1, &source, nullptr);
    glCompileShader(mId);
    KIV_GL_CHECK();

    GLint compiled = GL_FALSE;
    glGetShaderiv(mId, GL_COMPILE_STATUS, &compiled);
    // A failed compile keeps mId, so ShaderProgram::Link still passes the object to the linker,
    // which rejects it.
    if (compiled == GL_TRUE) return;
    GLint logLength = 0;
    glGetShaderiv(mId, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0) return;
    std::vector<char> log(static_cast<std::size_t>(logLength) + 1, '\0');
    glGetShaderInfoLog(mId, logLength, nullptr, log.data());
    ShowErrorMessage(ShaderErrorCaption(mPath), log.data());
}

void Shader::ReleaseGlObject()
{
    if (mId == 0 || !KIV_GL_ALLOWED()) return;
    glDeleteShader(mId);
    mId = 0;
}

} // namespace Kiv
