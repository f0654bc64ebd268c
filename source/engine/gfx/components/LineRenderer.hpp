#pragma once
// A fixed-capacity list of coloured line segments in one line model. The graphics system owns the
// debug instance, which the debug shapes, the ray casts and the debug outlines fill; it draws and
// empties it once per frame while debug drawing is on. No file creates one (no factory creator).
#include "engine/gfx/components/Renderable.hpp"

#include <glm/vec3.hpp>

namespace Kiv
{

class LineRenderer : public Renderable
{
    KIV_TYPE(LineRenderer, Renderable, "Kiv::LineRenderer")
public:
    static constexpr unsigned kDebugCapacity = 2048;

    // The line model holds 2 x capacity vertices, allocated once on the GPU.
    explicit LineRenderer(unsigned capacity = kDebugCapacity);
    ~LineRenderer() override;

    // Appends one segment to the CPU copy; lines past the capacity are dropped.
    void AddLine(const glm::vec3& from, const glm::vec3& to, const Color& color);
    // Sends the used vertices (only those, with glBufferSubData) and draws them as lines with the
    // renderer's program made current; the caller sets "mtxViewProj".
    virtual void Flush();
    // Forgets the lines collected so far.
    void Clear() { mUsedVertices = 0; }

    unsigned LineCount() const { return mUsedVertices / 2; }
    unsigned Capacity() const { return mCapacity; }
    Model* GetLineModel() const { return mLineModel; }

private:
    Model* mLineModel = nullptr;
    unsigned mUsedVertices = 0;
    unsigned mCapacity = kDebugCapacity;
};

} // namespace Kiv
