// What changes the view: the map overlay sliding in and out on its keys, and day and night
// darkening the clear colour with the player's way toward "EndDN".
#include "LevelScenes.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/logic/level/DayNightLogic.hpp"
#include "engine/logic/level/MapLogic.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <cmath>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Loads small levels, taps keys or moves the player, and reads the result from a camera's
// viewport: its position for the map, its clear colour for day and night. The map slides between y
// = -1, below the window, and y = 0 by 1/25 = 0.04 a frame. A tap runs one frame itself, so a tap
// and 24 steps make a whole slide. The day and night colour is 1 less the share of the way from
// the player's start x to "EndDN" already covered, and a move needs a step before the camera shows
// it.
class MapView : public LevelFixture
{
protected:
    void SetUp() override
    {
        // The picture stands off the origin, at (10, 20), so a test can see that sizing changes
        // its scale and not its place.
        json mapSpace = SceneGen::Space(
            "Map", 5,
            json::array({Thing("map_cam", 0, 0,
                               json::array({SceneGen::Comp("Kiv::Camera"), SceneGen::Comp("Kiv::MapLogic")}))
                             .Json(),
                         Thing("Map", 10, 20).Json()}));
        Load({Player(0, 0)}, "mapped", json::array({mapSpace}));
    }
    Camera* MapCamera() { return Obj("map_cam")->GetComponent<Camera>(); }
    float Y() { return MapCamera()->mViewport.value.position.y; }
};

TEST_F(MapView, TheMapIsSizedAndHiddenBelowTheWindowAtStart)
{
    EXPECT_EQ(Obj("Map")->GetComponent<TransformComp>()->Local().scale, glm::vec3(1600, 900, 1));
    EXPECT_EQ(Pos("Map"), glm::vec3(10, 20, 0));
    // The view is 1.3 times the picture on both sides: 1600 * 1.3 = 2080 and 900 * 1.3 = 1170.
    EXPECT_EQ(MapCamera()->mViewRect.value, glm::vec2(2080, 1170));
    engine.Step(3);
    EXPECT_EQ(MapCamera()->mViewport.value.position, glm::vec2(0, -1));
}

TEST_F(MapView, MSlidesItUpInTwentyFiveFramesAndTabSlidesItBack)
{
    engine.Step();
    engine.TapKey(SDL_SCANCODE_M);
    // With the tap's frame this makes 24, at y = -1 + 24 * 0.04 = -0.04, and one more reaches 0.
    // The exact comparison there means the slide must end on 0 itself, not within rounding of it.
    engine.Step(23);
    EXPECT_LT(Y(), 0.0f);
    engine.Step();
    EXPECT_EQ(Y(), 0.0f) << "the 25th frame";
    // Frames past the end check that the slide stops and does not run on above 0.
    engine.Step(5);
    EXPECT_EQ(Y(), 0.0f);

    engine.TapKey(SDL_SCANCODE_TAB);
    engine.Step(24);
    EXPECT_EQ(Y(), -1.0f);

    engine.TapButton(SDL_CONTROLLER_BUTTON_BACK);
    engine.Step(24);
    EXPECT_EQ(Y(), 0.0f) << "the pad's Back button";
}

TEST_F(MapView, ASecondPressMidSlideTurnsItRoundWhereItStands)
{
    engine.Step();
    engine.TapKey(SDL_SCANCODE_M);
    // A tap and 9 steps are 10 frames: -1 + 10 * 0.04 = -0.6. The second tap turns the slide
    // within its own frame, giving -0.64, and 9 more frames take off the last 0.36. A slide that
    // jumped to an end before turning would miss these values.
    engine.Step(9);
    EXPECT_NEAR(Y(), -0.6f, 1e-4f);
    engine.TapKey(SDL_SCANCODE_M);
    EXPECT_NEAR(Y(), -0.64f, 1e-4f);
    engine.Step(9);
    EXPECT_EQ(Y(), -1.0f);
}

TEST_F(MapView, APausedMapSpaceIgnoresTheKeys)
{
    engine.Step();
    Scene::Instance()->GetSpace("Map")->GetComponent<SpacePauseComp>()->paused = true;
    engine.TapKey(SDL_SCANCODE_M);
    engine.Step(30);
    Scene::Instance()->GetSpace("Map")->GetComponent<SpacePauseComp>()->paused = false;
    // Runs on after the pause for longer than a full slide, so a press merely put off until then
    // would show.
    engine.Step(30);
    EXPECT_EQ(Y(), -1.0f);
}

TEST(MapViewAlone, WithoutAMapPictureTheOverlayStillSlidesAndAMapThatJoinsLaterIsSized)
{
    // Uses its own engine instead of the fixture, whose SetUp would load a level that has a
    // picture.
    KivTest::EngineHarness engine;
    json camera =
        Thing("map_cam", 0, 0, json::array({SceneGen::Comp("Kiv::Camera"), SceneGen::Comp("Kiv::MapLogic")}))
            .Json();
    json later = SceneGen::Space("Pictures", 6, json::array({Thing("Map", 0, 0).Json()}));
    ASSERT_TRUE(engine.LoadScene("alone", LevelScene("alone", json::array({camera}))));
    engine.TapKey(SDL_SCANCODE_TAB);
    engine.Step(24);
    EXPECT_EQ(engine.Find("map_cam")->GetComponent<Camera>()->mViewport.value.position.y, 0.0f);

    // The picture's space follows the camera's in the scene, so the map logic cannot count on
    // finding it at its start. One step is enough for it to be found and sized.
    ASSERT_TRUE(engine.LoadScene("later", LevelScene("later", json::array({camera}), json::array({later}))));
    engine.Step();
    EXPECT_EQ(engine.Find("Map")->GetComponent<TransformComp>()->Local().scale, glm::vec3(1600, 900, 1));
}

// ---------------------------------------------------------------------------------------------

json DayNightCamera(const std::string& name, const std::string& other = "")
{
    return Thing(name, 0, 0,
                 json::array({SceneGen::Comp("Kiv::Camera"),
                              SceneGen::Comp("Kiv::DayNightLogic", {{"other_day_night", other}})}))
        .Json();
}

class DayNight : public LevelFixture
{
protected:
    Color Clear(const std::string& camera)
    {
        return Obj(camera)->GetComponent<Camera>()->mViewport.value.color;
    }
};

TEST_F(DayNight, WhiteAtTheStartGreyHalfWayAndBlackAtTheEnd)
{
    Load({Player(100, 0), Thing("EndDN", 1100, 0).Json(), DayNightCamera("cam")});
    // From 100 to 1100 the way is 1000 long, so grey = 1 - (x - 100) / 1000: x = 600 gives 0.5,
    // and x = -400, behind the start, gives 1.5. The last row shows that the value is not held to
    // 1.
    const std::vector<std::pair<float, float>> table = {{100, 1.0f}, {600, 0.5f}, {1100, 0.0f}, {-400, 1.5f}};
    for (const auto& [x, grey] : table)
    {
        // y is 300 here but 0 at the start and at "EndDN", so the table also shows that height
        // plays no part.
        MoveTo("Player", x, 300);
        engine.Step();
        EXPECT_EQ(Clear("cam"), Color(grey, grey, grey, 1.0f)) << x;
    }
}

TEST_F(DayNight, WithoutAWayToGoTheColourStays)
{
    // Start and end share x = 100, so the way is 0 long and a division by it would give NaN or
    // infinity. The colour has to stay as it was.
    Load({Player(100, 0), Thing("EndDN", 100, 0).Json(), DayNightCamera("cam")});
    // Read before the first step and used for the later levels too, whose cameras are built the
    // same way and start with the same colour.
    const Color before = Clear("cam");
    engine.Step();
    MoveTo("Player", 300, 0);
    engine.Step();
    EXPECT_EQ(Clear("cam"), before) << "EndDN at the start x";
    EXPECT_FALSE(std::isnan(Clear("cam").r));

    Load({Player(100, 0), DayNightCamera("cam")});
    engine.Step();
    EXPECT_EQ(Clear("cam"), before) << "no EndDN";
    Load({Thing("EndDN", 100, 0).Json(), DayNightCamera("cam")});
    engine.Step();
    EXPECT_EQ(Clear("cam"), before) << "no Player";
}

TEST_F(DayNight, ALinkedCameraIsDrivenByTheOtherComponentFirstInItsList)
{
    Load({Player(0, 0), Thing("EndDN", 1000, 0).Json(), DayNightCamera("front", "back"),
          DayNightCamera("back", DayNightLogic::kManagedByOther)});
    // The driving component lists the linked camera ahead of its own and the managed one lists
    // none, so the two do not both write to one camera.
    auto cameras = Obj("front")->GetComponent<DayNightLogic>()->AffectedCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], Obj("back")->GetComponent<Camera>());
    EXPECT_TRUE(Obj("back")->GetComponent<DayNightLogic>()->AffectedCameras().empty());
    engine.Step();
    MoveTo("Player", 250, 0);
    engine.Step();
    EXPECT_EQ(Clear("front"), Color(0.75f, 0.75f, 0.75f, 1.0f));
    EXPECT_EQ(Clear("back"), Color(0.75f, 0.75f, 0.75f, 1.0f));
}

TEST_F(DayNight, TheLightCameraOfALaterSpaceJoinsOnTheFirstUpdate)
{
    json lights = SceneGen::Space(
        "Lights", 2, json::array({DayNightCamera("CamLightFront", DayNightLogic::kManagedByOther)}));
    Load({Player(0, 0), Thing("EndDN", 1000, 0).Json(), DayNightCamera("cam", "CamLightFront")}, "lit",
         json::array({lights}));
    // "Lights" is built after the level, so the link is still open and the list holds one camera.
    // The steps below complete it, and at 500 of 1000 the joined camera shows 0.5.
    EXPECT_EQ(Obj("cam")->GetComponent<DayNightLogic>()->AffectedCameras().size(), 1u);
    MoveTo("Player", 0, 0);
    engine.Step();
    MoveTo("Player", 500, 0);
    engine.Step();
    EXPECT_EQ(Obj("cam")->GetComponent<DayNightLogic>()->AffectedCameras().size(), 2u);
    EXPECT_EQ(Clear("CamLightFront"), Color(0.5f, 0.5f, 0.5f, 1.0f));
}
} // namespace
