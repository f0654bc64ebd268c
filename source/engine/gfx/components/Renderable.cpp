#include "engine/gfx/components/Renderable.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <cstdio>

namespace Kiv
{

const std::vector<std::pair<std::string, unsigned>> BlendModeNames = {
    {"Alpha", Renderable::Alpha}, {"Additive", Renderable::Additive}, {"Modulation", Renderable::Modulation}};
const std::vector<std::pair<std::string, unsigned>> BorderModeNames = {
    {"Repeat", Renderable::Repeat}, {"Mirrored Repeat", Renderable::MirroredRepeat}};

namespace
{
// A texture resource whose file could not be read is registered without a picture (so it is not
// read again); it draws as a missing one.
bool HasPicture(const std::shared_ptr<TResource<Texture>>& texture)
{
    return texture && texture->HasData() && texture->GetData()->HasImage();
}

std::shared_ptr<TResource<Texture>> FindOrLoadTexture(const std::string& path)
{
    ResourceManager* resources = ResourceManager::Instance();
    if (auto texture = resources->GetTexture(path)) return HasPicture(texture) ? texture : nullptr;
    auto loaded = std::dynamic_pointer_cast<TResource<Texture>>(resources->Load(path));
    return HasPicture(loaded) ? loaded : nullptr;
}
} // namespace

int Renderable::WrapModeFor(unsigned borderMode)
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

Renderable::Renderable()
{
    mbIsVisible.value = true;
    mbIsEnabled.value = true;
    mbSpriteFlipX.value = false;
    mbSpriteFlipY.value = false;
    m_modul_col.value = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_my_blending.value = Alpha;
    mFilename.value = kDefaultTexture;
    mRowsCols.value = glm::vec2(1.0f, 1.0f);
    mBorderMode.value = Repeat;
}

Renderable::~Renderable()
{
    // A renderable deleted without a shutdown (never owned, or its owner skipped it) must not stay
    // in the graphics system's lists.
    if (graphicsSlot.IsRegistered() && Graphics::Exists()) Graphics::Instance()->UnregisterRenderable(this);
}

void Renderable::Initialize()
{
    if (mOwner)
    {
        mTransform = mOwner->GetComponent<TransformComp>();
        if (auto texture = ResourceManager::Instance()->GetTexture(mFilename.value))
            mTexture = std::move(texture);
    }
    Graphics::Instance()->RegisterRenderable(this);
}

void Renderable::Shutdown()
{
    // The graphics system goes after the scene at shutdown; nothing is left to leave then.
    if (Graphics::Exists()) Graphics::Instance()->UnregisterRenderable(this);
}

void Renderable::SetTexture(const char* path)
{
    if (!path) return;
    auto texture = ResourceManager::Instance()->GetTexture(path);
    if (!texture) return;
    mFilename.value = path;
    mTexture = std::move(texture);
}

void Renderable::SetTextureName(std::string name)
{
    mFilename.value = std::move(name);
    mTexture.reset();
}

bool Renderable::FailedBefore(const std::string& path) const
{
    return !mFailure.path.empty() && mFailure.path == path &&
           mFailure.generation == Graphics::Instance()->GetResourceGeneration() &&
           mFailure.nextResourceId == ResourceManager::Instance()->NextResourceId();
}

void Renderable::RememberFailure(const std::string& path)
{
    mFailure = {path, Graphics::Instance()->GetResourceGeneration(),
                ResourceManager::Instance()->NextResourceId()};
}

std::shared_ptr<TResource<Texture>> Renderable::ResolveTexture(bool forceReload)
{
    const std::string& path = mFilename.value;
    // The default picture is registered under its full path, so it is found, not read again.
    if (path.empty()) return mTexture = FindOrLoadTexture(kDefaultTexture);
    if (forceReload) mFailure = {};
    if ((!mTexture || forceReload) && !FailedBefore(path))
    {
        mTexture = FindOrLoadTexture(path);
        if (!mTexture) RememberFailure(path);
    }
    // A picture that cannot be had shows as the default one, never as whatever the previous draw
    // left bound.
    return HasPicture(mTexture) ? mTexture : FindOrLoadTexture(kDefaultTexture);
}

bool Renderable::PrepareModel()
{
    if (!mModel)
    {
        std::puts("Renderable: Model resource is NULL");
        return false;
    }
    if (DrawsTheSharedQuad()) mModel->SetUVScale(glm::vec2(1.0f, 1.0f));
    return true;
}

bool Renderable::DrawsTheSharedQuad() const
{
    // Rewriting any other model's coordinates would damage it: a six-vertex text mesh would take
    // the quad's, and scaling would compound from draw to draw.
    return mModel && Graphics::Exists() && mModel == Graphics::Instance()->GetQuadModel();
}

Texture* Renderable::BindTexture(bool forceReload)
{
    const auto resource = ResolveTexture(forceReload);
    Texture* texture = resource ? resource->GetData() : nullptr;
    if (KIV_GL_ALLOWED()) glBindTexture(GL_TEXTURE_2D, texture ? texture->GetId() : 0);
    return texture;
}

glm::mat4 Renderable::ModelMatrix()
{
    // Looked up at every draw, so a transform added after Initialize is picked up.
    if (mOwner) mTransform = mOwner->GetComponent<TransformComp>();
    return mTransform ? mTransform->GetWorldTransform().GetMatrix() : glm::mat4(1.0f);
}

ShaderProgram* Renderable::ApplyUniforms(const Texture* texture)
{
    return ApplyUniforms(texture, ModelMatrix());
}

ShaderProgram* Renderable::ApplyUniforms(const Texture* texture, const glm::mat4& model)
{
    if (!mShader) mShader = ResourceManager::Instance()->GetShaderProgram(mShaderName);
    ShaderProgram* program = mShader ? mShader->GetData() : nullptr;
    if (!program || !program->IsLinked()) return nullptr;
    program->Use();
    KIV_GL_CHECK();
    program->SetMatrix("mtxModel", model);
    KIV_GL_CHECK();
    program->SetModColor(m_modul_col.value);
    program->SetDiffuseUnit();
    program->SetBool("Flip_X", mbSpriteFlipX.value);
    program->SetBool("Flip_Y", mbSpriteFlipY.value);
    // Without a texture the previous draw's frame selection must not stay in the program.
    program->SetMatrix("Tex_Transform", texture ? texture->texTransform : glm::mat4(1.0f));
    KIV_GL_CHECK();
    return program;
}

void Renderable::ApplyTiling(const Texture* bound)
{
    // The quad already has its standard coordinates; only a real repeat count rewrites them.
    if (DrawsTheSharedQuad() && mRowsCols.value != glm::vec2(1.0f, 1.0f)) mModel->SetUVScale(mRowsCols.value);
    const GLint wrap = WrapModeFor(mBorderMode.value);
    if (wrap == 0 || !bound || bound->GetId() == 0 || !KIV_GL_ALLOWED()) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Renderable::Draw(bool forceReload)
{
    const bool hasModel = PrepareModel();
    Texture* texture = BindTexture(forceReload);
    ApplyUniforms(texture);
    if (hasModel)
    {
        ApplyTiling(texture);
        if (mbIsVisible.value && mbIsEnabled.value) mModel->Draw(-1, -1);
    }
    // A frame selected for this draw must not stay on the shared texture.
    if (texture) texture->texTransform = glm::mat4(1.0f);
}

void Renderable::EditTexture(const std::string& label)
{
    std::shared_ptr<TResource<Texture>> chosen = EditTextureResource(mTexture, label);
    if (chosen == mTexture) return;
    mTexture = std::move(chosen);
    mFilename.value = mTexture->GetFilePath();
}

void Renderable::Edit()
{
    mbIsVisible.value = EditBool(mbIsVisible.value, "Enable Visibility");
    EditTexture("Change the Sprite image");
    mbDebugOutline = EditBool(mbDebugOutline, "Debug Sprite Outline");
    mbSpriteFlipX.value = EditBool(mbSpriteFlipX.value, "Flip the Sprite on X-axis");
    mbSpriteFlipY.value = EditBool(mbSpriteFlipY.value, "Flip the Sprite on Y-axis");
    EditBlendMode("Blending Mode: ");
    EditColor(m_modul_col.value, "Renderable Color: ");
    mRowsCols.value = EditVec2(mRowsCols.value, "Sampling rows-columns");
    EditBorderMode();
}

void Renderable::EditBlendMode(const std::string& label)
{
    m_my_blending.value =
        static_cast<eBlendModes>(EditEnumCombo<unsigned>(BlendModeNames, m_my_blending.value, label));
}

void Renderable::EditBorderMode()
{
    unsigned mode = mBorderMode.value;
    if (EditEnumComboOnPick(BorderModeNames, mode, "Sampling Border Mode"))
        mBorderMode.value = static_cast<eBorderModes>(mode);
}

} // namespace Kiv
