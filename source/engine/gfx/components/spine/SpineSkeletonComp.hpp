#pragma once
// A renderable that shows a skeletal animation: it reads "Resources/Spine/<name>.atlas" and
// "Resources/Spine/<name>.json", advances and poses the skeleton once per frame in its object's
// frame, and draws the region and mesh attachments in draw order as coloured, textured triangles,
// one draw call per run of slots sharing a page texture and a blend mode. Every callback of its
// animation state reaches its object as a Kiv_SpineEvent.
//
// Gameplay plays animations with SetAnimation, SetAnimationByName and SetEmptyAnimation (they
// return the track entry, whose times, time scale and loop flag callers may write), reads the
// animation state and skeleton, faces the character with "mbSpriteFlipX", and tints it with
// "m_modul_col".
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/spine/ListenerWrapper.hpp"
#include "engine/gfx/components/spine/SpineResources.hpp"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{

class Texture;

// While false, slots named "MC_FX" (the hit-effect slot) are not drawn. Damage code turns it on
// when a hit lands; the player's states turn it off again.
inline bool SpineFxSlotVisible = false;

class SpineSkeletonComp : public Renderable
{
    KIV_TYPE(SpineSkeletonComp, Renderable, "Kiv::SpineSkeletonComp")
public:
    static constexpr const char* kSpineFolder = "Resources/Spine/";
    static constexpr const char* kFxSlotName = "MC_FX";

    // One draw call of the last Draw: its page texture, blend mode and vertex count.
    struct Batch
    {
        const Texture* texture = nullptr;
        KivSpine::BlendMode blend = KivSpine::BlendMode::Normal;
        std::size_t vertices = 0;
    };

    SpineSkeletonComp();
    ~SpineSkeletonComp() override;

    // Registers with the graphics system, loads the files and builds the skeleton (its first
    // animation looping on track 0, its first skin), makes the component's own model and, when
    // "mScaleRatio" is (0, 0), works the ratio out from the transform's scale.
    void Initialize() override;
    // Plays a pending "curr_animation" on "curr_track", follows the flips, advances the state by the
    // scaled frame time and poses the skeleton in the object's frame.
    void Update() override;
    // Draws the skeleton through the current camera (see the source for the batching rules).
    void Draw(bool forceReload) override;
    // The inspector panel: blend mode, colour, the files, the track and animation to play, debug
    // drawing, flips, and the animation names.
    void Edit() override;

    // Plays animation number `animation` on `track`; track and animation numbers past the end are
    // clamped (with a printed line). Null without an animation state or without animations.
    KivSpine::TrackEntry* SetAnimation(std::size_t track, std::size_t animation, bool loop);
    // Plays the named animation and remembers its number; one track past the last is allowed. An
    // unknown name prints a line, plays nothing and returns null.
    KivSpine::TrackEntry* SetAnimationByName(std::size_t track, const char* name, bool loop);
    // Mixes the track out to the empty animation over `mixDuration` seconds.
    KivSpine::TrackEntry* SetEmptyAnimation(std::size_t track, float mixDuration);

    // Switches to other files (empty: reload the current ones). When they do not load completely
    // everything stays as it was and false is returned. Called from an animation callback, the
    // switch waits for the next Update.
    bool ChangeFile(std::string name);

    KivSpine::Skeleton* GetSkeleton() const { return mSkeleton.get(); }
    KivSpine::AnimationState* GetAnimationState() const { return mState.get(); }
    KivSpine::SkeletonData* GetSkeletonData() const;
    const SpineResources* GetResources() const { return mResources.get(); }
    // The current entry of a track; null without a state or for an empty or missing track.
    KivSpine::TrackEntry* GetCurrent(std::size_t track) const;
    std::size_t AnimationCount() const;
    const std::vector<Batch>& LastDrawBatches() const { return mBatches; }

    // Circles on the bones and lines to their children in the debug lines.
    void DrawDebugBones();

    Property<std::string> m_filename{"m_filename", mProps};
    // Skeleton scale per unit of transform scale; (0, 0) asks for it to be worked out.
    Property<glm::vec2> mScaleRatio{"mScaleRatio", mProps};
    // The flips last applied to the skeleton.
    Property<bool> mb_flipping_x{"mb_flipping_x", mProps};
    Property<bool> mb_flipping_y{"mb_flipping_y", mProps};
    Property<int> curr_track{"curr_track", mProps};
    Property<int> curr_animation{"curr_animation", mProps};

    bool mbDebugRender = false;
    // The next Update plays "curr_animation" on "curr_track", looping.
    bool mbAnimationPending = true;
    // The panel lists every animation's name, and the current one's.
    bool mbShowAnimationNames = false;
    bool mbShowCurrentAnimationName = false;

private:
    // Opened around every call into the animation state that may deliver callbacks.
    class DeliveryScope;

    // The panel's list of animation names.
    void EditAnimationNames();
    void BuildSkeleton();
    void DestroySkeleton();
    // The ratio from the transform's scale, when neither scale is 0.
    void WorkOutScaleRatio();
    void PoseInObjectFrame();
    std::size_t ClampTrack(std::size_t track, std::size_t last) const;

    void SetDrawUniforms();
    // Adds the slot's attachment to the batch being collected, ending that batch first when the
    // page texture or the slot's blend mode differs; false for a page without a texture.
    bool JoinBatch(const KivSpine::Slot& slot, const void* rendererObject);
    void AppendRegion(const KivSpine::Slot& slot, const KivSpine::RegionAttachment& region,
                      const glm::vec4& color);
    void AppendMesh(const KivSpine::Slot& slot, const KivSpine::MeshAttachment& mesh, const glm::vec4& color);
    void Flush();

    // Destroyed last to first: the state (which sends nothing when it goes), the skeleton, the
    // listener, then the files they were made from.
    std::unique_ptr<SpineResources> mResources;
    std::unique_ptr<ListenerWrapper> mListener;
    std::unique_ptr<KivSpine::Skeleton> mSkeleton;
    std::unique_ptr<KivSpine::AnimationState> mState;
    std::unique_ptr<Model> mOwnModel;

    const Texture* mBatchTexture = nullptr;
    KivSpine::BlendMode mBatchBlend = KivSpine::BlendMode::Normal;
    // The blend function (source and destination, colour then alpha) the pass set before Draw.
    int mPassBlend[4] = {};
    std::vector<Batch> mBatches;
    std::vector<float> mWorldVertices;
    std::vector<const KivSpine::Bone*> mBoneStack;

    int mDeliveryDepth = 0;
    bool mbFileChangePending = false;
    std::string mPendingFile;
};

} // namespace Kiv
