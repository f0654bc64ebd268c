#pragma once
// A vertex and a fragment stage linked into a GL program, with the uniform setters the drawing
// code uses. Uniform locations are read once, when the program links.
#include "engine/manager/IBase.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kiv
{

class Shader;
struct Color;

class ShaderProgram : public IBase
{
    KIV_TYPE(ShaderProgram, IBase, "Kiv::ShaderProgram")
public:
    // Creates the program, places each stage at the index of its kind and links; prints "The
    // program failed to link with the shaders" when the link fails. The stages stay owned by their
    // resources: the program uses them only while it links.
    ShaderProgram(Shader* vertex, Shader* fragment);
    ~ShaderProgram() override;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // True when linked (at once when it already is). A stage whose GL object an earlier link
    // deleted is compiled again from its source. After a successful link the stages' GL objects are
    // deleted; after a failed one the link log holds the linker's text.
    bool Link();
    // Makes the program current when it has an id and is linked.
    void Use() const;

    GLuint GetId() const { return mId; }
    bool IsLinked() const { return mbLinked; }
    const std::string& GetLinkLog() const { return mLinkLog; }

    // The location of an active uniform, -1 when the program has none of that name.
    GLint GetUniformLocation(std::string_view name) const;

    // These print "Uniform: <name> not found." on the graphics log when the uniform is absent.
    void SetModColor(const glm::vec4& rgba); // "mod_color"
    void SetModColor(const Color& color);
    void SetDiffuseUnit(); // "ts_diffuse" = texture unit 0
    void SetBool(std::string_view name, bool value);
    // Matrix uniforms ("mtxViewProj", "mtxModel", "Tex_Transform"): column-major, silently skipped
    // when absent.
    void SetMatrix(std::string_view name, const glm::mat4& matrix);

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    void ReadUniformLocations();
    GLint LocationOrReport(std::string_view name) const;

    GLuint mId = 0;
    bool mbLinked = false;
    std::string mLinkLog;
    Shader* mStages[2] = {nullptr, nullptr};
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> mUniforms;
};

} // namespace Kiv
