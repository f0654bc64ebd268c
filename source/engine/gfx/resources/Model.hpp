#pragma once
// A vertex array with its buffer and primitive. The vertices stay on the CPU; users fill the
// vector and call Upload.
#include "engine/manager/IBase.hpp"

#include <GL/glew.h>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace Kiv
{

// 36 bytes: attribute 0 position (byte 0), 1 texture coordinates (byte 12), 2 colour (byte 20).
struct Vertex
{
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};
static_assert(sizeof(Vertex) == 36 && offsetof(Vertex, uv) == 12 && offsetof(Vertex, color) == 20,
              "the vertex layout is part of every shader's input");

class Model : public IBase
{
    KIV_TYPE(Model, IBase, "Kiv::Model")
public:
    enum Primitive : int
    {
        kLines = 1,
        kTriangles = 2
    };
    enum PolygonMode : int
    {
        kFilled = 0,
        kOutlined = 1
    };

    // Filled triangles.
    Model();
    // The given primitive, outlined.
    explicit Model(int primitive);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Sends the vertices to the buffer. A buffer of the same size is overwritten in place instead
    // of being allocated again (the shared quad uploads twice per draw).
    void Upload();
    // Draws vertices first to last (clamped to the last vertex); (-1, -1) draws all.
    void Draw(int first, int last);
    // (1, 1) on a six-vertex model restores the quad's texture coordinates; anything else scales
    // the current ones. Uploads.
    void SetUVScale(const glm::vec2& scale);

    GLuint GetVertexArray() const { return mVertexArray; }
    GLuint GetBuffer() const { return mBuffer; }

    int primitive = kTriangles;
    int polygonMode = kFilled;
    std::vector<Vertex> vertices;

private:
    void CreateObjects();
    void DescribeAttributes();

    GLuint mVertexArray = 0;
    GLuint mBuffer = 0;
    std::size_t mBufferBytes = 0;
    bool mbAttributesSet = false;
};

} // namespace Kiv
