/*
 * Draws runs of textured quads with one call per run. BeginCamera stores the camera's matrix,
 * TryAdd turns a plain quad into a record, Add collects records while texture, blending and wrap
 * mode stay the same, and Flush uploads them to a buffer texture and draws them. Quads are drawn
 * in the order they were added, so only neighbours with equal keys share a call. The caller has to
 * Flush after the last quad, and before drawing anything separately that belongs on top.
 */
#include "engine/gfx/Batcher.hpp"

#include "engine/core/Platform.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Light.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <algorithm>
#include <cstddef>

namespace Kiv
{
namespace
{
// Eight RGBA float texels per quad, the layout the batch program reads.
static_assert(sizeof(BatchInstance) == 8 * sizeof(glm::vec4), "one quad's record is eight texels");
constexpr GLint kQuadsUnit = 1;

const std::string& BatchShaderName()
{
    static const std::string name = Batcher::kBatchShader;
    return name;
}
} // namespace

Batcher::Batcher() = default;

Batcher::~Batcher()
{
    if (!KIV_GL_ALLOWED()) return;
    if (mQuadTexture) glDeleteTextures(1, &mQuadTexture);
    if (mIndexBuffer) glDeleteBuffers(1, &mIndexBuffer);
    if (mInstanceBuffer) glDeleteBuffers(1, &mInstanceBuffer);
    if (mVertexArray) glDeleteVertexArrays(1, &mVertexArray);
}

void Batcher::CreateObjects()
{
    // The program reads no vertex attributes, but a core context draws only with a vertex array.
    glGenVertexArrays(1, &mVertexArray);
    glGenBuffers(1, &mIndexBuffer);
    glGenBuffers(1, &mInstanceBuffer);
    glBindBuffer(GL_TEXTURE_BUFFER, mInstanceBuffer);
    // Room for one record, just to give the texture storage to attach to. GrowBuffers later
    // resizes the same buffer object, and the texture follows it without another glTexBuffer.
    glBufferData(GL_TEXTURE_BUFFER, sizeof(BatchInstance), nullptr, GL_STREAM_DRAW);
    glGenTextures(1, &mQuadTexture);
    glBindTexture(GL_TEXTURE_BUFFER, mQuadTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, mInstanceBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    GLint texels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    // A record takes eight texels, so a limit of 65536 texels allows 8192 quads in a call.
    mMaxQuads = std::max<std::size_t>(1, static_cast<std::size_t>(texels) / 8);
    KIV_GL_CHECK();
}

ShaderProgram* Batcher::Program()
{
    // Looked up again only when resources may have changed (a scene load registers the program
    // afresh, a batch load may add it): a look-up by name builds strings, which a frame should not.
    ResourceManager* resources = ResourceManager::Instance();
    const std::pair<unsigned, unsigned> stamp{Graphics::Instance()->GetResourceGeneration(),
                                              resources->NextResourceId()};
    if (!mProgram || stamp != mProgramStamp)
    {
        mProgram = resources->GetShaderProgram(BatchShaderName());
        mProgramStamp = stamp;
    }
    // The program's data is read afresh on each call, even when the look-up is cached. A null
    // result makes BeginCamera answer false and Flush drop its records.
    ShaderProgram* program = mProgram ? mProgram->GetData() : nullptr;
    return program && program->IsLinked() ? program : nullptr;
}

bool Batcher::BeginCamera(const glm::mat4& viewProjection)
{
    // Quads left from the previous camera are dropped here, not drawn.
    mPending.clear();
    mViewProjection = viewProjection;
    if (!KIV_GL_ALLOWED() || !Program()) return false;
    if (!mVertexArray) CreateObjects();
    return true;
}

void Batcher::GrowBuffers(std::size_t quads)
{
    // Warm-up only: afterwards every run fits and overwrites the record buffer in place.
    mInstanceCapacity = quads;
    glBindBuffer(GL_TEXTURE_BUFFER, mInstanceBuffer);
    glBufferData(GL_TEXTURE_BUFFER, quads * sizeof(BatchInstance), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    mIndices.resize(quads * 6);
    for (std::size_t q = 0; q < quads; ++q)
    {
        const auto first = static_cast<GLuint>(q * 4);
        // Two triangles over four corners: quad 2 owns vertices 8 to 11 and gets 8, 9, 10 and 8,
        // 10, 11. With no vertex attributes, this number is all that tells the program which quad
        // and corner a vertex is.
        const GLuint corners[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        std::copy(std::begin(corners), std::end(corners),
                  mIndices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindVertexArray(mVertexArray);
    // The index buffer binding is part of the vertex array's state, so the array must be bound
    // first; Flush then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mIndices.size() * sizeof(GLuint), mIndices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // The indices live in their buffer now.
    std::vector<GLuint>().swap(mIndices);
}

unsigned Batcher::BlendKeyOf(const Renderable& renderable)
{
    if (renderable.GetType() == GetType<Light>()) return kBlendLight;
    const unsigned mode = renderable.m_my_blending.value;
    // Values above Modulation all share one key, so quads with different such modes can still land
    // in one run.
    return mode <= Renderable::Modulation ? mode : kBlendOther;
}

void Batcher::ApplyBlend(unsigned blendKey)
{
    if (blendKey == kBlendLight)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        ApplyBlendMode(blendKey);
}

BatchInstance Batcher::MakeInstance(const glm::mat4& model, const Color& tint, const glm::mat4& t,
                                    const glm::vec2& tile, bool flipX, bool flipY)
{
    BatchInstance instance;
    instance.model = model;
    instance.tint = tint.ToVec4();
    // glm matrices are indexed by column, so this gathers the row that yields u from (u, v, 1);
    // column 2 is left out because it would only scale a z coordinate. A cell of half the width
    // starting at 0.5 gives (0.5, 0, 0.5, 0), which takes u = 1 to 1.
    instance.uRow = glm::vec4(t[0][0], t[1][0], t[3][0], 0.0f);
    instance.vRow = glm::vec4(t[0][1], t[1][1], t[3][1], 0.0f);
    instance.tileFlip = glm::vec4(tile, flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f);
    return instance;
}

bool Batcher::IsBatchable(const Renderable& r) const
{
    const TypeNode* type = r.GetType();
    // Types are compared exactly: a subclass that reports its own type, and may draw in its own
    // way, is left to the separate path.
    const bool plainQuad = type == GetType<Renderable>() || type == GetType<Sprite>() ||
                           type == GetType<Light>() || type == GetType<ParticleEmitter>();
    if (!plainQuad || !Graphics::Exists()) return false;
    Graphics* graphics = Graphics::Instance();
    // Another program or model draws differently; a wrap mode without a GL value leaves the
    // texture's as the previous draw set it, which only the separate path reproduces.
    if (!r.mModel || r.mModel != graphics->GetQuadModel() ||
        Renderable::WrapModeFor(r.mBorderMode.value) == 0)
        return false;
    if (r.mShaderName != graphics->GetBasicShaderName() || !r.mShader) return false;
    const ShaderProgram* program = r.mShader->GetData();
    return program && program->IsLinked();
}

// On false nothing was added and earlier quads are still pending, so the caller must Flush before
// drawing this one separately, or those quads would end up on top of it.
bool Batcher::TryAdd(Renderable& r)
{
    if (!IsBatchable(r)) return false;
    if (r.GetType() == GetType<ParticleEmitter>())
    {
        static_cast<ParticleEmitter&>(r).Batch(*this);
        return true;
    }
    const auto resource = r.ResolveTexture(false);
    Texture* texture = resource ? resource->GetData() : nullptr;
    glm::mat4 texTransform = texture ? texture->texTransform : glm::mat4(1.0f);
    if (r.GetType() == GetType<Sprite>())
        if (const std::optional<glm::mat4> cell = static_cast<Sprite&>(r).CurrentCell(); cell && texture)
            texTransform = *cell;
    // The separate path reads the transform as it is now, and so does this one.
    TransformComp* transform = r.GetOwner() ? r.GetOwner()->GetComponent<TransformComp>() : nullptr;
    const glm::mat4 model = transform ? transform->GetWorldTransform().GetMatrix() : glm::mat4(1.0f);
    Add({texture ? texture->GetId() : 0u, BlendKeyOf(r), Renderable::WrapModeFor(r.mBorderMode.value)},
        MakeInstance(model, r.m_modul_col.value, texTransform, r.mRowsCols.value, r.mbSpriteFlipX.value,
                     r.mbSpriteFlipY.value));
    // The texture is shared, so its transform is used up by this quad; otherwise the next
    // renderable with the same texture could inherit it.
    if (texture) texture->texTransform = glm::mat4(1.0f);
    return true;
}

void Batcher::Add(const BatchKey& key, const BatchInstance& instance)
{
    // The flush comes before the key is replaced because Flush draws with mKey. Keys A, A, B draw
    // the two A quads when B arrives and leave B pending. With nothing pending, mKey is left over
    // from an earlier run and is not compared.
    if (!mPending.empty() && (!(key == mKey) || mPending.size() >= mMaxQuads)) Flush();
    mKey = key;
    mPending.push_back(instance);
}

void Batcher::Flush()
{
    if (mPending.empty()) return;
    ShaderProgram* program = Program();
    if (!program)
    {
        mPending.clear();
        return;
    }
    program->Use();
    program->SetMatrix("mtxViewProj", mViewProjection);
    program->SetDiffuseUnit();
    ApplyBlend(mKey.blend);
    glBindTexture(GL_TEXTURE_2D, mKey.texture);
    // Wrap modes are stored in the texture object, so each run sets its own in case another draw
    // left a different one.
    if (mKey.texture != 0)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mKey.wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mKey.wrap);
    }
    // Growing to the vector's capacity rather than its size saves repeated growth: a run of 5 in a
    // vector with room for 8 makes the buffers fit 8, and a later run of 7 needs nothing new.
    if (mPending.size() > mInstanceCapacity) GrowBuffers(mPending.capacity());
    glBindBuffer(GL_TEXTURE_BUFFER, mInstanceBuffer);
    const std::size_t bytes = mPending.size() * sizeof(BatchInstance);
    glBufferSubData(GL_TEXTURE_BUFFER, 0, bytes, mPending.data());
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0 + kQuadsUnit);
    glBindTexture(GL_TEXTURE_BUFFER, mQuadTexture);
    // Back to unit 0, because the glBindTexture for the next run's image names no unit and would
    // otherwise act on the one holding the records.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(program->GetUniformLocation("quads"), kQuadsUnit);
    glBindVertexArray(mVertexArray);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    {
        // As for every draw: Mesa keeps bin memory for large targets until the process ends.
        Platform::SystemLibraryAllocations driver;
        // Six indices per quad; the null pointer means offset 0 in the bound index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mPending.size() * 6), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    KIV_GL_CHECK();
    ++drawCalls;
    mPending.clear();
}

} // namespace Kiv
