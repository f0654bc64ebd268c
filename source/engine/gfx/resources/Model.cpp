/*
 * Keeps a vertex list on the CPU, copies it to a GL buffer and draws ranges of it. The
 * constructors make the GL objects, Upload fills the buffer and describes its layout the first
 * time, and Draw reads what was last uploaded. Draw takes its limits from the CPU vector, so a
 * change in the number of vertices needs an Upload before the next Draw.
 */
#include "engine/gfx/resources/Model.hpp"

#include "engine/core/Platform.hpp"
#include "engine/gfx/resources/GlCheck.hpp"

#include <algorithm>

namespace Kiv
{
namespace
{
// The quad's texture coordinates in vertex order.
const glm::vec2 kQuadUVs[6] = {{0, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
} // namespace

Model::Model()
{
    CreateObjects();
}

Model::Model(int primitiveKind) : primitive(primitiveKind), polygonMode(kOutlined)
{
    CreateObjects();
}

Model::~Model()
{
    if ((mBuffer == 0 && mVertexArray == 0) || !KIV_GL_ALLOWED()) return;
    glDeleteBuffers(1, &mBuffer);
    glDeleteVertexArrays(1, &mVertexArray);
}

void Model::CreateObjects()
{
    if (!KIV_GL_ALLOWED()) return; // headless: no GL objects, Upload and Draw do nothing
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mBuffer);
}

void Model::DescribeAttributes()
{
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    KIV_GL_CHECK();
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment,
    // not an address, so Upload has to bind mBuffer before coming here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    KIV_GL_CHECK();
    glEnableVertexAttribArray(1);
    KIV_GL_CHECK();
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    KIV_GL_CHECK();
    glEnableVertexAttribArray(2);
    KIV_GL_CHECK();
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    KIV_GL_CHECK();
}

void Model::Upload()
{
    if (mVertexArray == 0 || !KIV_GL_ALLOWED()) return;
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    const std::size_t bytes = vertices.size() * sizeof(Vertex);
    // Six vertices take 216 bytes; a second upload of six overwrites them, while a seventh makes
    // 252 and allocates anew. The attribute flag sends the first upload to glBufferData even when
    // the vector is empty and both sizes are 0.
    if (bytes == mBufferBytes && mbAttributesSet)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    else
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STATIC_DRAW);
    mBufferBytes = bytes;
    KIV_GL_CHECK();
    // The vertex array remembers the attribute layout and the buffer it reads from.
    if (!mbAttributesSet) DescribeAttributes();
    mbAttributesSet = true;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Model::Draw(int first, int last)
{
    const int count = static_cast<int>(vertices.size());
    // The pair (-1, -1) passes this test, even for an empty model; there it becomes 0 to -1 and is
    // stopped by the second test below. That test also rejects a lone negative start such as (-1,
    // 3). With six vertices, (2, 100) is clamped to 2 to 5 and draws four.
    if (last < first || first >= count) return;
    if (first == -1 && last == -1)
    {
        first = 0;
        last = count - 1;
    }
    last = std::min(last, count - 1);
    if (first < 0 || last < first || !KIV_GL_ALLOWED()) return;
    if (mVertexArray != 0)
    {
        glBindVertexArray(mVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    }
    KIV_GL_CHECK();
    // The polygon mode is global GL state and is not restored afterwards, so it is set again for
    // each draw.
    if (polygonMode == kFilled)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    else if (polygonMode == kOutlined)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    {
        // Mesa's software rasteriser keeps some of the bin memory it takes for large targets until
        // the process ends.
        Platform::SystemLibraryAllocations driver;
        if (primitive == kLines)
            glDrawArrays(GL_LINES, first, last - first + 1);
        else if (primitive == kTriangles)
            glDrawArrays(GL_TRIANGLES, first, last - first + 1);
    }
    KIV_GL_CHECK();
}

void Model::SetUVScale(const glm::vec2& scale)
{
    // Scales accumulate: (2, 2) applied twice leaves a corner at (1, 1) with (4, 4). Going through
    // (1, 1) first is what returns a quad to its base; with another vertex count (1, 1) changes
    // nothing.
    if (scale == glm::vec2(1.0f, 1.0f) && vertices.size() == 6)
    {
        for (std::size_t i = 0; i < 6; ++i)
            vertices[i].uv = kQuadUVs[i];
    }
    else
    {
        for (Vertex& v : vertices)
            v.uv *= scale;
    }
    Upload();
}

} // namespace Kiv
