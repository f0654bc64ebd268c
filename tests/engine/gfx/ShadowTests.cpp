// Shadows on a headless engine stepping frames: the placements of the examples, the vertical
// shadow, a light level with the foot, collaborators that disappear, and initialising again.
#include "GfxScenes.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/ShadowLogic.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv;
using namespace GfxTest;
using Build::Object;
using Build::Space;

namespace
{
// Each test loads a one-space scene through Load, steps the engine, then reads the shadow object
// back through Logic, Shadow and Placed. With the hero 200 high and centred at the origin, its
// foot lies at y = -100, and the expected numbers below are measured from there.
class Shadows : public ::testing::Test
{
protected:
    // "hero" at the origin, 100 x 200, with a flipped picture and a shadow; "lamp" at (lx, ly).
    bool Load(float lx, float ly, json shadow = {{"obj_name", "lamp"}},
              json picture = Build::Sprite({.file = "hero.png", .flipX = true, .rows = 2.0f}))
    {
        // The type tag is added here, so a test passes only the shadow fields it cares about.
        shadow["__type"] = "Kiv::ShadowLogic";
        json hero = Object("hero", 0, 0, 0, 100, 200, {std::move(picture), shadow});
        json scene = Build::Scene({Space("Main", 0, {hero, Object("lamp", lx, ly, 0, 1, 1)})});
        // The counter gives each load within a test its own scene name: shadows1, then shadows2.
        return engine.LoadScene("shadows" + std::to_string(++scenes), scene);
    }
    ShadowLogic* Logic() { return engine.Find("hero")->GetComponent<ShadowLogic>(); }
    GameObject* Shadow() { return Logic()->GetShadow(); }
    // Dereferences the shadow without a check, so a test must first assert that Shadow() is not
    // null. It returns a reference to the live transform, so a value needed across a step has to
    // be copied.
    const Transform3D& Placed() { return Shadow()->GetComponent<TransformComp>()->Local(); }
    // Counts shadows among the space's direct children by name. Objects already marked for
    // destruction are left out, since they may still be in the list.
    int ShadowObjects()
    {
        int count = 0;
        for (GameObject* child : Scene::Instance()->GetSpace("Main")->GetChildren())
            if (child->GetName() == "Shadow" && !child->IsDestroyPending()) ++count;
        return count;
    }

    KivTest::EngineHarness engine;
    int scenes = 0;
};

TEST_F(Shadows, ALightAboveHangsTheShadowBelowTheFootMirroredWithThePicture)
{
    ASSERT_TRUE(Load(
        0, 900,
        {{"obj_name", "lamp"}, {"shadowcolour", {{"red", 0.2}, {"green", 0}, {"blue", 0}, {"alpha", 0.5}}}}));
    engine.Step();
    ASSERT_NE(Shadow(), nullptr);
    EXPECT_NEAR(Placed().position.x, 0.0f, 1e-3f);
    // The foot at -100 minus half of the 200 high shadow puts its centre at -200.
    EXPECT_EQ(Placed().position.y, -200.0f);
    EXPECT_NEAR(Placed().scale.y, 200.0f, 1e-3f);
    EXPECT_EQ(Placed().scale.x, 100.0f);
    EXPECT_NEAR(Placed().rotation, 0.0f, 1e-6f);
    const auto* drawn = Shadow()->GetComponent<Sprite>();
    EXPECT_EQ(drawn->mFilename.value, "hero.png");
    EXPECT_TRUE(drawn->mbSpriteFlipX.value);
    EXPECT_TRUE(drawn->mbSpriteFlipY.value) << "mirrored vertically";
    EXPECT_EQ(drawn->mRowsCols.value, glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(drawn->m_modul_col.value, Color(0.2f, 0.0f, 0.0f, 0.5f));
}

TEST_F(Shadows, ALightToTheSideStretchesAndTiltsTheShadowAwayAndBelowIsLikeAbove)
{
    // Both heights are 1000 away from the foot at y = -100, one above and one below, so they must
    // give the same shadow.
    for (float ly : {900.0f, -1100.0f})
    {
        ASSERT_TRUE(Load(1000, ly));
        engine.Step();
        ASSERT_NE(Shadow(), nullptr) << ly;
        // From the foot the lamp is 1000 across and 1000 up or down, an angle of 45 degrees. The
        // length is the hero's height over the sine: 200 / 0.7071 = 282.84.
        EXPECT_NEAR(Placed().scale.y, 282.84f, 0.01f) << ly;
        EXPECT_NEAR(Placed().rotation, -0.7854f, 1e-4f) << ly;
        // Half the length, 141.42, times the cosine of 45 degrees moves the centre 100 to the side
        // away from the lamp.
        EXPECT_NEAR(Placed().position.x, -100.0f, 1e-3f) << ly;
        EXPECT_EQ(Placed().position.y, -200.0f) << ly;
    }
}

TEST_F(Shadows, ALightLevelWithTheFootGivesALongButFiniteShadow)
{
    // The lamp has the same y as the foot, so the sine of its angle is 0 and an unbounded division
    // would give an infinite length. The sine is held at kMinLightSine, which caps the length at
    // 200 / kMinLightSine.
    ASSERT_TRUE(Load(500, -100));
    engine.Step();
    ASSERT_NE(Shadow(), nullptr);
    EXPECT_TRUE(std::isfinite(Placed().scale.y) && std::isfinite(Placed().position.x));
    EXPECT_NEAR(Placed().scale.y, 200.0f / ShadowLogic::kMinLightSine, 0.01f);
}

TEST_F(Shadows, AVerticalShadowNeedsNoLightAndAMissingLightMakesNone)
{
    ASSERT_TRUE(Load(0, 900, {{"obj_name", "nobody"}}));
    // Several steps are run to show that a shadow does not turn up later either.
    engine.Step(3);
    EXPECT_EQ(Shadow(), nullptr);
    EXPECT_EQ(ShadowObjects(), 0);

    ASSERT_TRUE(Load(0, 900, {{"vertical", true}, {"offset", {{"x", 3}, {"y", 4}, {"z", 5}}}}));
    engine.Step();
    ASSERT_NE(Shadow(), nullptr);
    // The offset is added to the upright placement: x is 0 + 3, y is -200 + 4 = -196, and z is 5.
    EXPECT_EQ(Placed().position, glm::vec3(3.0f, -196.0f, 5.0f));
    EXPECT_EQ(Placed().scale, glm::vec3(100.0f, 200.0f, 1.0f));
}

TEST_F(Shadows, CollaboratorsThatGoAwayAreSkippedAndInitialisingAgainLeavesOneShadow)
{
    ASSERT_TRUE(Load(1000, 900));
    engine.Step();
    ASSERT_NE(Shadow(), nullptr);
    // A copy, not a reference: Placed() refers to the live transform, and comparing that with
    // itself would always pass.
    const glm::vec3 before = Placed().position;
    GameObject::DestroyNow(engine.Find("lamp"));
    // The hero moves so that a shadow still being placed without its light would show a changed
    // position.
    engine.Find("hero")->GetComponent<TransformComp>()->Local().position.x = 50.0f;
    engine.Step();
    EXPECT_EQ(Placed().position, before) << "no light: the shadow stays where it was";

    Logic()->obj_name.value = "";
    Logic()->vertical.value = true;
    // Looked up through the base class, so this works whichever concrete type the picture has.
    auto* picture = engine.Find("hero")->GetComponentDerivedFrom<Renderable>();
    engine.Find("hero")->RemoveComponent(picture);
    engine.Step();
    EXPECT_EQ(Placed().position.x, 50.0f) << "placed without a picture to copy";

    Logic()->Initialize();
    engine.Step();
    EXPECT_EQ(ShadowObjects(), 1) << "the old shadow does not stay behind";
}

TEST_F(Shadows, TheShadowsTextureIsDroppedOnlyWhenThePictureChanges)
{
    ASSERT_TRUE(Load(0, 900));
    engine.Step();
    auto* drawn = Shadow()->GetComponent<Sprite>();
    auto held = std::make_shared<TResource<Texture>>();
    // A hand-made resource serves as a marker: if it is still there after a step, the shadow's
    // texture was not reset.
    drawn->mTexture = held;
    engine.Step();
    EXPECT_EQ(drawn->mTexture, held);
    engine.Find("hero")->GetComponent<Renderable>()->SetTextureName("other.png");
    engine.Step();
    EXPECT_EQ(drawn->mFilename.value, "other.png");
    // The new file name and the dropped texture go together; keeping the old resource would leave
    // the shadow holding a texture that belongs to the former name.
    EXPECT_EQ(drawn->mTexture, nullptr);
}

TEST_F(Shadows, AnOwnerPlayingASheetCastsTheShadowOfItsCurrentCell)
{
    json sheet = Build::Sprite({.type = "Kiv::Sprite", .file = "run.png"});
    sheet["mbUsingSpritesheet"] = true;
    sheet["mpSpritesheet"] = {{"name", "run"},
                              {"texture", "run.png"},
                              {"duration", 1.0},
                              {"framecount", 8},
                              {"rows", 2},
                              {"columns", 4},
                              {"delays", json::array({{{"time", 0.05}}})}};
    ASSERT_TRUE(Load(0, 900, {{"obj_name", "lamp"}}, sheet));
    auto* owner = engine.Find("hero")->GetComponent<Sprite>();
    for (int frame = 0; frame < 12; ++frame)
    {
        engine.Step();
        // Fetched anew in each pass rather than kept across steps.
        auto* drawn = Shadow()->GetComponent<Sprite>();
        ASSERT_TRUE(drawn->mbUsingSpritesheet.value);
        EXPECT_EQ(drawn->mpSpritesheet.value, owner->mpSpritesheet.value);
        // Copied in the logic update, before the owner's own step: one frame behind, never ahead.
        EXPECT_LE(drawn->frameIndex, owner->frameIndex);
        // The one is added on the shadow's side because the indices are unsigned:
        // owner->frameIndex - 1 would wrap round at frame 0.
        EXPECT_GE(drawn->frameIndex + 1, owner->frameIndex);
        // The cell is worked out from the shadow's own index, as the owner may already be one
        // frame further.
        EXPECT_EQ(drawn->CurrentCell(), owner->mpSpritesheet.value.CellOf(drawn->frameIndex));
    }
    // Guards the loop above: had the owner stayed on frame 0, the comparisons would have passed
    // without any animation.
    EXPECT_GT(owner->frameIndex, 0u);
}

} // namespace
