/*
 * Links two stages into a GL program and sets its uniforms by name. The constructor files the
 * stages by kind and calls Link, which compiles a stage again if needed, attaches, links,
 * detaches, and on success deletes the stages' GL objects and fills mUniforms. The setters look
 * names up in that table and pass mId to glProgramUniform, so the program need not be current.
 * mbLinked gates Use, and an unlinked program has an empty table, so its setters send nothing.
 */
#include "engine/gfx/resources/ShaderProgram.hpp"

#include "engine/gfx/Color.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Shader.hpp"

#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace Kiv
{

ShaderProgram::ShaderProgram(Shader* vertex, Shader* fragment)
{
    if (!KIV_GL_ALLOWED()) return; // headless: the program stays empty and unlinked
    mId = glCreateProgram();
    // The kind is also the index, so the range test guards mStages and the argument order does not
    // matter. Two stages of the same kind leave one slot null, and Link then refuses the program.
    for (Shader* stage : {vertex, fragment})
        if (stage && (stage->GetKind() == Shader::kVertex || stage->GetKind() == Shader::kFragment))
            mStages[stage->GetKind()] = stage;
    if (!Link()) std::puts("The program failed to link with the shaders");
}

ShaderProgram::~ShaderProgram()
{
    if (mId == 0 || !KIV_GL_ALLOWED()) return;
    // GL keeps a deleted program alive while it is current, so it is made non-current first.
    glUseProgram(0);
    glDeleteProgram(mId);
}

bool ShaderProgram::Link()
{
    if (mbLinked) return true;
    if (mId == 0 || !KIV_GL_ALLOWED()) return false;

    // A stage whose file was missing or empty has no GL shader. GL would link a program without a
    // fragment stage and draw undefined colours with it: such a program does not link.
    bool complete = true;
    for (Shader* stage : mStages)
    {
        if (stage && stage->GetId() == 0 && !stage->GetSource().empty())
            stage->Compile(); // an earlier program's link deleted this stage's GL object
        // Tested after the recompile, so a stage that just regained its object counts.
        complete = complete && stage && stage->GetId() != 0;
    }
    GLint linked = GL_FALSE;
    if (complete)
    {
        for (Shader* stage : mStages)
            glAttachShader(mId, stage->GetId());
        glLinkProgram(mId);
        glGetProgramiv(mId, GL_LINK_STATUS, &linked);
        // GL only flags a deleted shader while it stays attached; detaching first lets
        // ReleaseGlObject really free it.
        for (Shader* stage : mStages)
            glDetachShader(mId, stage->GetId());
        KIV_GL_CHECK();
    }

    // The stages belong to resources that may go before this program: it keeps no pointer to them.
    Shader* stages[2] = {mStages[0], mStages[1]};
    // Cleared on failure too, so a second Link after a failed one finds no stages and returns
    // false.
    mStages[0] = mStages[1] = nullptr;
    if (linked == GL_TRUE)
    {
        for (Shader* stage : stages)
            if (stage) stage->ReleaseGlObject();
        mbLinked = true;
        ReadUniformLocations();
        return true;
    }
    mLinkLog = complete ? "" : "a stage has no compiled shader";
    GLint logLength = 0;
    glGetProgramiv(mId, GL_INFO_LOG_LENGTH, &logLength);
    if (complete && logLength > 0)
    {
        std::vector<char> log(static_cast<std::size_t>(logLength) + 1, '\0');
        glGetProgramInfoLog(mId, logLength, nullptr, log.data());
        mLinkLog = log.data();
    }
    return false;
}

void ShaderProgram::ReadUniformLocations()
{
    mUniforms.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(mId, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(mId, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    // maxLength counts the terminator; the extra byte keeps the buffer non-empty when there are no
    // uniforms and maxLength is 0.
    std::vector<char> name(static_cast<std::size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(mId, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        const GLint location = glGetUniformLocation(mId, name.data());
        if (location < 0) continue; // a member of a uniform block
        std::string key(name.data(), static_cast<std::size_t>(length));
        // For example "lights[0]", 9 characters long, is stored as it is and again as its first 6,
        // "lights", with the same location.
        mUniforms.emplace(key, location);
        // An array answers to its bare name as well as to "name[0]".
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0)
            mUniforms.emplace(key.substr(0, key.size() - 3), location);
    }
    KIV_GL_CHECK();
}

void ShaderProgram::Use() const
{
    if (mId != 0 && mbLinked && KIV_GL_ALLOWED()) glUseProgram(mId);
}

GLint ShaderProgram::GetUniformLocation(std::string_view name) const
{
    // The transparent hash and equal_to let find take a string_view without building a
    // std::string.
    auto it = mUniforms.find(name);
    return it == mUniforms.end() ? -1 : it->second;
}

GLint ShaderProgram::LocationOrReport(std::string_view name) const
{
    const GLint location = GetUniformLocation(name);
    if (location < 0) GraphicsLog() << "Uniform: " << name << " not found." << '\n';
    return location;
}

void ShaderProgram::SetModColor(const glm::vec4& rgba)
{
    const GLint location = LocationOrReport("mod_color");
    if (location >= 0 && KIV_GL_ALLOWED()) glProgramUniform4f(mId, location, rgba.r, rgba.g, rgba.b, rgba.a);
}

void ShaderProgram::SetModColor(const Color& color)
{
    SetModColor(color.ToVec4());
}

void ShaderProgram::SetDiffuseUnit()
{
    const GLint location = LocationOrReport("ts_diffuse");
    if (location >= 0 && KIV_GL_ALLOWED()) glProgramUniform1i(mId, location, 0);
}

void ShaderProgram::SetBool(std::string_view name, bool value)
{
    const GLint location = LocationOrReport(name);
    if (location >= 0 && KIV_GL_ALLOWED()) glProgramUniform1i(mId, location, value ? 1 : 0);
}

void ShaderProgram::SetMatrix(std::string_view name, const glm::mat4& matrix)
{
    const GLint location = GetUniformLocation(name);
    if (location >= 0 && KIV_GL_ALLOWED())
        glProgramUniformMatrix4fv(mId, location, 1, GL_FALSE, glm::value_ptr(matrix));
}

} // namespace Kiv
