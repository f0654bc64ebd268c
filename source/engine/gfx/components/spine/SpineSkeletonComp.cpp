#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/gfx/components/spine/KivTextureLoader.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <numbers>
#include <utility>

namespace Kiv
{
namespace
{
constexpr const char* kTrackTooBig = "Spine Track Number used is too big, using the last track in array\n";
constexpr const char* kAnimationTooBig =
    "Spine Animation Number used is too big, using the last animation in array\n";
constexpr const char* kNoAnimations = "Spine skeleton has no animations to play\n";
const Color kBoneColor(1.0f, 0.0f, 0.0f, 1.0f);
constexpr float kBoneRadius = 10.0f;
// The two triangles of a region's four corners (bottom-left, top-left, top-right, bottom-right).
constexpr int kRegionCorners[6] = {0, 1, 2, 0, 2, 3};

float InverseOrZero(float value)
{
    return value != 0.0f ? 1.0f / value : 0.0f;
}

void ReadBlendFunction(int (&out)[4])
{
    glGetIntegerv(GL_BLEND_SRC_RGB, &out[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &out[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &out[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &out[3]);
}

void ApplySlotBlend(KivSpine::BlendMode mode, const int (&passBlend)[4])
{
    switch (mode)
    {
    case KivSpine::BlendMode::Additive:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case KivSpine::BlendMode::Multiply:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    case KivSpine::BlendMode::Screen:
        // The function the pass set for this renderable, not whatever the batch before left.
        glBlendFuncSeparate(static_cast<GLenum>(passBlend[0]), static_cast<GLenum>(passBlend[1]),
                            static_cast<GLenum>(passBlend[2]), static_cast<GLenum>(passBlend[3]));
        break;
    default:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        break;
    }
}
} // namespace

// Counts the calls into the animation state that may run callbacks, and keeps whatever a callback
// destroys (this component among them) alive until the outermost call has returned.
class SpineSkeletonComp::DeliveryScope
{
public:
    explicit DeliveryScope(SpineSkeletonComp& component) : mComponent(component)
    {
        ++mComponent.mDeliveryDepth;
    }
    ~DeliveryScope() { --mComponent.mDeliveryDepth; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    // Closes after the destructor's body: the count is down before anything is freed.
    DeletionScope mDeletion;
    SpineSkeletonComp& mComponent;
};

SpineSkeletonComp::SpineSkeletonComp()
{
    m_filename.value = "spineboy";
    mScaleRatio.value = glm::vec2(0.0f, 0.0f);
    mb_flipping_x.value = false;
    mb_flipping_y.value = false;
    curr_track.value = 0;
    curr_animation.value = 0;
}

SpineSkeletonComp::~SpineSkeletonComp()
{
    DestroySkeleton();
    mResources.reset();
    if (mModel == mOwnModel.get()) mModel = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building

void SpineSkeletonComp::Initialize()
{
    Renderable::Initialize();
    DestroySkeleton();
    mResources = std::make_unique<SpineResources>();
    const std::string base = kSpineFolder + m_filename.value;
    if (mResources->Load(base + ".atlas", base + ".json")) BuildSkeleton();
    mOwnModel = std::make_unique<Model>();
    mModel = mOwnModel.get();
    if (mTransform && mScaleRatio.value == glm::vec2(0.0f, 0.0f)) WorkOutScaleRatio();
}

void SpineSkeletonComp::BuildSkeleton()
{
    DestroySkeleton();
    KivSpine::SkeletonData& data = *mResources->skeletonData;
    mSkeleton = std::make_unique<KivSpine::Skeleton>(data);
    mState = std::make_unique<KivSpine::AnimationState>(mResources->stateData.get());
    // Nobody listens yet, so this start is heard by no one; the first Update replaces it.
    if (!data.getAnimations().empty()) mState->setAnimation(0, data.getAnimation(0), true);
    if (!data.getSkins().empty()) mSkeleton->setSkin(data.getSkins().front().get());
    if (mTransform)
    {
        const glm::vec3& scale = mTransform->Local().scale;
        mSkeleton->setScale(InverseOrZero(scale.x), InverseOrZero(scale.y));
    }
    mSkeleton->updateWorldTransform();
    mListener = std::make_unique<ListenerWrapper>(mOwner, this);
    mState->setListener(mListener.get());
}

void SpineSkeletonComp::DestroySkeleton()
{
    // The state sends nothing when it goes, and it goes before the listener it would send to.
    mState.reset();
    mSkeleton.reset();
    mListener.reset();
}

void SpineSkeletonComp::WorkOutScaleRatio()
{
    const glm::vec3& scale = mTransform->Local().scale;
    // A flat object has no ratio to speak of; it is worked out once the object has a size.
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    mScaleRatio.value = glm::vec2(1.0f / (scale.x * scale.x), 1.0f / (scale.y * scale.x));
}

bool SpineSkeletonComp::ChangeFile(std::string name)
{
    // Deleting the state while it delivers a callback would pull it out from under itself.
    if (mDeliveryDepth > 0)
    {
        mPendingFile = std::move(name);
        mbFileChangePending = true;
        return false;
    }
    const std::string base = kSpineFolder + (name.empty() ? m_filename.value : name);
    auto fresh = std::make_unique<SpineResources>();
    if (!fresh->Load(base + ".atlas", base + ".json")) return false;
    DestroySkeleton();
    mResources = std::move(fresh);
    if (!name.empty()) m_filename.value = std::move(name);
    BuildSkeleton();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Playing

KivSpine::SkeletonData* SpineSkeletonComp::GetSkeletonData() const
{
    return mResources ? mResources->skeletonData.get() : nullptr;
}

std::size_t SpineSkeletonComp::AnimationCount() const
{
    const KivSpine::SkeletonData* data = GetSkeletonData();
    return data ? data->getAnimations().size() : 0;
}

KivSpine::TrackEntry* SpineSkeletonComp::GetCurrent(std::size_t track) const
{
    return mState ? mState->getCurrent(track) : nullptr;
}

std::size_t SpineSkeletonComp::ClampTrack(std::size_t track, std::size_t highest) const
{
    if (track <= highest) return track;
    std::fputs(kTrackTooBig, stdout);
    const std::size_t tracks = mState->getTracks().size();
    return tracks == 0 ? 0 : tracks - 1;
}

KivSpine::TrackEntry* SpineSkeletonComp::SetAnimation(std::size_t track, std::size_t animation, bool loop)
{
    if (!mState) return nullptr;
    DeliveryScope delivery(*this);
    // Unsigned: with no tracks the highest is the largest number, so an empty list never clamps
    // and the state adds the track.
    track = ClampTrack(track, mState->getTracks().size() - 1);
    const std::size_t count = AnimationCount();
    if (count == 0)
    {
        std::fputs(kNoAnimations, stdout);
        return nullptr;
    }
    if (animation > count - 1)
    {
        std::fputs(kAnimationTooBig, stdout);
        animation = count - 1;
    }
    curr_animation.value = static_cast<int>(animation);
    curr_track.value = static_cast<int>(track);
    // What code plays now stands: the first update must not replace it with a looping replay of
    // the file's animation (a one-shot started before then would loop).
    mbAnimationPending = false;
    KivSpine::TrackEntry* entry =
        mState->setAnimation(track, GetSkeletonData()->getAnimation(animation), loop);
    // A callback that destroyed this component leaves an entry that goes with it.
    return IsBeingDestroyed() ? nullptr : entry;
}

KivSpine::TrackEntry* SpineSkeletonComp::SetAnimationByName(std::size_t track, const char* name, bool loop)
{
    if (!mState || !name) return nullptr;
    DeliveryScope delivery(*this);
    // One track past the last is allowed: the state adds it.
    track = ClampTrack(track, mState->getTracks().size());
    const int index = GetSkeletonData()->findAnimationIndex(name);
    if (index < 0)
    {
        std::printf("Spine Animation Name not found: %s\n", name);
        return nullptr;
    }
    curr_animation.value = index;
    curr_track.value = static_cast<int>(track);
    mbAnimationPending = false;
    KivSpine::TrackEntry* entry =
        mState->setAnimation(track, GetSkeletonData()->getAnimation(static_cast<std::size_t>(index)), loop);
    return IsBeingDestroyed() ? nullptr : entry;
}

KivSpine::TrackEntry* SpineSkeletonComp::SetEmptyAnimation(std::size_t track, float mixDuration)
{
    if (!mState) return nullptr;
    DeliveryScope delivery(*this);
    track = ClampTrack(track, mState->getTracks().size() - 1);
    KivSpine::TrackEntry* entry = mState->setEmptyAnimation(track, mixDuration);
    return IsBeingDestroyed() ? nullptr : entry;
}

// ---------------------------------------------------------------------------------------------
// The frame

void SpineSkeletonComp::Update()
{
    if (mbFileChangePending && mDeliveryDepth == 0)
    {
        mbFileChangePending = false;
        ChangeFile(std::exchange(mPendingFile, std::string()));
    }
    if (!mState || !mSkeleton) return;
    DeliveryScope delivery(*this);
    if (mbAnimationPending)
    {
        mbAnimationPending = false;
        // Numbers from a file may be negative; they mean the first.
        SetAnimation(static_cast<std::size_t>(std::max(0, curr_track.value)),
                     static_cast<std::size_t>(std::max(0, curr_animation.value)), true);
        // A handler of the start may have destroyed this component: its frame is over.
        if (IsBeingDestroyed()) return;
    }
    if (mbSpriteFlipX.value != mb_flipping_x.value)
    {
        mb_flipping_x.value = mbSpriteFlipX.value;
        mSkeleton->setScaleX(-mSkeleton->getScaleX());
    }
    if (mbSpriteFlipY.value != mb_flipping_y.value)
    {
        mb_flipping_y.value = mbSpriteFlipY.value;
        mSkeleton->setScaleY(-mSkeleton->getScaleY());
    }
    mState->update(static_cast<float>(FrameRateController::Instance()->ScaledFrameTime()));
    if (IsBeingDestroyed()) return;
    mState->apply(*mSkeleton);
    if (IsBeingDestroyed()) return;
    PoseInObjectFrame();
    mSkeleton->updateWorldTransform();
}

void SpineSkeletonComp::PoseInObjectFrame()
{
    if (!mTransform) return;
    if (mScaleRatio.value == glm::vec2(0.0f, 0.0f)) WorkOutScaleRatio();
    const glm::vec3& scale = mTransform->Local().scale;
    // Draw places the skeleton with the object's world matrix, so it stands at the object's origin.
    // (The inverse world matrix applied to the local position is that origin for a top-level
    // object, and a point that has nothing to do with the object for a child one.)
    mSkeleton->setPosition(0.0f, 0.0f);
    const float sx = scale.x * mScaleRatio.value.x;
    const float sy = scale.y * mScaleRatio.value.y;
    mSkeleton->setScale(mbSpriteFlipX.value ? -sx : sx, mbSpriteFlipY.value ? -sy : sy);
}

// ---------------------------------------------------------------------------------------------
// Drawing
//
// Slots are walked in draw order and their triangles collected into one vertex list. A batch ends
// (one upload, one draw call) where the page texture or the slot's blend mode changes, so every
// batch is drawn with its own texture and its own blend function; a screen slot keeps the function
// the pass set for the renderable. Nothing of a batch outlives the Draw that collected it.

void SpineSkeletonComp::Draw(bool)
{
    mBatches.clear();
    mBatchTexture = nullptr;
    mBatchBlend = KivSpine::BlendMode::Normal;
    if (!mOwnModel) return;
    mOwnModel->vertices.clear();
    if (!mbIsVisible.value || !mbIsEnabled.value || !mSkeleton) return;
    SetDrawUniforms();
    if (KIV_GL_ALLOWED()) ReadBlendFunction(mPassBlend);
    const KivSpine::Color& tint = mSkeleton->getColor();
    for (const KivSpine::Slot* slot : mSkeleton->getDrawOrder())
    {
        const KivSpine::Attachment* attachment = slot->getAttachment();
        if (!attachment || !slot->getBone().isActive()) continue;
        if (!SpineFxSlotVisible && slot->getData().getName() == kFxSlotName) continue;
        // The attachment's own colour is not used.
        const KivSpine::Color c = tint * slot->getColor();
        const glm::vec4 color(c.r, c.g, c.b, c.a);
        if (attachment->getType() == KivSpine::AttachmentType::Region)
            AppendRegion(*slot, static_cast<const KivSpine::RegionAttachment&>(*attachment), color);
        else if (attachment->getType() == KivSpine::AttachmentType::Mesh)
            AppendMesh(*slot, static_cast<const KivSpine::MeshAttachment&>(*attachment), color);
    }
    Flush();
    if (mbDebugRender) DrawDebugBones();
}

void SpineSkeletonComp::SetDrawUniforms()
{
    if (!mShader && !mShaderName.empty())
        mShader = ResourceManager::Instance()->GetShaderProgram(mShaderName);
    ShaderProgram* program = mShader ? mShader->GetData() : nullptr;
    if (!program || !program->IsLinked()) return;
    program->Use();
    program->SetMatrix("mtxModel", ModelMatrix());
    program->SetDiffuseUnit();
    program->SetModColor(m_modul_col.value);
    // The skeleton's scale does the flipping; the program must not mirror it again.
    program->SetBool("Flip_X", false);
    program->SetBool("Flip_Y", false);
    // A sprite sheet drawn before may have left a frame selected in the shared program.
    program->SetMatrix("Tex_Transform", glm::mat4(1.0f));
}

bool SpineSkeletonComp::JoinBatch(const KivSpine::Slot& slot, const void* rendererObject)
{
    // A page whose picture could not be loaded was reported then; its attachments are not drawn.
    const Texture* texture = KivTextureLoader::TextureOf(rendererObject);
    if (!texture) return false;
    const KivSpine::BlendMode blend = slot.getData().getBlendMode();
    if (texture != mBatchTexture || blend != mBatchBlend) Flush();
    mBatchTexture = texture;
    mBatchBlend = blend;
    return true;
}

void SpineSkeletonComp::AppendRegion(const KivSpine::Slot& slot, const KivSpine::RegionAttachment& region,
                                     const glm::vec4& color)
{
    if (!JoinBatch(slot, region.getRendererObject())) return;
    float world[8];
    region.computeWorldVertices(slot.getBone(), world, 0, 2);
    const float* uvs = region.getUVs();
    std::vector<Vertex>& out = mOwnModel->vertices;
    for (int corner : kRegionCorners)
        out.push_back(Vertex{glm::vec3(world[2 * corner], world[2 * corner + 1], 0.0f),
                             glm::vec2(uvs[2 * corner], 1.0f - uvs[2 * corner + 1]), color});
}

void SpineSkeletonComp::AppendMesh(const KivSpine::Slot& slot, const KivSpine::MeshAttachment& mesh,
                                   const glm::vec4& color)
{
    if (!JoinBatch(slot, mesh.getRendererObject())) return;
    const std::size_t floats = mesh.getWorldVerticesLength();
    if (mWorldVertices.size() < floats) mWorldVertices.resize(floats);
    mesh.computeWorldVertices(slot, mWorldVertices.data());
    const std::vector<float>& uvs = mesh.getUVs();
    const std::size_t known = std::min(floats, uvs.size());
    std::vector<Vertex>& out = mOwnModel->vertices;
    for (const std::uint16_t index : mesh.getTriangles())
    {
        const std::size_t i = 2 * static_cast<std::size_t>(index);
        if (i + 1 >= known) continue; // an index past the mesh's vertices
        out.push_back(Vertex{glm::vec3(mWorldVertices[i], mWorldVertices[i + 1], 0.0f),
                             glm::vec2(uvs[i], 1.0f - uvs[i + 1]), color});
    }
}

void SpineSkeletonComp::Flush()
{
    std::vector<Vertex>& vertices = mOwnModel->vertices;
    if (vertices.empty()) return;
    if (KIV_GL_ALLOWED())
    {
        ApplySlotBlend(mBatchBlend, mPassBlend);
        glBindTexture(GL_TEXTURE_2D, mBatchTexture ? mBatchTexture->GetId() : 0);
    }
    mOwnModel->Upload();
    mOwnModel->Draw(-1, -1);
    mBatches.push_back({mBatchTexture, mBatchBlend, vertices.size()});
    vertices.clear();
}

void SpineSkeletonComp::DrawDebugBones()
{
    if (!mSkeleton || !Graphics::Exists()) return;
    Graphics* graphics = Graphics::Instance();
    glm::vec3 origin(0.0f);
    const float poseScaleX = mSkeleton->getScaleX();
    const float poseScaleY = mSkeleton->getScaleY();
    if (mTransform)
    {
        // One skeleton unit is one world unit here: the debug lines are drawn without the model
        // matrix.
        origin = mTransform->GetWorldTransform().position;
        const glm::vec3& s = mTransform->Local().scale;
        const float sx = s.x * s.x * mScaleRatio.value.x;
        const float sy = s.y * s.y * mScaleRatio.value.y;
        mSkeleton->setScale(mbSpriteFlipX.value ? -sx : sx, mbSpriteFlipY.value ? -sy : sy);
        mSkeleton->updateWorldTransform();
    }
    LineRenderer* lines = graphics->GetDebugLineRenderer();
    mBoneStack.clear();
    if (const KivSpine::Bone* root = mSkeleton->getRootBone()) mBoneStack.push_back(root);
    while (!mBoneStack.empty())
    {
        const KivSpine::Bone* bone = mBoneStack.back();
        mBoneStack.pop_back();
        const glm::vec3 at = origin + glm::vec3(bone->getWorldX(), bone->getWorldY(), 0.0f);
        graphics->DrawDebugArc(at.x, at.y, kBoneRadius, kBoneColor, 0.0f, 2.0f * std::numbers::pi_v<float>);
        for (const KivSpine::Bone* child : bone->getChildren())
        {
            mBoneStack.push_back(child);
            if (lines)
                lines->AddLine(at, origin + glm::vec3(child->getWorldX(), child->getWorldY(), 0.0f),
                               kBoneColor);
        }
    }
    // A second camera draws this frame's pose, not the debug one.
    if (mTransform)
    {
        mSkeleton->setScale(poseScaleX, poseScaleY);
        mSkeleton->updateWorldTransform();
    }
}

void SpineSkeletonComp::Edit()
{
    EditBlendMode("Blending Mode");
    EditColor(m_modul_col.value, "Modulation Color");

    // Loading happens once the name is entered (Enter or leaving the field), not for every partial
    // name typed on the way, each of which would fail to load and report it.
    const std::string file = EditString(m_filename.value, "Name of SPINE file w/o extension");
    if (file != m_filename.value && ImGui::IsItemDeactivatedAfterEdit()) ChangeFile(file);

    // A track or animation number is clamped into what exists, and a change is played by the next
    // Update.
    const std::size_t tracks = mState ? mState->getTracks().size() : 0;
    const int track = curr_track.value;
    const int editedTrack = EditInt(track, "Spine Track");
    const int animation = curr_animation.value;
    const int editedAnimation = EditInt(animation, "Animation number in that track");
    const auto highest = [](std::size_t count) { return count == 0 ? INT_MAX : static_cast<int>(count) - 1; };
    if (editedTrack != track) curr_track.value = std::clamp(editedTrack, 0, highest(tracks));
    if (editedAnimation != animation)
        curr_animation.value = std::clamp(editedAnimation, 0, highest(AnimationCount()));
    if (curr_track.value != track || curr_animation.value != animation) mbAnimationPending = true;

    mbDebugRender = EditBool(mbDebugRender, "Debug Render?");
    mbSpriteFlipX.value = EditBool(mbSpriteFlipX.value, "FlipX nicely");
    mbSpriteFlipY.value = EditBool(mbSpriteFlipY.value, "FlipY nicely");
    EditAnimationNames();
}

void SpineSkeletonComp::EditAnimationNames()
{
    const KivSpine::SkeletonData* data = GetSkeletonData();
    mbShowAnimationNames = EditBool(mbShowAnimationNames, "Animation Names:");
    if (mbShowAnimationNames && data)
        for (std::size_t i = 0; i < data->getAnimations().size(); ++i)
        {
            const std::string& name = data->getAnimations()[i]->getName();
            if (!name.empty()) ImGui::Text("%u) %s", static_cast<unsigned>(i), name.c_str());
        }
    ImGui::TextUnformatted("Current Animation Name:");
    ImGui::SameLine();
    ImGui::Checkbox(MakeHiddenLabel("Current Animation Name:").c_str(), &mbShowCurrentAnimationName);
    const std::size_t current = static_cast<std::size_t>(curr_animation.value);
    if (mbShowCurrentAnimationName && data && curr_animation.value >= 0 &&
        current < data->getAnimations().size())
        ImGui::Text("%s", data->getAnimations()[current]->getName().c_str());
}

} // namespace Kiv
