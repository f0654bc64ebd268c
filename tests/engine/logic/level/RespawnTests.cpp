// The respawn point file and the checkpoints that write it, and the water respawn within a scene,
// on a running engine with the hero touching them.
#include "../player/HeroRig.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/level/WaterRespawn.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace HeroTest;

namespace
{
// Checks the respawn point at three levels: as text in its file, as saved by a hero touching a
// checkpoint, and as the water's return to a position kept in memory. Read gathers the outcome of
// ReadRespawnPoint into a Point so that scene and position can be checked together. The file tests
// write text and read it back, while the Checkpoint and Water fixtures load a room and wait for
// the hero to be idle before a test moves it or presses B.
struct Point
{
    std::string scene;
    glm::vec3 position;
};

// ReadRespawnPoint overwrites its arguments, or leaves them as they are. The defaults "caller" and
// 7 match neither the reset point ("tutorial", 0) nor the files used here, so the result tells
// which source it came from.
Point Read(std::string scene = "caller", glm::vec3 position = glm::vec3(7.0f))
{
    ReadRespawnPoint(scene, position);
    return {scene, position};
}

class RespawnFile : public HeroFixture
{
protected:
    void Write(const std::string& text) { ASSERT_TRUE(WriteTextFileAtomically(RespawnPointPath(), text)); }
};
} // namespace

TEST_F(RespawnFile, StartsAtTheResetPointAndReadsWhatACheckpointWrote)
{
    // The file already exists before a checkpoint has written it. The whole text is compared, so
    // key order and the lack of spaces count too.
    EXPECT_EQ(*ReadTextFile(RespawnPointPath()),
              R"({"position":{"x":0.0,"y":0.0,"z":0.0},"scene":"tutorial"})");
    // 12.5, -3 and 1.5 are exact in binary, so they survive the trip through text and compare
    // equal.
    ASSERT_TRUE(WriteRespawnPoint("cave_2", glm::vec3(12.5f, -3.0f, 1.5f)));
    EXPECT_EQ(*ReadTextFile(RespawnPointPath()),
              R"({"position":{"x":12.5,"y":-3.0,"z":1.5},"scene":"cave_2"})");
    const Point point = Read();
    EXPECT_EQ(point.scene, "cave_2");
    EXPECT_EQ(point.position, glm::vec3(12.5f, -3.0f, 1.5f));
}

TEST_F(RespawnFile, AMissingDamagedOrUnsafeFileReadsAsTheResetPoint)
{
    std::remove(RespawnPointPath().c_str());
    EXPECT_EQ(Read().scene, "tutorial");
    // In turn: no JSON, text as a coordinate, a path as the scene, an empty scene, a number as the
    // scene, and no scene. Where only the scene is bad, the good position 1, 2, 3 must be dropped
    // with it.
    for (const char* text :
         {"not json at all", R"({"position":{"x":"one","y":0,"z":0},"scene":"cave"})",
          R"({"position":{"x":1,"y":2,"z":3},"scene":"../../etc/passwd"})",
          R"({"position":{"x":1,"y":2,"z":3},"scene":""})", R"({"position":{"x":1,"y":2,"z":3},"scene":7})",
          R"({"position":{"x":1,"y":2,"z":3}})"})
    {
        // Written before the capture starts, so the message looked for below comes from the
        // reading.
        Write(text);
        ::testing::internal::CaptureStdout();
        const Point point = Read();
        // Fetching the output also ends the capture, which must happen in each round before the
        // next one can begin.
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Respawn point"), std::string::npos) << text;
        EXPECT_EQ(point.scene, "tutorial") << text;
        EXPECT_EQ(point.position, glm::vec3(0.0f)) << text;
    }
    // Null, or no position: the caller's values stand.
    for (const char* text : {"null", R"({"scene":"cave"})", R"({"position":null,"scene":"cave"})"})
    {
        Write(text);
        const Point point = Read();
        // The files that do name the scene "cave" lack a position, and the scene is not taken over
        // alone: both values change together or not at all.
        EXPECT_EQ(point.scene, "caller") << text;
        EXPECT_EQ(point.position, glm::vec3(7.0f)) << text;
    }
}

namespace
{
class Checkpoint : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        // The hero starts at x 20, already touching the checkpoint at 0; the saved position can
        // thus be told from the checkpoint's own.
        Load(RoomScene(
            {SceneGen::Trigger("checkpoint", 0, 0, 80, 200, 100).Add(SceneGen::Comp("Kiv::RespawnLogic"))},
            20.0f));
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    }
};
} // namespace

TEST_F(Checkpoint, SavesOnceWhenBIsPressedWhileTouching)
{
    engine.Step(10);
    EXPECT_EQ(Read().scene, "tutorial") << "touching alone saves nothing";
    ::testing::internal::CaptureStdout();
    engine.TapKey(SDL_SCANCODE_B);
    // The whole output is compared, so a second save during the same tap would fail here.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "I saved the position\n");
    const Point saved = Read();
    EXPECT_EQ(saved.scene, "room");
    EXPECT_NEAR(saved.position.x, 20.0f, 1.0f);

    // A second save would now store 40, so still reading 20 shows that none happened.
    Transform()->Local().position.x = 40.0f;
    engine.Step();
    engine.TapKey(SDL_SCANCODE_B);
    EXPECT_NEAR(Read().position.x, 20.0f, 1.0f) << "once per scene load";

    // The new start of 35 differs from both 20 and 40, so it can only reach the file through a
    // save made after this load.
    Load(RoomScene(
        {SceneGen::Trigger("checkpoint", 0, 0, 80, 200, 100).Add(SceneGen::Comp("Kiv::RespawnLogic"))},
        35.0f));
    engine.Step(5);
    engine.PressButton(SDL_CONTROLLER_BUTTON_B);
    engine.Step();
    EXPECT_NEAR(Read().position.x, 35.0f, 1.0f) << "armed again by the load; the pad's B works too";
}

TEST_F(Checkpoint, AwayFromItBSavesNothing)
{
    Transform()->Local().position.x = 500.0f;
    // The hero was moved by hand, so frames must run before B for the touch to be over.
    engine.Step(2);
    engine.TapKey(SDL_SCANCODE_B);
    EXPECT_EQ(Read().scene, "tutorial");
}

namespace
{
class Water : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        // The checkpoint lies at -400 and the water at 600. The checkpoint's depth of 1.5 serves
        // to recognise its position later.
        Load(RoomScene(
            {SceneGen::Obj("main_cam").Add(SceneGen::Transform(0, 0, 10, 1, 1)),
             SceneGen::Trigger("water_checkpoint", -400, 0, 60, 200, 100, 1.5f)
                 .Add(SceneGen::Comp("Kiv::WaterCheckpoint")),
             SceneGen::Trigger("water", 600, 0, 200, 200, 100).Add(SceneGen::Comp("Kiv::WaterRespawn"))}));
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    }
    // A missing space counts as 0, the same as a space without such quads, so callers need not
    // know whether it was created yet.
    int FadeQuads(const char* space, const char* quad) const
    {
        GameObject* overlay = Scene::Instance()->GetSpace(space);
        int count = 0;
        if (overlay)
            for (GameObject* child : overlay->GetChildren())
                count += child->GetName() == quad;
        return count;
    }
};
} // namespace

TEST_F(Water, FallingInTakesTheHeroBackToTheLastWaterCheckpoint)
{
    Transform()->Local().position.x = -400.0f;
    engine.Step(2);
    // The checkpoint's own position is stored, depth 1.5 included, and not the hero's.
    EXPECT_EQ(LastWaterCheckpointPosition, glm::vec3(-400.0f, 0.0f, 1.5f));

    Transform()->Local().position.x = 600.0f;
    engine.Step();
    EXPECT_EQ(FadeQuads("FadeOutSpace", "fadeout"), 1);
    engine.Step(12); // 0.2 s later: still in the water, still one fade
    EXPECT_EQ(FadeQuads("FadeOutSpace", "fadeout"), 1);
    EXPECT_NEAR(Position().x, 600.0f, 1.0f);
    // 13 frames have passed in the water, so the return must come by frame 33. Stopping on that
    // very frame lets the exact positions of hero and camera be checked before anything moves on.
    ASSERT_TRUE(StepUntil([&] { return Position().x < 0.0f; }, 20));
    EXPECT_FLOAT_EQ(Position().x, -400.0f);
    EXPECT_FLOAT_EQ(engine.Find("main_cam")->GetComponent<TransformComp>()->Local().position.x, -400.0f);
    EXPECT_EQ(FadeQuads("FadeInSpace", "fadein"), 1);
    engine.Step(30);
    EXPECT_EQ(FadeQuads("FadeInSpace", "fadein"), 0) << "both fades go when done";
    EXPECT_EQ(FadeQuads("FadeOutSpace", "fadeout"), 0);
}
