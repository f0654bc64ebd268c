/*
 * Runs a particle effect from a fixed pool: settings give ranges, each new particle draws its own
 * values from them, then ages and moves until its life is over. Slots are handed around by index,
 * from a ring of free ones to a list of live ones and back, so emitting and dying move no particle
 * data. Update emits first and then ages the live list; Draw or Batch later resolves the textures
 * and walks that list through one shared loop. The settings record is saved, loaded and compared
 * by its JsonTraits and changed in place by the panel. Random values are drawn in a fixed order
 * throughout, because reordering them changes what a seed produces.
 */
#include "engine/gfx/components/ParticleEmitter.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Batcher.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <cmath>

namespace Kiv
{

// The position of a name is the number the panel stores in EmitShapeType and the record saves, so
// reordering the names changes what existing records mean.
const std::array<const char*, 5> EmitShapeNames = {"Point", "Rectangle", "Circle", "Line", "Triangle"};

namespace
{
// Draws the two axes apart, so the result can lie anywhere in the rectangle between the two
// corners, not just on the line joining them.
glm::vec2 RangeOf(const glm::vec2& min, const glm::vec2& max)
{
    // y first: the order the values are drawn in is part of what a seed gives.
    const float y = Random::Range(min.y, max.y);
    const float x = Random::Range(min.x, max.x);
    return {x, y};
}

// Every result lies on the straight line between the two colours, so no new hue appears: from (0,
// 0, 0, 1) to (1, 0.5, 0, 1), a draw of 0.5 gives (0.5, 0.25, 0, 1).
Color ColorRange(const Color& min, const Color& max)
{
    const float u = Random::Unit(); // one draw for all four channels
    return Color(min.r + (max.r - min.r) * u, min.g + (max.g - min.g) * u, min.b + (max.b - min.b) * u,
                 min.a + (max.a - min.a) * u);
}

// t is not clamped. A particle that stays alive has a t of at most 1; one past its life may
// overshoot the end colour, but it is freed in that same update.
Color Blend(const Color& from, const Color& to, float t)
{
    return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t);
}

// Turns p around the origin, counter-clockwise with y up and the angle in radians: (1, 0) turned
// by pi / 2 becomes (0, 1). Callers therefore rotate first and add the emitter's position
// afterwards.
glm::vec2 Rotated(const glm::vec2& p, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Odd draws give +1 and even ones -1. A negative odd draw would also give -1, since % keeps the
// sign of its left side in C++.
float Sign(int draw)
{
    return (draw % 2 == 1) ? 1.0f : -1.0f;
}

// The result is shared, so the emitter's frame cache keeps a texture resource alive for as long as
// it holds the pointer.
std::shared_ptr<TResource<Texture>> RegisteredTexture(const std::string& path)
{
    return ResourceManager::Instance()->GetTexture(path);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Emit shapes

glm::vec2 RandomRectanglePoint(const glm::vec2& offset, const glm::vec2& size, bool fill)
{
    // The size is the full width and height, centred on the offset, hence the halves below.
    const float w = size.x;
    const float h = size.y;
    if (fill)
    {
        // Each draw has its own statement because C++ leaves the order of evaluating function
        // arguments open, which would make a seed's result depend on the compiler. With w = 4, a
        // sign of -1 and a draw of 0.5, x is 0.5 * 4 / 2 * -1 = -1.
        const float sx = Sign(Random::Next());
        const float sy = Sign(Random::Next());
        const float y = Random::Unit() * h / 2.0f * sy;
        const float x = Random::Unit() * w / 2.0f * sx;
        return offset + glm::vec2(x, y);
    }
    // Outline only: pick a side, then a point along it. The pick ignores the lengths, so on a 10
    // by 1 rectangle the short sides get as many picks as the long ones and look denser. With w =
    // 4, h = 2, side 0 and a draw of 0.75, the point is (2, 0.5) from the offset.
    switch (Random::Next() % 4)
    {
    case 0:
        return offset + glm::vec2(w / 2.0f, Random::Unit() * h - h / 2.0f);
    case 1:
        return offset + glm::vec2(-w / 2.0f, Random::Unit() * h - h / 2.0f);
    case 2:
        return offset + glm::vec2(Random::Unit() * w - w / 2.0f, h / 2.0f);
    // Takes remainder 3, and would also take a negative one.
    default:
        return offset + glm::vec2(Random::Unit() * w - w / 2.0f, -h / 2.0f);
    }
}

// Here the size holds the two radii, not the full width and height as for the rectangle, and the
// angles are in radians. A start and an end angle short of a full turn give an arc, or a slice
// when filled.
glm::vec2 RandomCirclePoint(const glm::vec2& offset, const glm::vec2& size, float angleStart, float angleEnd,
                            bool fill)
{
    const float a = size.x;
    const float b = size.y;
    const float angle = angleStart + (angleEnd - angleStart) * Random::Unit();
    // The fraction is linear in the radius, so a filled circle is denser towards its centre. An
    // outline takes no second draw, so switching fill shifts the random values that follow.
    const float radiusFraction = fill ? Random::Unit() : 1.0f;
    // An ellipse with a zero radius has no area to spread over (and the ratio of the radii would
    // divide by zero): every point is the centre. The draws are still taken, so the values that
    // follow do not depend on the size.
    if (a == 0.0f || b == 0.0f) return offset;
    if (a == b)
    {
        const float r = a * radiusFraction;
        return offset + glm::vec2(std::cos(angle) * r, std::sin(angle) * r);
    }
    // The smaller radius is scaled by the fraction and the longer axis stretched by the ratio of
    // the radii. With a = 4, b = 2 and a fraction of 0.5, f is 1 and the point is (2 cos, 1 sin),
    // half way out on both axes.
    if (a > b)
    {
        const float f = b * radiusFraction;
        return offset + glm::vec2((a / b) * f * std::cos(angle), f * std::sin(angle));
    }
    const float f = a * radiusFraction;
    return offset + glm::vec2(f * std::cos(angle), (b / a) * f * std::sin(angle));
}

// The filled shape is a right triangle inside the w by h box around the offset: its right angle is
// at the bottom left and its slope falls from the top left corner to the bottom right one. Without
// fill the result is the offset itself and no random value is used.
glm::vec2 RandomTrianglePoint(const glm::vec2& offset, const glm::vec2& size, bool fill)
{
    if (!fill) return offset;
    const float w = size.x;
    const float h = size.y;
    // One in three, not one in two, goes to the positive side: the shape was tuned that way.
    const float s = (Random::Next() % 3 == 1) ? 1.0f : -1.0f;
    // Both values are drawn before the width is tested, so a zero width uses up as many draws as
    // any other filled triangle.
    const float uA = Random::Unit();
    const float uB = Random::Unit();
    if (w == 0.0f) return offset; // the ratio below would be 0 / 0
    const float a = uA * w / 2.0f;
    // The distance from the middle as a fraction of the half width, without a sign. The slope
    // crosses the middle at half height, so the room above the base shrinks by this fraction on
    // the right and grows by it on the left.
    const float ratio = a / (w / 2.0f);
    const float dx = a * s;
    // With w = 4, h = 2, uA = 0.5 and uB = 1, the right side gives (1, -0.5) and the left side
    // (-1, 0.5), both exactly on the slope. A smaller uB moves the point down towards the base at
    // -h / 2.
    const float dy = dx > 0.0f ? -h / 2.0f + uB * (h / 2.0f) * (1.0f - ratio)
                               : uB * (h / 2.0f) * (1.0f + ratio) - h / 2.0f;
    return offset + glm::vec2(dx, dy);
}

// ---------------------------------------------------------------------------------------------
// Particle

void Particle::Init(const EmitterProperties& p)
{
    // The order of these draws decides what a seed gives, so a new setting that needs a draw
    // changes existing effects unless it is drawn last. Nothing checks that a range's start is
    // below its end. The position is left alone here; Emit sets it right after.
    life = Random::Range(p.LifeRangeStart, p.LifeRangeEnd);
    scaleStart = RangeOf(p.ScaleRangeStartMin, p.ScaleRangeStartMax);
    scaleEnd = RangeOf(p.ScaleRangeEndMin, p.ScaleRangeEndMax);
    rotationStart = Random::Range(p.RotRangeStartMin, p.RotRangeStartMax);
    rotationEnd = Random::Range(p.RotRangeEndMin, p.RotRangeEndMax);
    velocityStart = RangeOf(p.VelRangeStartMin, p.VelRangeStartMax);
    velocityEnd = RangeOf(p.VelRangeEndMin, p.VelRangeEndMax);
    angularVelocityStart = Random::Range(p.AngVelRangeStartMin, p.AngVelRangeStartMax);
    angularVelocityEnd = Random::Range(p.AngVelRangeEndMin, p.AngVelRangeEndMax);
    dragStart = Random::Range(p.DragRangeStartMin, p.DragRangeStartMax);
    dragEnd = Random::Range(p.DragRangeEndMin, p.DragRangeEndMax);
    angularDragStart = Random::Range(p.AngDragRangeStartMin, p.AngDragRangeStartMax);
    angularDragEnd = Random::Range(p.AngDragRangeEndMin, p.AngDragRangeEndMax);
    colorStart = ColorRange(p.ColorRangeStartMin, p.ColorRangeStartMax);
    colorEnd = ColorRange(p.ColorRangeEndMin, p.ColorRangeEndMax);

    // Slots are reused, so everything that Update changes has to be put back here, or a new
    // particle would start with the age, frame or motion of the one that died in its slot.
    age = 0.0f;
    transform.scale = glm::vec3(scaleStart, 1.0f);
    transform.rotation = rotationStart;
    velocity = velocityStart;
    drag = dragStart;
    angularVelocity = angularVelocityStart;
    angularDrag = angularDragStart;
    frame = 0;
    color = colorStart;
}

float Particle::LifeFraction() const
{
    // A life of 0 (or a negative one from odd ranges) would make every blend 0 / 0.
    return life > 0.0f ? age / life : 1.0f;
}

// Moves one particle on by dt and returns true once its life is over. The caller must then take it
// off the live list and free its slot.
bool Particle::Update(float dt, const EmitterProperties& p)
{
    // Aged before anything else, so the blends below and the life test at the end use the same,
    // new age.
    age += dt;
    if (p.UsePhysics)
    {
        // Blended from the stored start and end values rather than from the current ones, so the
        // result depends on age alone and not on the frame rate. When this is off, the start
        // values set by Init hold for the whole life.
        if (p.AnimatePhxProps)
        {
            const float t = LifeFraction();
            velocity = velocityStart + (velocityEnd - velocityStart) * t;
            angularVelocity = angularVelocityStart + (angularVelocityEnd - angularVelocityStart) * t;
            angularDrag = angularDragStart + (angularDragEnd - angularDragStart) * t;
            drag = dragStart + (dragEnd - dragStart) * t;
        }
        // Drag works as a factor on the speed, not as a force: 1 keeps the full velocity and 0
        // stops the particle. A velocity of 100, a drag of 0.5 and a dt of 0.1 move it by 5. The z
        // position stays as emitted.
        transform.position.x += velocity.x * drag * dt;
        transform.position.y += velocity.y * drag * dt;
        if (!p.LockRot) transform.rotation += angularVelocity * angularDrag * dt;
    }
    // Runs after the physics step on purpose of order: the rotation below is assigned, not added,
    // so with both switches on it replaces the turn made by the angular velocity.
    if (p.AnimateProps)
    {
        const float t = LifeFraction();
        transform.scale = glm::vec3(scaleStart + (scaleEnd - scaleStart) * t, 1.0f);
        color = Blend(colorStart, colorEnd, t);
        if (!p.LockRot) transform.rotation = rotationStart + (rotationEnd - rotationStart) * t;
    }
    if (p.UsingAnim)
    {
        const SpriteAnimationData& anim = p.SpriteAnim;
        // Timed by the age since birth, not the time on the frame; a frame without a delay holds.
        const std::optional<float> delay = anim.DelayOf(frame);
        // At most one frame forward per update. As the age keeps growing, a particle older than
        // all the delays changes its picture on every update: with delays of 0.1, that is each
        // update from age 0.1 on.
        if (!anim.frames.empty() && delay && *delay <= age)
        {
            ++frame;
            if (frame >= anim.frames.size()) frame = 0;
        }
    }
    // Strictly greater, so a particle whose age equals its life is kept for one more update. With
    // a life of 0.5 and steps of 0.25 it is freed on the third update, at 0.75.
    return age > life;
}

// ---------------------------------------------------------------------------------------------
// Settings record

void JsonTraits<EmitterProperties>::Write(json& j, const EmitterProperties& p)
{
    // The keys must match the strings that Read looks up. A new setting needs an entry here, one
    // in Read and one in the tie of Equal, otherwise it is lost on saving or its changes go
    // unnoticed.
    JsonRules::MakeObject(j);
    j["MaxActiveCount"] = p.MaxActiveCount;
    j["EmitRate"] = p.EmitRate;
    j["UsePhysics"] = p.UsePhysics;
    j["AnimateProps"] = p.AnimateProps;
    j["AnimatePhxProps"] = p.AnimatePhxProps;
    j["LockRot"] = p.LockRot;
    j["LifeRangeStart"] = static_cast<double>(p.LifeRangeStart);
    j["LifeRangeEnd"] = static_cast<double>(p.LifeRangeEnd);
    p.ColorRangeStartMin.ToJson(j["ColorRangeStartMin"]);
    p.ColorRangeStartMax.ToJson(j["ColorRangeStartMax"]);
    p.ColorRangeEndMin.ToJson(j["ColorRangeEndMin"]);
    // The game's files keep the end-minimum colour under this key too (see the header).
    p.ColorRangeEndMin.ToJson(j["ColorRangeEndMax"]);
    // Pointers into p, so no vector is copied; the table is used up before this call returns.
    const std::pair<const char*, const glm::vec2*> vectors[] = {{"VelRangeStartMin", &p.VelRangeStartMin},
                                                                {"VelRangeStartMax", &p.VelRangeStartMax},
                                                                {"VelRangeEndMin", &p.VelRangeEndMin},
                                                                {"VelRangeEndMax", &p.VelRangeEndMax},
                                                                {"ScaleRangeStartMin", &p.ScaleRangeStartMin},
                                                                {"ScaleRangeStartMax", &p.ScaleRangeStartMax},
                                                                {"ScaleRangeEndMin", &p.ScaleRangeEndMin},
                                                                {"ScaleRangeEndMax", &p.ScaleRangeEndMax},
                                                                {"ShapeOffset", &p.ShapeOffset},
                                                                {"ShapeSize", &p.ShapeSize},
                                                                {"LineStart", &p.LineStart},
                                                                {"LineEnd", &p.LineEnd}};
    for (const auto& [key, value] : vectors)
        Vec2ToJson(j[key], *value);
    const std::pair<const char*, float> floats[] = {{"AngVelRangeStartMin", p.AngVelRangeStartMin},
                                                    {"AngVelRangeStartMax", p.AngVelRangeStartMax},
                                                    {"AngVelRangeEndMin", p.AngVelRangeEndMin},
                                                    {"AngVelRangeEndMax", p.AngVelRangeEndMax},
                                                    {"DragRangeStartMin", p.DragRangeStartMin},
                                                    {"DragRangeStartMax", p.DragRangeStartMax},
                                                    {"DragRangeEndMin", p.DragRangeEndMin},
                                                    {"DragRangeEndMax", p.DragRangeEndMax},
                                                    {"AngDragRangeStartMin", p.AngDragRangeStartMin},
                                                    {"AngDragRangeStartMax", p.AngDragRangeStartMax},
                                                    {"AngDragRangeEndMin", p.AngDragRangeEndMin},
                                                    {"AngDragRangeEndMax", p.AngDragRangeEndMax},
                                                    {"RotRangeStartMin", p.RotRangeStartMin},
                                                    {"RotRangeStartMax", p.RotRangeStartMax},
                                                    {"RotRangeEndMin", p.RotRangeEndMin},
                                                    {"RotRangeEndMax", p.RotRangeEndMax},
                                                    {"ShapeAngleStart", p.ShapeAngleStart},
                                                    {"ShapeAngleEnd", p.ShapeAngleEnd}};
    for (const auto& [key, value] : floats)
        j[key] = static_cast<double>(value);
    j["EmitShapeType"] = p.EmitShapeType;
    j["ShapeFill"] = p.ShapeFill;
    // Written even while the animation is switched off, so the frame list survives a save and a
    // load and is there when it is switched on again.
    JsonTraits<SpriteAnimationData>::Write(j["SpriteAnim"], p.SpriteAnim);
    j["UsingAnim"] = p.UsingAnim;
}

void JsonTraits<EmitterProperties>::Read(const json& j, EmitterProperties& p)
{
    using namespace JsonRules;
    // The helpers assign whatever the reading rules return, without testing for a missing key. The
    // test for UsingAnim further down is the one place where absence is handled here.
    auto readFloat = [&j](const char* key, float& out) { out = ReadFloat(Member(j, key)); };
    auto readVec2 = [&j](const char* key, glm::vec2& out) { Vec2FromJson(Member(j, key), out); };
    auto readBool = [&j](const char* key, bool& out) { out = ReadBool(Member(j, key)); };
    p.MaxActiveCount = ReadInt(Member(j, "MaxActiveCount"));
    p.EmitRate = ReadInt(Member(j, "EmitRate"));
    readBool("UsePhysics", p.UsePhysics);
    readBool("AnimateProps", p.AnimateProps);
    readBool("AnimatePhxProps", p.AnimatePhxProps);
    readBool("LockRot", p.LockRot);
    readFloat("LifeRangeStart", p.LifeRangeStart);
    readFloat("LifeRangeEnd", p.LifeRangeEnd);
    p.ColorRangeStartMin.FromJson(Member(j, "ColorRangeStartMin"));
    p.ColorRangeStartMax.FromJson(Member(j, "ColorRangeStartMax"));
    p.ColorRangeEndMin.FromJson(Member(j, "ColorRangeEndMin"));
    // Read into the end-minimum colour as well: the end-maximum colour keeps its value.
    p.ColorRangeEndMin.FromJson(Member(j, "ColorRangeEndMax"));
    readVec2("VelRangeStartMin", p.VelRangeStartMin);
    readVec2("VelRangeStartMax", p.VelRangeStartMax);
    readVec2("VelRangeEndMin", p.VelRangeEndMin);
    readVec2("VelRangeEndMax", p.VelRangeEndMax);
    readFloat("AngVelRangeStartMin", p.AngVelRangeStartMin);
    readFloat("AngVelRangeStartMax", p.AngVelRangeStartMax);
    readFloat("AngVelRangeEndMin", p.AngVelRangeEndMin);
    readFloat("AngVelRangeEndMax", p.AngVelRangeEndMax);
    readFloat("DragRangeStartMin", p.DragRangeStartMin);
    readFloat("DragRangeStartMax", p.DragRangeStartMax);
    readFloat("DragRangeEndMin", p.DragRangeEndMin);
    readFloat("DragRangeEndMax", p.DragRangeEndMax);
    readFloat("AngDragRangeStartMin", p.AngDragRangeStartMin);
    readFloat("AngDragRangeStartMax", p.AngDragRangeStartMax);
    readFloat("AngDragRangeEndMin", p.AngDragRangeEndMin);
    readFloat("AngDragRangeEndMax", p.AngDragRangeEndMax);
    readVec2("ScaleRangeStartMin", p.ScaleRangeStartMin);
    readVec2("ScaleRangeStartMax", p.ScaleRangeStartMax);
    readVec2("ScaleRangeEndMin", p.ScaleRangeEndMin);
    readVec2("ScaleRangeEndMax", p.ScaleRangeEndMax);
    readFloat("RotRangeStartMin", p.RotRangeStartMin);
    readFloat("RotRangeStartMax", p.RotRangeStartMax);
    readFloat("RotRangeEndMin", p.RotRangeEndMin);
    readFloat("RotRangeEndMax", p.RotRangeEndMax);
    p.EmitShapeType = ReadInt(Member(j, "EmitShapeType"));
    readBool("ShapeFill", p.ShapeFill);
    readVec2("ShapeOffset", p.ShapeOffset);
    readVec2("ShapeSize", p.ShapeSize);
    readFloat("ShapeAngleStart", p.ShapeAngleStart);
    readFloat("ShapeAngleEnd", p.ShapeAngleEnd);
    readVec2("LineStart", p.LineStart);
    readVec2("LineEnd", p.LineEnd);
    // Older records end here and keep the frame animation as it is.
    if (Member(j, "UsingAnim").is_null()) return;
    // Reached only by records that have this key, and those written above carry SpriteAnim as
    // well.
    readBool("UsingAnim", p.UsingAnim);
    JsonTraits<SpriteAnimationData>::Read(Member(j, "SpriteAnim"), p.SpriteAnim);
}

bool JsonTraits<EmitterProperties>::Equal(const EmitterProperties& a, const EmitterProperties& b)
{
    // Everything but the frame animation compares field by field; the animation only counts while
    // it is in use.
    EmitterProperties left = a;
    EmitterProperties right = b;
    left.SpriteAnim = right.SpriteAnim = SpriteAnimationData{};
    const auto tie = [](const EmitterProperties& p)
    {
        // std::tie holds references, so the tuples compare the fields in place without copying
        // them. Floats compare exactly, with no tolerance, and a field left out of this list would
        // count as equal.
        return std::tie(p.MaxActiveCount, p.EmitRate, p.UsePhysics, p.AnimateProps, p.AnimatePhxProps,
                        p.LockRot, p.LifeRangeStart, p.LifeRangeEnd, p.ColorRangeStartMin,
                        p.ColorRangeStartMax, p.ColorRangeEndMin, p.ColorRangeEndMax, p.VelRangeStartMin,
                        p.VelRangeStartMax, p.VelRangeEndMin, p.VelRangeEndMax, p.AngVelRangeStartMin,
                        p.AngVelRangeStartMax, p.AngVelRangeEndMin, p.AngVelRangeEndMax, p.DragRangeStartMin,
                        p.DragRangeStartMax, p.DragRangeEndMin, p.DragRangeEndMax, p.AngDragRangeStartMin,
                        p.AngDragRangeStartMax, p.AngDragRangeEndMin, p.AngDragRangeEndMax,
                        p.ScaleRangeStartMin, p.ScaleRangeStartMax, p.ScaleRangeEndMin, p.ScaleRangeEndMax,
                        p.RotRangeStartMin, p.RotRangeStartMax, p.RotRangeEndMin, p.RotRangeEndMax,
                        p.EmitShapeType, p.ShapeFill, p.ShapeOffset, p.ShapeSize, p.ShapeAngleStart,
                        p.ShapeAngleEnd, p.LineStart, p.LineEnd, p.UsingAnim);
    };
    if (tie(left) != tie(right)) return false;
    // The tuples matched, so UsingAnim is the same on both sides and testing one is enough. Two
    // records with different frame lists are equal while both have the animation off.
    return !a.UsingAnim || a.SpriteAnim == b.SpriteAnim;
}

// ---------------------------------------------------------------------------------------------
// Emitter

ParticleEmitter::ParticleEmitter() : ParticleEmitter(EmitterProperties{}) {}

// The three arrays get their full size once; no later step in this file grows them. That makes
// kPoolSize the hard limit on live particles, whatever the settings ask for.
ParticleEmitter::ParticleEmitter(const EmitterProperties& settings)
    : mPool(kPoolSize), mFree(kPoolSize), mLive(kPoolSize)
{
    mEmitProperties.value = settings;
    mModColor.value = true;
    m_my_blending.value = Additive;
    // Every slot starts out free. From here on each index is either in the free ring or in the
    // live list, so neither can overflow its kPoolSize entries.
    for (int i = 0; i < kPoolSize; ++i)
        mFree[static_cast<std::size_t>(i)] = static_cast<Index>(i);
}

// Emits before ageing, so a new particle already takes this frame's step and is not drawn exactly
// at its birth place unless it stands still.
void ParticleEmitter::Update()
{
    const EmitterProperties& settings = mEmitProperties.value;
    int count = settings.EmitRate;
    // -1 means top up: with MaxActiveCount at 50 and 42 alive, 8 are emitted. Any other rate is a
    // number per update, not per second. If the maximum was lowered below the live count, the
    // result is negative, Emit does nothing and the surplus dies off by age.
    if (count == -1)
    {
        const int keep = settings.MaxActiveCount == -1 ? kPoolSize : settings.MaxActiveCount;
        count = keep - mLiveCount;
    }
    Emit(count);

    const FrameRateController* clock = FrameRateController::Instance();
    // Scaled time: with a time scale of 0 the particles neither age nor move, though the emission
    // above still runs.
    const float dt = static_cast<float>(clock->frameTime * clock->timeScale);
    // The survivors close up in order; the dead go to the back of the free ring in the order they
    // died, as moving list nodes would have it.
    int kept = 0;
    // Compacts the list in place, which works because kept cannot get ahead of i, so no unread
    // entry is overwritten. If 7 dies in {4, 7, 9}, the list becomes {4, 9} and 7 joins the free
    // ring.
    for (int i = 0; i < mLiveCount; ++i)
    {
        const Index index = mLive[static_cast<std::size_t>(i)];
        if (mPool[index].Update(dt, settings))
            FreeParticle(index);
        else
            mLive[static_cast<std::size_t>(kept++)] = index;
    }
    // Set only after the loop, which needs the old count as its end.
    mLiveCount = kept;
}

// Puts an index into the free ring only; the live list is the caller's business. Freeing an index
// twice would later give one slot to two live particles.
void ParticleEmitter::FreeParticle(Index index)
{
    // The first unused place behind the free entries, wrapped around the end. In a ring of 10 with
    // the front at 8 and 5 entries, it is 13 % 10 = 3.
    const int back = (mFreeFront + mFreeCount) % kPoolSize;
    mFree[static_cast<std::size_t>(back)] = index;
    ++mFreeCount;
}

// Returns how many particles were really started, which is fewer than asked for when the pool runs
// out.
int ParticleEmitter::Emit(int count)
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    // Without a transform there is no position to emit at.
    if (count <= 0 || !transform) return 0;
    // Read once, so all particles of this call share the same emitter position. They are placed in
    // world space and do not follow the emitter when it moves later.
    const Transform3D emitter = transform->GetWorldTransform();
    const EmitterProperties& settings = mEmitProperties.value;
    int emitted = 0;
    while (emitted < count && FreeCount() > 0)
    {
        // Taken from the front while the dead join at the back, so the slot that has been free the
        // longest is used next.
        const Index index = mFree[static_cast<std::size_t>(mFreeFront)];
        mFreeFront = (mFreeFront + 1) % kPoolSize;
        --mFreeCount;
        // Appended at the end, and Update keeps the order, so older particles are drawn first and
        // newer ones over them.
        mLive[static_cast<std::size_t>(mLiveCount++)] = index;
        Particle& particle = mPool[index];
        // Init has to come before the placing: both draw random values, and a seed's result
        // depends on that order.
        particle.Init(settings);
        particle.transform.position = PlaceByShape(emitter);
        ++emitted;
    }
    return emitted;
}

glm::vec3 ParticleEmitter::PlaceByShape(const Transform3D& emitter) const
{
    const EmitterProperties& p = mEmitProperties.value;
    const glm::vec2 origin(emitter.position);
    glm::vec2 point = origin;
    // Rectangle and triangle turn with the emitter, their offset included; circle and line are
    // only moved to its position. The emitter's scale plays no part in any of them.
    switch (p.EmitShapeType)
    {
    case kEmitRectangle:
        point =
            Rotated(RandomRectanglePoint(p.ShapeOffset, p.ShapeSize, p.ShapeFill), emitter.rotation) + origin;
        break;
    case kEmitCircle:
        point =
            RandomCirclePoint(p.ShapeOffset, p.ShapeSize, p.ShapeAngleStart, p.ShapeAngleEnd, p.ShapeFill) +
            origin;
        break;
    case kEmitLine:
        // A random point on the segment, both ends given relative to the emitter. From (0, 0) to
        // (10, 0) with a draw of 0.3 and the emitter at (5, 5), it is (8, 5).
        point = p.LineStart + (p.LineEnd - p.LineStart) * Random::Unit() + origin;
        break;
    case kEmitTriangle:
        point =
            Rotated(RandomTrianglePoint(p.ShapeOffset, p.ShapeSize, p.ShapeFill), emitter.rotation) + origin;
        break;
    default:
        // A point, and so is a shape this build does not know (a hand-made file).
        break;
    }
    return {point, emitter.position.z};
}

// Prepares mFrameTextures and mHeld for this frame and tells whether there is anything to draw.
// TextureOf and ForEachDrawnParticle rely on it having run and returned true.
bool ParticleEmitter::ResolveDrawTextures()
{
    const EmitterProperties& settings = mEmitProperties.value;
    if (settings.UsingAnim)
    {
        // Looked up again only when the names or the registered resources may have changed: a
        // look-up by name builds strings, which a frame should not.
        const std::pair<unsigned, unsigned> stamp{Graphics::Instance()->GetResourceGeneration(),
                                                  ResourceManager::Instance()->NextResourceId()};
        // The names are compared as well because the panel can edit them without any resource
        // being added or reloaded.
        if (stamp != mFrameStamp || settings.SpriteAnim.frames != mFrameNames)
        {
            mFrameStamp = stamp;
            mFrameNames = settings.SpriteAnim.frames;
            mFrameTextures.resize(mFrameNames.size());
            for (std::size_t i = 0; i < mFrameTextures.size(); ++i)
                mFrameTextures[i] = RegisteredTexture(mFrameNames[i]);
        }
    }
    // Dropped first, so that clearing the file name also lets go of the picture used until then.
    mHeld.reset();
    if (!mFilename.value.empty())
    {
        // The renderable's look-up (registered, or loaded once per failure); unlike a plain
        // renderable the emitter shows nothing rather than the default picture.
        ResolveTexture(false);
        mHeld = mTexture;
    }
    // A non-empty list is enough, even if some of its entries have no texture; particles on those
    // frames are skipped one by one later.
    if (settings.UsingAnim) return !mFrameTextures.empty();
    return mHeld != nullptr;
}

// Null means there is no picture for this particle: Batch then uses texture 0, while an animated
// particle is skipped before it gets there.
Texture* ParticleEmitter::TextureOf(Particle& particle)
{
    if (!mEmitProperties.value.UsingAnim) return mHeld ? mHeld->GetData() : nullptr;
    // The frame list may have become shorter since the particle reached this frame, so it starts
    // over. Entry 0 exists, because ResolveDrawTextures returns false for an empty list.
    if (particle.frame >= mFrameTextures.size()) particle.frame = 0;
    const auto& frame = mFrameTextures[particle.frame];
    return frame ? frame->GetData() : nullptr;
}

// Shared by Draw and Batch, so both visit the particles in the same order, with the same tint and
// the same skipping, and leave the same state behind.
template <class DrawOne> void ParticleEmitter::ForEachDrawnParticle(DrawOne&& drawOne)
{
    const bool animated = mEmitProperties.value.UsingAnim;
    Texture* held = mHeld ? mHeld->GetData() : nullptr;
    for (int i = 0; i < mLiveCount; ++i)
    {
        Particle& particle = Live(i);
        // Left on the renderable after the draw, as each particle's draw sets it.
        if (mModColor.value) m_modul_col.value = particle.color;
        Texture* texture = TextureOf(particle);
        if (animated && !texture) continue; // a frame without a picture skips its particles
        drawOne(particle, texture);
        // Has to come after drawOne, since Batch's callback still reads the transform for its
        // instance. Batched particles after the first therefore see the identity.
        if (held) held->texTransform = glm::mat4(1.0f);
    }
}

void ParticleEmitter::Draw(bool)
{
    // The model is prepared first; without one, no texture is looked up.
    if (!PrepareModel() || !ResolveDrawTextures()) return;
    const bool animated = mEmitProperties.value.UsingAnim;
    Texture* held = mHeld ? mHeld->GetData() : nullptr;
    // Without the animation all particles share one picture, so a single bind before the loop
    // does. An id of 0 means there is no GL object, and the current binding is left as it is.
    if (!animated && held && held->GetId() != 0) glBindTexture(GL_TEXTURE_2D, held->GetId());
    unsigned drawn = 0;
    ForEachDrawnParticle(
        [&](const Particle& particle, Texture* texture)
        {
            ApplyUniforms(texture, particle.transform.GetMatrix());
            // Each particle may be on another frame, so the bind is repeated. The texture cannot
            // be null here, because the loop skips animated particles without one.
            if (animated && texture->GetId() != 0) glBindTexture(GL_TEXTURE_2D, texture->GetId());
            PrepareModel();
            ApplyTiling(texture);
            // Tested this late so that a hidden emitter still goes through the same state changes;
            // it just draws nothing and adds nothing to the count.
            if (!mbIsVisible.value || !mbIsEnabled.value) return;
            mModel->Draw(-1, -1);
            ++drawn;
        });
    if (Graphics::Exists()) Graphics::Instance()->CountDraws(drawn);
}

// Queues one instance per particle instead of drawing it, so no model is prepared here.
void ParticleEmitter::Batch(Batcher& batcher)
{
    if (!ResolveDrawTextures()) return;
    // Blend, wrap and visibility belong to the emitter and not to a particle, so they are worked
    // out once for the whole loop.
    const unsigned blend = Batcher::BlendKeyOf(*this);
    const GLint wrap = WrapModeFor(mBorderMode.value);
    const bool shown = mbIsVisible.value && mbIsEnabled.value;
    ForEachDrawnParticle(
        [&](const Particle& particle, const Texture* texture)
        {
            // The walk is done even when hidden, so the tint and the texture transform end up as
            // they would after Draw.
            if (!shown) return;
            // Without the frame animation the held texture stays bound for every particle; one
            // whose GL object is missing draws with whatever was bound before, which a batch
            // cannot know, so it is given texture 0 like a renderable without a picture.
            batcher.Add({texture ? texture->GetId() : 0u, blend, wrap},
                        Batcher::MakeInstance(particle.transform.GetMatrix(), m_modul_col.value,
                                              texture ? texture->texTransform : glm::mat4(1.0f),
                                              mRowsCols.value, mbSpriteFlipX.value, mbSpriteFlipY.value));
        });
}

namespace
{
// The panel's two-float rows over a pair of settings.
void EditPair(float& first, float& second, const std::string& label)
{
    // A vector serves as carrier: x is the first value and y the second. Nothing here puts them in
    // order, so a minimum above its maximum is stored as typed.
    const glm::vec2 pair = EditVec2(glm::vec2(first, second), label);
    first = pair.x;
    second = pair.y;
}

void EditColorRange(Color& color, const std::string& label)
{
    color = Color(EditVec4(color.ToVec4(), label));
}

// "<shape> size" and "<shape> offset".
void EditSizeAndOffset(EmitterProperties& p, const std::string& shape)
{
    p.ShapeSize = EditVec2(p.ShapeSize, shape + " size");
    p.ShapeOffset = EditVec2(p.ShapeOffset, shape + " offset");
}

void EditShapeRows(EmitterProperties& p)
{
    // Built on the first call and then kept, so the panel does not create these strings every
    // frame. The number paired with each name is its place in EmitShapeNames.
    static const std::vector<std::pair<std::string, int>> shapes = []
    {
        std::vector<std::pair<std::string, int>> table;
        for (std::size_t i = 0; i < EmitShapeNames.size(); ++i)
            table.emplace_back(EmitShapeNames[i], static_cast<int>(i));
        return table;
    }();
    // A shape number the table does not name shows as the first shape but stays until a pick.
    EditEnumComboOnPick(shapes, p.EmitShapeType, "Emitter Shape");
    // Only the rows of the chosen shape are shown. Size and offset are shared fields, so they
    // carry over on a change of shape, but with another meaning: a size of (4, 4) is 4 wide as a
    // rectangle and 8 wide as a circle.
    switch (p.EmitShapeType)
    {
    case kEmitRectangle:
        EditSizeAndOffset(p, "Rectangle");
        break;
    case kEmitCircle:
        EditSizeAndOffset(p, "Circle");
        // Both angles are in radians, as they go straight into the sine and cosine.
        p.ShapeAngleStart = EditFloat(p.ShapeAngleStart, "Minimum angle");
        p.ShapeAngleEnd = EditFloat(p.ShapeAngleEnd, "Maximum angle");
        break;
    case kEmitLine:
        p.LineStart = EditVec2(p.LineStart, "Line start");
        p.LineEnd = EditVec2(p.LineEnd, "Line end");
        break;
    case kEmitTriangle:
        EditSizeAndOffset(p, "Triangle");
        break;
    default:
        break;
    }
}
} // namespace

// Rows write straight into the live settings. Ranges are read when a particle is born, so changing
// one affects later particles only, while the switches for physics, animation and rotation lock
// are read on each update and act on living particles at once.
void ParticleEmitter::Edit()
{
    mbIsVisible.value = EditBool(mbIsVisible.value, "Enable Visibility");
    mFilename.value = EditString(mFilename.value, "Change the Sprite image");
    mModColor.value = EditBool(mModColor.value, "Turn on Coloring of particles");
    EditBlendMode("Blending Mode");

    EmitterProperties& p = mEmitProperties.value;
    p.MaxActiveCount = EditInt(p.MaxActiveCount, "Max particles (-1 is no limit)");
    // At -1 the emitter keeps refilling up to the maximum in the row above; 0 stops the emission
    // and lets the living particles run out.
    p.EmitRate = EditInt(p.EmitRate, "Emit rate (-1 is no limit)");
    p.UsePhysics = EditBool(p.UsePhysics, "Use Physics");
    p.AnimateProps = EditBool(p.AnimateProps, "Animate Properties");
    p.AnimatePhxProps = EditBool(p.AnimatePhxProps, "Animate Physics Properties");
    p.LockRot = EditBool(p.LockRot, "Lock Rotation");

    EditPair(p.LifeRangeStart, p.LifeRangeEnd, "Life time range");
    EditPair(p.RotRangeStartMin, p.RotRangeStartMax, "Rotation-Start min/max range");
    EditPair(p.RotRangeEndMin, p.RotRangeEndMax, "Rotation-End min/max range");
    p.ScaleRangeStartMin = EditVec2(p.ScaleRangeStartMin, "Scale-Start min range");
    p.ScaleRangeStartMax = EditVec2(p.ScaleRangeStartMax, "Scale-Start max range");
    p.ScaleRangeEndMin = EditVec2(p.ScaleRangeEndMin, "Scale-End min range");
    p.ScaleRangeEndMax = EditVec2(p.ScaleRangeEndMax, "Scale-End max range");
    EditColorRange(p.ColorRangeStartMin, "Color-Start min range");
    EditColorRange(p.ColorRangeStartMax, "Color-Start max range");
    EditColorRange(p.ColorRangeEndMin, "Color-End min range");
    EditColorRange(p.ColorRangeEndMax, "Color-End max range");
    p.VelRangeStartMin = EditVec2(p.VelRangeStartMin, "Velocity-Start min range");
    p.VelRangeStartMax = EditVec2(p.VelRangeStartMax, "Velocity-Start max range");
    p.VelRangeEndMin = EditVec2(p.VelRangeEndMin, "Velocity-End min range");
    p.VelRangeEndMax = EditVec2(p.VelRangeEndMax, "Velocity-End max range");
    p.AngVelRangeStartMin = EditFloat(p.AngVelRangeStartMin, "Angular Velocity-Start min range");
    p.AngVelRangeStartMax = EditFloat(p.AngVelRangeStartMax, "Angular Velocity-Start max range");
    p.AngVelRangeEndMin = EditFloat(p.AngVelRangeEndMin, "Angular Velocity-End min range");
    p.AngVelRangeEndMax = EditFloat(p.AngVelRangeEndMax, "Angular Velocity-End max range");
    // Drag multiplies the velocity, so 1 is the neutral value and 0 holds the particles in place.
    p.DragRangeStartMin = EditFloat(p.DragRangeStartMin, "Drag-Start min range");
    p.DragRangeStartMax = EditFloat(p.DragRangeStartMax, "Drag-Start max range");
    p.DragRangeEndMin = EditFloat(p.DragRangeEndMin, "Drag-End min range");
    p.DragRangeEndMax = EditFloat(p.DragRangeEndMax, "Drag-End max range");
    p.AngDragRangeStartMin = EditFloat(p.AngDragRangeStartMin, "Angular Drag-Start min range");
    p.AngDragRangeStartMax = EditFloat(p.AngDragRangeStartMax, "Angular Drag-Start max range");
    p.AngDragRangeEndMin = EditFloat(p.AngDragRangeEndMin, "Angular Drag-End min range");
    p.AngDragRangeEndMax = EditFloat(p.AngDragRangeEndMax, "Angular Drag-End max range");

    EditShapeRows(p);

    p.UsingAnim = EditBool(p.UsingAnim, "Use SpriteAnimation: ");
    // An edit to the frame names is noticed at the next draw, which compares them with the names
    // its textures were looked up for.
    if (p.UsingAnim) EditFrameList(p.SpriteAnim, false);
}

} // namespace Kiv
