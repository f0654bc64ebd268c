// Screen fades in a running scene: the overlay spaces and their quads, the colour they are given
// frame by frame (never the end colour itself), what happens at the end, and what time they count.
#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
namespace Json = KivTest::SceneJson;

namespace
{
nlohmann::json RoomScene()
{
    return Json::Scene("room", {Json::Space("Main", 1)});
}

class Fades : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Started());
        ASSERT_TRUE(engine.LoadScene("room", RoomScene()));
    }
    // The frame rate controller is a singleton that outlives each test, so the time scale set to 0
    // by the paused-space test has to be put back here, or later tests would run with scaled time
    // standing still.
    void TearDown() override { FrameRateController::Instance()->timeScale = 1.0; }

    static GameObject* SpaceNamed(const char* name) { return Scene::Instance()->GetSpace(name); }
    // Children already marked for destruction are skipped, so a quad whose fade has ended counts
    // as gone even while the space still lists it.
    static std::vector<GameObject*> Named(GameObject* space, const std::string& name)
    {
        std::vector<GameObject*> found;
        for (GameObject* child : space->GetChildren())
            if (child->GetName() == name && !child->IsDestroyPending()) found.push_back(child);
        return found;
    }
    // Reads the modulation colour the fades write to. The component is not checked for null, so
    // the quad must carry a Renderable.
    static Color ColourOf(GameObject* quad) { return quad->GetComponent<Renderable>()->m_modul_col.value; }

    KivTest::EngineHarness engine;
};
} // namespace

TEST_F(Fades, FirstCallMakesTheOverlaySpaceAndCameraLaterCallsOnlyAddQuads)
{
    FadeIn(1.0f, false);
    GameObject* space = SpaceNamed("FadeInSpace");
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->GetSpaceId(), 0);
    ASSERT_EQ(Named(space, "camera").size(), 1u);
    EXPECT_NE(Named(space, "camera")[0]->GetComponent<Camera>(), nullptr);
    ASSERT_EQ(Named(space, "fadein").size(), 1u);
    const Transform3D& quad = Named(space, "fadein")[0]->GetComponent<TransformComp>()->Local();
    EXPECT_EQ(quad.scale, glm::vec3(2000.0f, 2000.0f, 0.0f));
    EXPECT_EQ(quad.position, glm::vec3(0.0f));

    FadeIn(1.0f, false);
    FadeOut(1.0f, false);
    int fadeInSpaces = 0;
    // Counts over the whole list of spaces, because a lookup by name gives back one space and
    // would not show a second of the same name.
    for (GameObject* each : Scene::Instance()->GetSpaces())
        fadeInSpaces += each->GetName() == "FadeInSpace";
    EXPECT_EQ(fadeInSpaces, 1);
    EXPECT_EQ(Named(space, "camera").size(), 1u);
    EXPECT_EQ(Named(space, "fadein").size(), 2u);
    ASSERT_NE(SpaceNamed("FadeOutSpace"), nullptr);
    EXPECT_EQ(Named(SpaceNamed("FadeOutSpace"), "fadeout").size(), 1u);
}

TEST_F(Fades, FadeOutLerpsTowardsBlackAndNeverWritesTheEndColour)
{
    FadeOut(0.5f, false);
    GameObject* quad = Named(SpaceNamed("FadeOutSpace"), "fadeout")[0];
    EXPECT_EQ(ColourOf(quad), Color(0, 0, 0, 0)) << "clear as soon as it is made";
    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s fade, so alpha stands at 0.5.
    engine.Step(15);
    EXPECT_NEAR(ColourOf(quad).a, 0.5f, 1e-5f);
    // 35 frames in all, five past the 30th that reaches 0.5 s, so the fade has surely ended and
    // the colour read next is the one it was left with.
    engine.Step(20);
    // The last write was the frame before 0.5 s: 29 / 30.
    EXPECT_NEAR(ColourOf(quad).a, 29.0f / 30.0f, 1e-5f);
    EXPECT_EQ(ColourOf(quad).r, 0.0f);
    EXPECT_FALSE(quad->IsDestroyPending()) << "kept without the flag";
}

TEST_F(Fades, FadeInWithTheFlagGoesOnceItsTimeIsUp)
{
    FadeIn(0.26f, true);
    GameObject* space = SpaceNamed("FadeInSpace");
    engine.Step(1);
    ASSERT_EQ(Named(space, "fadein").size(), 1u);
    // A fade in runs from opaque to clear: after one frame alpha is 1 - 0.016667 / 0.26, about
    // 0.936.
    EXPECT_NEAR(ColourOf(Named(space, "fadein")[0]).a, 1.0f - (1.0f / 60.0f) / 0.26f, 1e-5f);
    // 15 frames make 0.25 s, still short of 0.26 s, so the quad must be there. The next frame
    // brings 0.2667 s and ends the fade.
    engine.Step(14);
    EXPECT_EQ(Named(space, "fadein").size(), 1u);
    engine.Step(1); // the 16th frame reaches 0.26 s
    EXPECT_TRUE(Named(space, "fadein").empty());
    EXPECT_EQ(Named(space, "camera").size(), 1u) << "the space and its camera stay";
}

TEST_F(Fades, ADurationOfZeroWritesNoColour)
{
    FadeIn(0.0f, false);
    // A negative duration is treated like zero. With the flag set, the quad goes at its first
    // update, while the unflagged one above stays.
    FadeIn(-1.0f, true);
    GameObject* space = SpaceNamed("FadeInSpace");
    // Taken before any frame runs, while both quads are there. The first in the list is the one
    // made first, without the flag, and the pointer is compared later to show which of the two was
    // left.
    GameObject* kept = Named(space, "fadein")[0];
    engine.Step(2);
    ASSERT_EQ(Named(space, "fadein").size(), 1u) << "the flagged one is gone after its first update";
    EXPECT_EQ(Named(space, "fadein")[0], kept);
    EXPECT_EQ(ColourOf(kept), Color(1, 1, 1, 1)) << "the renderable's default stays";
}

TEST_F(Fades, CountUnscaledTimeButStopInAPausedSpace)
{
    // Scaled time stands still from here on, yet 30 frames of 1/60 s still bring the one-second
    // fade to alpha 0.5.
    FrameRateController::Instance()->timeScale = 0.0;
    FadeOut(1.0f, false);
    GameObject* quad = Named(SpaceNamed("FadeOutSpace"), "fadeout")[0];
    engine.Step(30);
    EXPECT_NEAR(ColourOf(quad).a, 0.5f, 1e-5f);

    // The pause is set on the overlay's own space, not on the scene's. Had the fade gone on for
    // the ten frames below, alpha would be 40 / 60, about 0.667.
    SpaceNamed("FadeOutSpace")->GetComponent<SpacePauseComp>()->paused = true;
    engine.Step(10);
    EXPECT_NEAR(ColourOf(quad).a, 0.5f, 1e-5f);
}

TEST_F(Fades, ASceneLoadTakesTheOverlaysAwayAndTheNextCallMakesThemAgain)
{
    FadeIn(1.0f, false);
    // Loading the same scene again still rebuilds every space, so no pointer to the overlay or its
    // quads may be kept across this line.
    ASSERT_TRUE(engine.LoadScene("room", RoomScene()));
    EXPECT_EQ(SpaceNamed("FadeInSpace"), nullptr);
    FadeIn(1.0f, false);
    ASSERT_NE(SpaceNamed("FadeInSpace"), nullptr);
    // One camera and one quad show that the call took the first-call path again instead of relying
    // on the space from before the load.
    EXPECT_EQ(Named(SpaceNamed("FadeInSpace"), "camera").size(), 1u);
    EXPECT_EQ(Named(SpaceNamed("FadeInSpace"), "fadein").size(), 1u);
}
