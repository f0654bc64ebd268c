// The particle emitter without a GL context: emission counts, lives and the pool's reuse order,
// the emit shapes with a fixed seed, the degenerate settings (zero life, zero time scale, shapes
// of no size, unknown shapes, no transform), the frame animation, and the settings' JSON form.
#include "engine/core/FrameRateController.hpp"
#include "engine/core/Random.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace Kiv;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Each test gets a new fixture with its own emitter, but the clock and the random source are
// shared by the whole program. SetUp therefore puts both into a known state, and TearDown restores
// the clock.
class Particles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Random::Seed(1234);
        // With a step of 1/60 s the update counts in these tests convert to seconds: 30 updates
        // are 0.5 s and 60 are 1 s.
        clock->frameTime = 1.0 / 60.0;
        clock->timeScale = 1.0;
        owner->AddComponent(new TransformComp());
        emitter = owner->AddComponent(new ParticleEmitter());
    }
    void TearDown() override
    {
        GameObject::DestroyNow(owner);
        clock->frameTime = saved.first;
        clock->timeScale = saved.second;
    }

    // Returns a reference to the emitter's own settings, so a test can change them between two
    // updates and the next update works with the new values.
    EmitterProperties& Settings() { return emitter->mEmitProperties.value; }
    Transform3D& Placement() { return owner->GetComponent<TransformComp>()->Local(); }
    // The live particles' positions relative to the emitter.
    std::vector<glm::vec2> Offsets()
    {
        std::vector<glm::vec2> offsets;
        for (int i = 0; i < emitter->LiveCount(); ++i)
            offsets.push_back(glm::vec2(emitter->Live(i).transform.position - Placement().position));
        return offsets;
    }

    FrameRateController* clock = FrameRateController::Instance();
    // Initialised from clock, so it must stay declared after it. It runs before SetUp and so
    // captures the values from before the test changes them.
    std::pair<double, double> saved{clock->frameTime, clock->timeScale};
    GameObject* owner = new GameObject("emitter");
    ParticleEmitter* emitter = nullptr;
};

TEST_F(Particles, DefaultsKeepAHundredStillParticlesThatGrowAndLiveUpToTwoSeconds)
{
    Placement().position = glm::vec3(5.0f, -3.0f, 2.0f);
    // Emit creates particles without a time step, so the lives and scales checked below are still
    // those given at birth.
    EXPECT_EQ(emitter->Emit(100), 100);
    EXPECT_EQ(emitter->m_my_blending.value, Renderable::Additive);
    for (int i = 0; i < 100; ++i)
    {
        const Particle& p = emitter->Live(i);
        EXPECT_EQ(p.transform.position, glm::vec3(5.0f, -3.0f, 2.0f));
        EXPECT_GE(p.life, 0.0f);
        EXPECT_LE(p.life, 2.0f);
        EXPECT_EQ(p.scaleStart, glm::vec2(3.0f));
        EXPECT_EQ(p.scaleEnd, glm::vec2(30.0f));
    }
    for (int frame = 0; frame < 60; ++frame)
    {
        // Topped up to 100 before the step, in which the shortest lives end.
        emitter->Update();
        // The particles that die during the step are replaced only by the next update, so the
        // count may fall a little short of 100 here. In 1/60 s few lives end, and ten is ample
        // room.
        ASSERT_GT(emitter->LiveCount(), 90);
        ASSERT_LE(emitter->LiveCount(), 100);
    }
    // Survivors keep their order and new particles join at the end, so index 0 holds the
    // longest-living one. It has aged and must have grown from 3 towards 30.
    const Particle& oldest = emitter->Live(0);
    EXPECT_GT(oldest.transform.scale.x, 3.0f);
    EXPECT_EQ(oldest.transform.position, glm::vec3(5.0f, -3.0f, 2.0f));
}

TEST_F(Particles, EmissionCountsFollowRateAndLimit)
{
    // The rate counts particles per update, not per second: two updates give 20. The long life
    // keeps deaths out of the counts, since about 600 updates last only 10 s of the 100 s.
    Settings().EmitRate = 10;
    Settings().LifeRangeStart = Settings().LifeRangeEnd = 100.0f;
    emitter->Update();
    emitter->Update();
    EXPECT_EQ(emitter->LiveCount(), 20) << "the limit is not consulted with a rate";
    for (int i = 0; i < 600; ++i)
        emitter->Update();
    EXPECT_EQ(emitter->LiveCount(), ParticleEmitter::kPoolSize);
    EXPECT_EQ(emitter->Emit(5), 0) << "the pool is empty";

    // The first emitter's pool is used up, so the case without a limit needs an emitter of its
    // own.
    GameObject* other = new GameObject("other");
    other->AddComponent(new TransformComp());
    auto* unlimited = other->AddComponent(new ParticleEmitter());
    // A limit of -1 means no limit, so one update takes the whole pool. The minimum life of 1 s
    // keeps any particle from dying in that same update's step of 1/60 s.
    unlimited->mEmitProperties.value.MaxActiveCount = -1;
    unlimited->mEmitProperties.value.LifeRangeStart = 1.0f;
    unlimited->Update();
    EXPECT_EQ(unlimited->LiveCount(), ParticleEmitter::kPoolSize) << "fills in one update";
    GameObject::DestroyNow(other);
}

TEST_F(Particles, ALimitOfZeroLetsTheLiveParticlesFinish)
{
    Settings().MaxActiveCount = 30;
    Settings().LifeRangeStart = 0.5f;
    Settings().LifeRangeEnd = 0.5f;
    emitter->Update();
    ASSERT_EQ(emitter->LiveCount(), 30);
    // A limit of 0 stops the refill but does not remove what is alive. After 21 updates the age is
    // 0.35 s, below the life of 0.5 s; after 41 it is about 0.68 s, and all have gone back to the
    // pool.
    Settings().MaxActiveCount = 0;
    for (int i = 0; i < 20; ++i)
        emitter->Update();
    EXPECT_EQ(emitter->LiveCount(), 30);
    for (int i = 0; i < 20; ++i)
        emitter->Update();
    EXPECT_EQ(emitter->LiveCount(), 0);
    EXPECT_EQ(emitter->FreeCount(), ParticleEmitter::kPoolSize);
}

TEST_F(Particles, TheDeadGoToTheBackOfThePoolAndComeBackLast)
{
    // With a rate of 0 Update emits nothing. At the default rate it would top up to 100 and hide
    // the single death this test follows.
    Settings().EmitRate = 0;
    ASSERT_EQ(emitter->Emit(3), 3);
    // Emit gave random lives, some perhaps shorter than a step. Fixed long lives make sure that
    // only the particle chosen next dies.
    for (int i = 0; i < 3; ++i)
        emitter->Live(i).life = 10.0f;
    emitter->Live(1).life = 0.0f;
    // Particles stay at their address while they move between the live list and the pool, so a
    // pointer identifies one across updates.
    const Particle* dead = &emitter->Live(1);
    const Particle* third = &emitter->Live(2);
    emitter->Update();
    ASSERT_EQ(emitter->LiveCount(), 2);
    EXPECT_EQ(&emitter->Live(1), third) << "the survivors keep their order";
    // With a pool of N, two particles are live and N - 2 are free, the dead one last. Taking N - 3
    // leaves just that one for the next Emit; had it gone to the front, this batch would have
    // taken it.
    EXPECT_EQ(emitter->Emit(ParticleEmitter::kPoolSize - 3), ParticleEmitter::kPoolSize - 3);
    ASSERT_EQ(emitter->Emit(1), 1);
    EXPECT_EQ(&emitter->Live(emitter->LiveCount() - 1), dead);
}

TEST_F(Particles, ZeroLifeDiesAtOnceAndZeroTimeScaleFreezesWithoutNaN)
{
    // Age and life are both 0 while time stands still, so an unguarded age / life would be 0 / 0
    // and spread NaN into scale, colour and velocity.
    Settings().LifeRangeStart = Settings().LifeRangeEnd = 0.0f;
    Settings().VelRangeStartMin = Settings().VelRangeStartMax = glm::vec2(10.0f, 0.0f);
    clock->timeScale = 0.0;
    for (int i = 0; i < 3; ++i)
        emitter->Update();
    ASSERT_EQ(emitter->LiveCount(), 100) << "no time passes, so no particle ages past its life";
    for (int i = 0; i < emitter->LiveCount(); ++i)
    {
        const Particle& p = emitter->Live(i);
        EXPECT_FALSE(std::isnan(p.transform.scale.x) || std::isnan(p.color.r) || std::isnan(p.velocity.x));
    }
    clock->timeScale = 1.0;
    Settings().MaxActiveCount = 0;
    emitter->Update();
    EXPECT_EQ(emitter->LiveCount(), 0) << "a life of 0 ends in the first step with time";
}

TEST_F(Particles, LockedRotationStaysAtTheStartRotation)
{
    Settings().LockRot = true;
    Settings().RotRangeStartMin = Settings().RotRangeStartMax = 0.5f;
    Settings().RotRangeEndMin = Settings().RotRangeEndMax = 2.0f;
    Settings().AngVelRangeStartMin = Settings().AngVelRangeStartMax = 3.0f;
    Settings().AngDragRangeStartMin = Settings().AngDragRangeStartMax = 1.0f;
    Settings().LifeRangeStart = 5.0f;
    for (int i = 0; i < 30; ++i)
        emitter->Update();
    // Exact comparison is intended: the end rotation, angular velocity and drag set above must not
    // touch the value at all over these 0.5 s.
    EXPECT_EQ(emitter->Live(0).transform.rotation, 0.5f);
}

// One shape at a time from a fresh emitter at (100, 50) turned by a quarter turn.
std::vector<glm::vec2> Emitted(const std::function<void(EmitterProperties&)>& shape, int count,
                               bool withTransform = true)
{
    // The returned offsets are along the world's axes, with the quarter turn still in them: a
    // point (x, y) of a shape that turns with the emitter comes back as (-y, x). They are copied
    // out before the owner is destroyed.
    GameObject* owner = new GameObject("shape");
    if (withTransform)
    {
        auto* transform = owner->AddComponent(new TransformComp());
        transform->Local().position = glm::vec3(100.0f, 50.0f, 0.0f);
        transform->Local().rotation = kPi / 2.0f;
    }
    auto* emitter = owner->AddComponent(new ParticleEmitter());
    shape(emitter->mEmitProperties.value);
    emitter->Emit(count);
    std::vector<glm::vec2> offsets;
    for (int i = 0; i < emitter->LiveCount(); ++i)
        offsets.push_back(glm::vec2(emitter->Live(i).transform.position) - glm::vec2(100.0f, 50.0f));
    GameObject::DestroyNow(owner);
    return offsets;
}

TEST(EmitShapes, RectanglesTurnWithTheEmitterAndCirclesDoNot)
{
    Random::Seed(5);
    // Near 100 a float's steps are about 0.000008, so adding and then subtracting the emitter's
    // position costs some precision. The tolerance covers that.
    const float e = 1e-4f;
    for (bool fill : {true, false})
        for (const glm::vec2& p : Emitted(
                 [fill](EmitterProperties& s)
                 {
                     s.EmitShapeType = kEmitRectangle;
                     s.ShapeSize = {4.0f, 2.0f};
                     s.ShapeFill = fill;
                 },
                 500))
        {
            // The 4 x 2 rectangle is centred, and the quarter turn swaps its sides: half extents
            // of 2 and 1 become 1 in x and 2 in y.
            ASSERT_LE(std::abs(p.x), 1.0f + e) << fill;
            ASSERT_LE(std::abs(p.y), 2.0f + e) << fill;
        }
    for (const glm::vec2& p : Emitted(
             [](EmitterProperties& s)
             {
                 s.EmitShapeType = kEmitCircle;
                 // For a circle the size gives the half axes, unlike the rectangle's full sides: 2
                 // in x and 1 in y, hence x * x / 4 + y * y = 1 below.
                 s.ShapeSize = {2.0f, 1.0f};
                 s.ShapeAngleEnd = kPi;
                 s.ShapeFill = false;
                 s.ShapeOffset = {5.0f, 0.0f};
             },
             500))
    {
        // The offset is not turned either. Turned, it would be (0, 5) and the points would miss
        // the ellipse.
        const glm::vec2 q = p - glm::vec2(5.0f, 0.0f);
        ASSERT_NEAR(q.x * q.x / 4.0f + q.y * q.y, 1.0f, 1e-4f) << "on the ellipse";
        ASSERT_GE(q.y, -e) << "the upper half";
    }
}

TEST(EmitShapes, LinesStayUnrotatedAndTrianglesLeanOneInThreeToThePositiveSide)
{
    Random::Seed(99);
    for (const glm::vec2& p : Emitted(
             [](EmitterProperties& s)
             {
                 s.EmitShapeType = kEmitLine;
                 s.LineEnd = {10.0f, 0.0f};
             },
             300))
    {
        // A line turned with the emitter would run up the y axis, with y reaching towards 10
        // instead of staying at 0.
        ASSERT_EQ(p.y, 0.0f);
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LE(p.x, 10.0f);
    }

    int positive = 0;
    const auto triangle = Emitted(
        [](EmitterProperties& s)
        {
            s.EmitShapeType = kEmitTriangle;
            s.ShapeSize = {2.0f, 4.0f};
        },
        3000);
    for (glm::vec2 p : triangle)
    {
        // Undo the emitter's quarter turn to see the triangle as it was drawn.
        p = glm::vec2(p.y, -p.x);
        ASSERT_GE(p.y, -2.0f - 1e-4f);
        ASSERT_LE(p.y, 2.0f + 1e-4f);
        if (p.x > 0.0f) ++positive;
    }
    // For 3000 samples the standard deviation of this share is about 0.009, so 0.04 leaves more
    // than four of them, yet an even split of 0.5 would still fail.
    EXPECT_NEAR(positive / 3000.0, 1.0 / 3.0, 0.04);
}

TEST(EmitShapes, DegenerateShapesEmitAtTheOffsetAndNoTransformEmitsNothing)
{
    const std::pair<const char*, std::function<void(EmitterProperties&)>> cases[] = {
        {"circle of no size",
         [](EmitterProperties& s) {
             s.EmitShapeType = kEmitCircle, s.ShapeSize = {0, 0};
         }},
        {"flat circle",
         [](EmitterProperties& s) {
             s.EmitShapeType = kEmitCircle, s.ShapeSize = {3, 0};
         }},
        {"thin circle",
         [](EmitterProperties& s) {
             s.EmitShapeType = kEmitCircle, s.ShapeSize = {0, 3};
         }},
        {"triangle of no width",
         [](EmitterProperties& s) {
             s.EmitShapeType = kEmitTriangle, s.ShapeSize = {0, 3};
         }},
    };
    for (const auto& c : cases)
        for (const glm::vec2& p : Emitted(
                 [&shape = c.second](EmitterProperties& s)
                 {
                     shape(s);
                     s.ShapeOffset = {0.0f, 0.0f};
                 },
                 50))
            ASSERT_EQ(p, glm::vec2(0.0f)) << c.first;
    for (const glm::vec2& p : Emitted([](EmitterProperties& s) { s.EmitShapeType = 9; }, 20))
        ASSERT_EQ(p, glm::vec2(0.0f)) << "an unknown shape is a point";
    EXPECT_TRUE(Emitted([](EmitterProperties&) {}, 20, false).empty());
}

TEST_F(Particles, FrameAnimationStepsByAgeOncePerUpdate)
{
    Settings().UsingAnim = true;
    Settings().SpriteAnim.frames = {"a.png", "b.png", "c.png"};
    Settings().SpriteAnim.delays = {0.1f, 0.1f, 0.1f};
    Settings().LifeRangeStart = Settings().LifeRangeEnd = 10.0f;
    // One long-lived particle, so Live(0) is the same particle in all ten updates.
    Settings().MaxActiveCount = 1;
    std::vector<unsigned> frames;
    for (int i = 0; i < 10; ++i)
    {
        emitter->Update();
        frames.push_back(emitter->Live(0).frame);
    }
    // Frame 0 until the age reaches 0.1 s (the sixth update, give or take rounding), then one step
    // per update.
    const auto first = std::find(frames.begin(), frames.end(), 1u) - frames.begin();
    // If frame 1 never appears, find returns the end and first is 10, which fails here although
    // the loop below then has nothing to check.
    EXPECT_NEAR(static_cast<double>(first), 5.0, 1.0);
    // With first = 5 the expected frames at 5 to 9 are 1, 2, 0, 1, 2: the outer % 3 wraps 3 back
    // to 0.
    for (auto i = first; i < static_cast<long>(frames.size()); ++i)
        EXPECT_EQ(frames[static_cast<std::size_t>(i)], static_cast<unsigned>(1 + (i - first) % 3) % 3) << i;
}

TEST(EmitterSettingsJson, TheEndMaximumColourIsNeverWrittenNorReadAndOldRecordsKeepTheirAnimation)
{
    EmitterProperties original;
    original.MaxActiveCount = 7;
    original.LockRot = true;
    original.ColorRangeEndMin = Color(0.5f, 0.25f, 0.0f, 1.0f);
    original.ColorRangeEndMax = Color(0.0f, 1.0f, 0.0f, 1.0f);
    original.ShapeOffset = {1.5f, -2.0f};
    original.UsingAnim = true;
    original.SpriteAnim.frames = {"a.png"};
    original.SpriteAnim.delays = {0.2f};
    json j;
    JsonTraits<EmitterProperties>::Write(j, original);
    // The key of the maximum is written, but with the minimum's colour.
    EXPECT_EQ(j["ColorRangeEndMax"], j["ColorRangeEndMin"]);

    EmitterProperties read;
    // A colour found nowhere in the record, to show that reading leaves this field as it was.
    read.ColorRangeEndMax = Color(0.1f, 0.2f, 0.3f, 0.4f);
    JsonTraits<EmitterProperties>::Read(j, read);
    EXPECT_EQ(read.ColorRangeEndMax, Color(0.1f, 0.2f, 0.3f, 0.4f));
    // This field does not survive the round trip, so it is copied by hand before the whole records
    // are compared.
    read.ColorRangeEndMax = original.ColorRangeEndMax;
    EXPECT_TRUE(JsonTraits<EmitterProperties>::Equal(read, original));

    json differing = j;
    // On reading, the maximum's key lands in the minimum and wins over the minimum's own key: blue
    // replaces (0.5, 0.25, 0).
    Color(0.0f, 0.0f, 1.0f, 1.0f).ToJson(differing["ColorRangeEndMax"]);
    JsonTraits<EmitterProperties>::Read(differing, read);
    EXPECT_EQ(read.ColorRangeEndMin, Color(0.0f, 0.0f, 1.0f, 1.0f));

    // Records without the two animation keys must load without an error, leaving those fields at
    // their defaults while the others are still read.
    json old = j;
    old.erase("UsingAnim");
    old.erase("SpriteAnim");
    EmitterProperties fresh;
    JsonTraits<EmitterProperties>::Read(old, fresh);
    EXPECT_FALSE(fresh.UsingAnim);
    EXPECT_TRUE(fresh.SpriteAnim.frames.empty());
    EXPECT_EQ(fresh.MaxActiveCount, 7);

    json badBool = j;
    badBool["LockRot"] = 1;
    try
    {
        JsonTraits<EmitterProperties>::Read(badBool, fresh);
        ADD_FAILURE() << "a number is not a boolean";
    }
    catch (const json::exception& e)
    {
        // Searches for a part of the text, because the JSON library puts its own prefix with an
        // error number before it.
        EXPECT_NE(std::string(e.what()).find("type must be boolean, but is number"), std::string::npos);
    }

    // The animation only counts while it is used.
    EmitterProperties a, b;
    b.SpriteAnim.frames = {"x.png"};
    EXPECT_TRUE(JsonTraits<EmitterProperties>::Equal(a, b));
    a.UsingAnim = b.UsingAnim = true;
    EXPECT_FALSE(JsonTraits<EmitterProperties>::Equal(a, b));
}

} // namespace
