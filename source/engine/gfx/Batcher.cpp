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

#include <cstddef>

namespace Kiv
{
namespace
{
// The shared quad's corners and texture coordinates, in its vertex order, white.
const Vertex kQuad[6] = {{{-0.5f, 0.5f, 0.0f}, {0, 1}, glm::vec4(1.0f)}, {{-0.5f, -0.5f, 0.0f}, {0, 0}, glm::vec4(1.0f)},
                         {{0.5f, -0.5f, 0.0f}, {1, 0}, glm::vec4(1.0f)}, {{-0.5f, 0.5f, 0.0f}, {0, 1}, glm::vec4(1.0f)},
                         {{0.5f, -0.5f, 0.0f}, {1, 0}, glm::vec4(1.0f)}, {{0.5f, 0.5f, 0.0f}, {1, 1}, glm::vec4(1.0f)}};

constexpr GLuint kFirstInstanceAttribute = 3;

void InstanceAttribute(GLuint location, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(BatchInstance),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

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
    if (mInstanceBuffer) glDeleteBuffers(1, &mInstanceBuffer);
    if (mQuadBuffer) glDeleteBuffers(1, &mQuadBuffer);
    if (mVertexArray) glDeleteVertexArrays(1, &mVertexArray);
}

void Batcher::CreateObjects()
{
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mQuadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(20));
    glGenBuffers(1, &mInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    for (GLuint column = 0; column < 4; ++column)
        InstanceAttribute(kFirstInstanceAttribute + column, offsetof(BatchInstance, model) + column * sizeof(glm::vec4));
    InstanceAttribute(7, offsetof(BatchInstance, tint));
    InstanceAttribute(8, offsetof(BatchInstance, uRow));
    InstanceAttribute(9, offsetof(BatchInstance, vRow));
    InstanceAttribute(10, offsetof(BatchInstance, tileFlip));
    glBindVertexArray(0);
    KIV_GL_CHECK();
}

ShaderProgram* Batcher::Program()
{
    // Looked up by name each camera: a scene load registers the program afresh.
    const auto resource = ResourceManager::Instance()->GetShaderProgram(BatchShaderName());
    ShaderProgram* program = resource ? resource->GetData() : nullptr;
    return program && program->IsLinked() ? program : nullptr;
}

bool Batcher::BeginCamera(const glm::mat4& viewProjection)
{
    mPending.clear();
    mViewProjection = viewProjection;
    return KIV_GL_ALLOWED() && Program() != nullptr;
}

unsigned Batcher::BlendKeyOf(const Renderable& renderable)
{
    if (renderable.GetType() == GetType<Light>()) return kBlendLight;
    const unsigned mode = renderable.m_my_blending.value;
    return mode <= Renderable::Modulation ? mode : kBlendOther;
}

GLint Batcher::WrapModeOf(unsigned borderMode)
{
    switch (borderMode)
    {
    case Renderable::Repeat:
        return GL_REPEAT;
    case Renderable::MirroredRepeat:
        return GL_MIRRORED_REPEAT;
    case 2:
        return GL_CLAMP_TO_EDGE;
    case 3:
        return GL_CLAMP_TO_BORDER;
    default:
        return 0;
    }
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
    instance.uRow = glm::vec4(t[0][0], t[1][0], t[3][0], 0.0f);
    instance.vRow = glm::vec4(t[0][1], t[1][1], t[3][1], 0.0f);
    instance.tileFlip = glm::vec4(tile, flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f);
    return instance;
}

bool Batcher::IsBatchable(const Renderable& r) const
{
    const TypeNode* type = r.GetType();
    const bool plainQuad = type == GetType<Renderable>() || type == GetType<Sprite>() || type == GetType<Light>() ||
                           type == GetType<ParticleEmitter>();
    if (!plainQuad || !Graphics::Exists()) return false;
    Graphics* graphics = Graphics::Instance();
    // Another program or model draws differently; a wrap mode without a GL value leaves the
    // texture's as the previous draw set it, which only the separate path reproduces.
    if (!r.mModel || r.mModel != graphics->GetQuadModel() || WrapModeOf(r.mBorderMode.value) == 0) return false;
    if (r.mShaderName != graphics->GetBasicShaderName() || !r.mShader) return false;
    const ShaderProgram* program = r.mShader->GetData();
    return program && program->IsLinked();
}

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
    Add({texture ? texture->GetId() : 0u, BlendKeyOf(r), WrapModeOf(r.mBorderMode.value)},
        MakeInstance(model, r.m_modul_col.value, texTransform, r.mRowsCols.value, r.mbSpriteFlipX.value,
                     r.mbSpriteFlipY.value));
    if (texture) texture->texTransform = glm::mat4(1.0f);
    return true;
}

void Batcher::Add(const BatchKey& key, const BatchInstance& instance)
{
    if (!mPending.empty() && !(key == mKey)) Flush();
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
    if (!mVertexArray) CreateObjects();
    program->Use();
    program->SetMatrix("mtxViewProj", mViewProjection);
    program->SetDiffuseUnit();
    ApplyBlend(mKey.blend);
    glBindTexture(GL_TEXTURE_2D, mKey.texture);
    if (mKey.texture != 0)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mKey.wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mKey.wrap);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    const std::size_t bytes = mPending.size() * sizeof(BatchInstance);
    if (mPending.size() > mInstanceCapacity)
    {
        // Grows to the largest run seen; afterwards every run overwrites the buffer in place.
        mInstanceCapacity = mPending.capacity();
        glBufferData(GL_ARRAY_BUFFER, mInstanceCapacity * sizeof(BatchInstance), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mPending.data());
    glBindVertexArray(mVertexArray);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    {
        // As for every draw: Mesa keeps bin memory for large targets until the process ends.
        Platform::SystemLibraryAllocations driver;
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(mPending.size()));
    }
    glBindVertexArray(0);
    KIV_GL_CHECK();
    ++drawCalls;
    mPending.clear();
}

} // namespace Kiv
