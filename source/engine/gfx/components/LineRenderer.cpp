/*
 * Collects line segments in a CPU vertex array and sends the used part to the GPU in one draw.
 * AddLine fills the array from the front and Flush uploads and draws it without emptying it, so
 * Clear must follow before the next batch.
 */
#include "engine/gfx/components/LineRenderer.hpp"

#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"

#include <algorithm>

namespace Kiv
{

LineRenderer::LineRenderer(unsigned capacity) : mLineModel(new Model(Model::kLines)), mCapacity(capacity)
{
    Vertex blank;
    blank.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Two vertices per line, 4096 for the default capacity; uploading them all now gives the GPU
    // buffer its full size, which glBufferSubData cannot extend later.
    mLineModel->vertices.assign(static_cast<std::size_t>(capacity) * 2, blank);
    mLineModel->Upload();
}

LineRenderer::~LineRenderer()
{
    delete mLineModel;
}

void LineRenderer::AddLine(const glm::vec3& from, const glm::vec3& to, const Color& color)
{
    if (mUsedVertices + 2 > mLineModel->vertices.size()) return;
    Vertex* v = &mLineModel->vertices[mUsedVertices];
    v[0].position = from;
    v[0].color = color.ToVec4();
    v[1].position = to;
    v[1].color = color.ToVec4();
    mUsedVertices += 2;
}

void LineRenderer::Flush()
{
    if (!mLineModel || mUsedVertices == 0) return;
    if (ShaderProgram* program = mShader ? mShader->GetData() : nullptr) program->Use();
    const std::size_t used = std::min<std::size_t>(mUsedVertices, mLineModel->vertices.size());
    if (KIV_GL_ALLOWED() && mLineModel->GetVertexArray() != 0)
    {
        glBindVertexArray(mLineModel->GetVertexArray());
        glBindBuffer(GL_ARRAY_BUFFER, mLineModel->GetBuffer());
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(used * sizeof(Vertex)),
                        mLineModel->vertices.data());
        KIV_GL_CHECK();
    }
    // The range ends at the last used vertex: 3 lines use 6 vertices, giving 0 to 5.
    mLineModel->Draw(0, static_cast<int>(used) - 1);
}

} // namespace Kiv
