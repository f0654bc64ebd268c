#pragma once
// The batched drawing path: within one camera, consecutive quads that share program, texture,
// blend function and wrap mode (plain renderables, sprites, lights and the particles of an
// emitter) go into one reused buffer of per-quad records and are drawn with one draw per run, in
// the order the per-renderable path would draw them and with the same picture: the batch program
// computes every position, texture coordinate and colour with the same operations as the basic
// program does for one quad. Any other renderable breaks the run and draws through its own Draw.
// Nothing is allocated per frame once the buffers have grown to the largest run seen.
//
// The records are read through a buffer texture by vertex number (four indexed vertices a quad, so
// each corner is shaded once) rather than as instanced attributes: Mesa's software rasteriser runs
// its vertex pipeline once per instance, which made an instanced run of 10,000 quads twice as slow.
#include "engine/resources/IResource.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace Kiv
{

class Renderable;
class ShaderProgram;
class Texture;
struct Color;

// What a run shares. Blend is one of the Batcher::kBlend... values.
struct BatchKey
{
    GLuint texture = 0;
    unsigned blend = 0;
    GLint wrap = 0;
    bool operator==(const BatchKey&) const = default;
};

// One quad of a run, in the batch program's layout (eight RGBA float texels).
struct BatchInstance
{
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
    // Rows of the texture transform that act on (u, v, 1): u' = uRow.x u + uRow.y v + uRow.z.
    glm::vec4 uRow{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 vRow{0.0f, 1.0f, 0.0f, 0.0f};
    // Tiling (x, y) and the flips (z, w: 1 mirrors).
    glm::vec4 tileFlip{1.0f, 1.0f, 0.0f, 0.0f};
};

class Batcher
{
public:
    // The blend functions a run can have: the renderable blend modes, "any other mode", and a
    // light's own additive function.
    static constexpr unsigned kBlendAlpha = 0;
    static constexpr unsigned kBlendAdditive = 1;
    static constexpr unsigned kBlendModulation = 2;
    static constexpr unsigned kBlendOther = 3;
    static constexpr unsigned kBlendLight = 4;
    static constexpr const char* kBatchShader = "Resources/Shaders/batched.shader";

    Batcher();
    ~Batcher();
    Batcher(const Batcher&) = delete;
    Batcher& operator=(const Batcher&) = delete;

    // Starts a camera's layer; false when the batch program is missing (the caller then draws
    // everything the per-renderable way).
    bool BeginCamera(const glm::mat4& viewProjection);
    // Adds a renderable this path can draw (exact types Renderable, Sprite, Light, ParticleEmitter
    // on the shared quad with the basic program); false for any other, which the caller draws
    // itself after Flush.
    bool TryAdd(Renderable& renderable);
    // Adds one quad; a run with other shared state is drawn first.
    void Add(const BatchKey& key, const BatchInstance& instance);
    // Draws the pending run.
    void Flush();

    // The blend function the pass would set for this renderable.
    static unsigned BlendKeyOf(const Renderable& renderable);
    static BatchInstance MakeInstance(const glm::mat4& model, const Color& tint,
                                      const glm::mat4& texTransform, const glm::vec2& tile, bool flipX,
                                      bool flipY);
    static void ApplyBlend(unsigned blendKey);

    // Draws issued since the counter was last reset.
    unsigned drawCalls = 0;

private:
    bool IsBatchable(const Renderable& renderable) const;
    void CreateObjects();
    void GrowBuffers(std::size_t quads);
    ShaderProgram* Program();

    std::shared_ptr<TResource<ShaderProgram>> mProgram;
    std::pair<unsigned, unsigned> mProgramStamp{0, 0}; // resource generation, next resource id
    std::vector<BatchInstance> mPending;
    BatchKey mKey;
    glm::mat4 mViewProjection{1.0f};
    GLuint mVertexArray = 0;
    GLuint mInstanceBuffer = 0;
    GLuint mQuadTexture = 0;
    GLuint mIndexBuffer = 0;
    std::vector<GLuint> mIndices;
    std::size_t mInstanceCapacity = 0;
    // The most quads one draw can read (the buffer texture's size limit).
    std::size_t mMaxQuads = 1;
};

} // namespace Kiv
