#pragma once
// The renderable that spawns, moves and draws small textured quads. It owns a fixed pool of
// particles. Each update it emits new ones at its object's world position from one of five emit
// shapes, moves every live one by its own velocity, drag and spin, blends its scale, colour and
// rotation from start to end values over its life, optionally steps it through a frame animation,
// and frees it when its life has run out. Each draw draws every live particle, oldest first, as
// the shared quad with the particle's own transform and colour. Particles live in world
// coordinates: they do not follow the emitter once emitted. All tuning is one record,
// "mEmitProperties"; every random value is drawn with the game's generator (core/Random).
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/manager/TransformComp.hpp"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Kiv
{

class Batcher;
class Texture;

enum EmitShape : int
{
    kEmitPoint = 0,
    kEmitRectangle = 1,
    kEmitCircle = 2,
    kEmitLine = 3,
    kEmitTriangle = 4
};
// The shape names the panel offers, in value order.
extern const std::array<const char*, 5> EmitShapeNames;

struct EmitterProperties
{
    // With "EmitRate" -1: the live particles the emitter keeps; -1 means the whole pool.
    int MaxActiveCount = 100;
    // Particles emitted per update; -1 means: fill up to "MaxActiveCount".
    int EmitRate = -1;
    bool UsePhysics = true;      // move by velocity and drag, spin by angular velocity
    bool AnimateProps = true;    // blend scale, colour and rotation from start to end
    bool AnimatePhxProps = true; // with physics: blend velocity, drag and the angular values
    bool LockRot = false;        // the rotation never changes after spawning
    float LifeRangeStart = 0.0f; // seconds
    float LifeRangeEnd = 2.0f;
    Color ColorRangeStartMin{1, 1, 1, 1};
    Color ColorRangeStartMax{1, 1, 1, 1};
    Color ColorRangeEndMin{1, 1, 1, 1};
    Color ColorRangeEndMax{1, 1, 1, 1};
    glm::vec2 VelRangeStartMin{0.0f, 0.0f}; // world units per second
    glm::vec2 VelRangeStartMax{0.0f, 0.0f};
    glm::vec2 VelRangeEndMin{0.0f, 0.0f};
    glm::vec2 VelRangeEndMax{0.0f, 0.0f};
    float AngVelRangeStartMin = 0.0f; // radians per second
    float AngVelRangeStartMax = 0.0f;
    float AngVelRangeEndMin = 0.0f;
    float AngVelRangeEndMax = 0.0f;
    float DragRangeStartMin = 1.0f; // multiplies the velocity
    float DragRangeStartMax = 1.0f;
    float DragRangeEndMin = 1.0f;
    float DragRangeEndMax = 1.0f;
    float AngDragRangeStartMin = 0.0f; // multiplies the angular velocity
    float AngDragRangeStartMax = 0.0f;
    float AngDragRangeEndMin = 0.0f;
    float AngDragRangeEndMax = 0.0f;
    glm::vec2 ScaleRangeStartMin{3.0f, 3.0f}; // world units
    glm::vec2 ScaleRangeStartMax{3.0f, 3.0f};
    glm::vec2 ScaleRangeEndMin{30.0f, 30.0f};
    glm::vec2 ScaleRangeEndMax{30.0f, 30.0f};
    float RotRangeStartMin = 0.0f; // radians
    float RotRangeStartMax = 0.0f;
    float RotRangeEndMin = 0.0f;
    float RotRangeEndMax = 0.0f;
    int EmitShapeType = kEmitPoint;
    bool ShapeFill = true;             // inside the shape, or on its outline
    glm::vec2 ShapeOffset{0.0f, 0.0f}; // centre of the rectangle, circle or triangle
    glm::vec2 ShapeSize{1.0f, 1.0f};   // rectangle or triangle width and height; circle radii
    float ShapeAngleStart = 0.0f;      // circle: smallest angle (radians)
    float ShapeAngleEnd = 0.0f;        // circle: largest angle
    glm::vec2 LineStart{0.0f, 0.0f};   // line: first end, relative to the emitter
    glm::vec2 LineEnd{0.0f, 0.0f};     // line: second end
    SpriteAnimationData SpriteAnim;    // frame animation of every particle
    bool UsingAnim = false;            // particles show SpriteAnim's frames
};

// Every field under its own key, except that "ColorRangeEndMax" holds (and reads into) the
// end-minimum colour: the end-maximum colour is never written or read, and keeps its value. A
// record without "UsingAnim" (or with it null) keeps "UsingAnim" and "SpriteAnim" as they were.
template <> struct JsonTraits<EmitterProperties>
{
    static void Write(json& j, const EmitterProperties& p);
    static void Read(const json& j, EmitterProperties& p);
    // Every field up to "LineEnd" and "UsingAnim", and "SpriteAnim" only while "UsingAnim" is set.
    static bool Equal(const EmitterProperties& a, const EmitterProperties& b);
};

struct Particle
{
    float life = 0.0f;
    float age = 0.0f;
    Color color;
    glm::vec2 velocityStart{0.0f}, velocityEnd{0.0f};
    glm::vec2 scaleStart{0.0f}, scaleEnd{0.0f};
    float dragStart = 0.0f, dragEnd = 0.0f;
    float angularVelocityStart = 0.0f, angularVelocityEnd = 0.0f;
    float angularDragStart = 0.0f, angularDragEnd = 0.0f;
    float rotationStart = 0.0f, rotationEnd = 0.0f;
    Color colorStart, colorEnd;
    glm::vec2 velocity{0.0f};
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float angularVelocity = 0.0f;
    Transform3D transform;
    unsigned frame = 0;

    // Draws a new particle's values from the settings' ranges (the position is set by the
    // emitter afterwards).
    void Init(const EmitterProperties& settings);
    // Advances the particle by dt seconds; true once it has died (its age past its life).
    bool Update(float dt, const EmitterProperties& settings);
    // How far through its life the particle is (the end values at and past 1). A particle with no
    // life to speak of is at its end.
    float LifeFraction() const;
};

// The emit-shape point generators: a point of the rectangle (of size, centred on offset), inside
// or on the outline; a point of the ellipse arc (radii size, angles start to end), inside or on
// the outline. A shape with a zero extent gives the offset.
glm::vec2 RandomRectanglePoint(const glm::vec2& offset, const glm::vec2& size, bool fill);
glm::vec2 RandomCirclePoint(const glm::vec2& offset, const glm::vec2& size, float angleStart, float angleEnd,
                            bool fill);
// The triangle shape's point relative to the emitter, before the emitter's rotation.
glm::vec2 RandomTrianglePoint(const glm::vec2& offset, const glm::vec2& size, bool fill);

class ParticleEmitter : public Renderable
{
    KIV_TYPE(ParticleEmitter, Renderable, "Kiv::ParticleEmitter")
public:
    static constexpr int kPoolSize = 5000;

    ParticleEmitter();
    explicit ParticleEmitter(const EmitterProperties& settings);

    // One emission, then one step of every live particle (oldest first) with the scaled frame
    // time; the dead go back to the pool.
    void Update() override;
    // Emits up to count particles at the object's world position (fewer when the pool runs out,
    // none without a transform); returns how many.
    int Emit(int count);
    // Every live particle, oldest first, each its own draw.
    void Draw(bool forceReload) override;
    bool IsEditable() const override { return true; }
    // The inspector panel: the renderable's switches, then every setting of "mEmitProperties" (the
    // shape's own rows for the shape chosen, the frame list while the animation is on).
    void Edit() override;

    // Hands every live particle to the batched path: the same quads, in the same order and with
    // the same side effects as Draw.
    void Batch(Batcher& batcher);

    int LiveCount() const { return mLiveCount; }
    int FreeCount() const { return mFreeCount; }
    // The i-th live particle, oldest first.
    const Particle& Live(int i) const { return mPool[mLive[static_cast<std::size_t>(i)]]; }
    Particle& Live(int i) { return mPool[mLive[static_cast<std::size_t>(i)]]; }

    Property<EmitterProperties> mEmitProperties{"mEmitProperties", mProps};
    // Each particle drawn with its own colour as the modulation colour.
    Property<bool> mModColor{"mModColor", mProps};

private:
    using Index = std::uint16_t;

    // The textures a draw uses: the held picture and, with the frame animation, one per frame
    // (empty where none is registered). False when nothing can be drawn.
    bool ResolveDrawTextures();
    // The texture a particle shows (null: skip it) with its frame index kept in range.
    Texture* TextureOf(Particle& particle);
    // Every live particle a draw shows, oldest first, with the texture it shows; the per-particle
    // side effects of a draw (the modulation colour, the held texture's transform) included.
    template <class DrawOne> void ForEachDrawnParticle(DrawOne&& drawOne);
    glm::vec3 PlaceByShape(const Transform3D& emitter) const;
    void FreeParticle(Index index);

    std::vector<Particle> mPool;
    // The free particles as a ring: emission takes from the front, the dead go to the back.
    std::vector<Index> mFree;
    int mFreeFront = 0;
    int mFreeCount = kPoolSize;
    // The live particles in emission order, oldest first.
    std::vector<Index> mLive;
    int mLiveCount = 0;
    std::shared_ptr<TResource<Texture>> mHeld;
    std::vector<std::shared_ptr<TResource<Texture>>> mFrameTextures;
    std::vector<std::string> mFrameNames;            // the names mFrameTextures were found for
    std::pair<unsigned, unsigned> mFrameStamp{0, 0}; // resource generation, next resource id
};

} // namespace Kiv
