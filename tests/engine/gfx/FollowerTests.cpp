// Parallax and camera sync on a headless engine: where they put their camera, how they find a
// camera that appears late, and that they forget one that goes away.
#include "GfxScenes.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Parallax.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using namespace GfxTest;
using Build::Object;
using Build::Space;

namespace
{
class Followers : public ::testing::Test
{
protected:
    // "main_cam" at (x, y) in Main (layer 0) starting at (sx, sy); "bg_cam" in Background with the
    // follower component.
    bool Load(float x, float y, float sx, float sy, json follower, CameraSpec followed = {})
    {
        json mainCamera = Build::Camera(followed);
        mainCamera["m_starting_pos"] = {{"pos", {{"x", sx}, {"y", sy}, {"z", 10}}}};
        json scene = Build::Scene(
            {Space("Main", 0, {Object("main_cam", x, y, 10, 1, 1, {mainCamera})}),
             Space("Background", 1,
                   {Object("bg_cam", 0, 0, 7, 1, 1, {Build::Camera({}), std::move(follower)})})});
        return engine.LoadScene("followers" + std::to_string(++scenes), scene);
    }
    Transform3D& Local(const char* name) { return engine.Find(name)->GetComponent<TransformComp>()->Local(); }
    // What the render pass does before the background camera draws.
    void CameraPass() { engine.Find("bg_cam")->GetComponent<Camera>()->Update(); }

    static json ParallaxJson(float k) { return {{"__type", "Kiv::Parallax"}, {"m_coefficent", k}}; }

    KivTest::EngineHarness engine;
    int scenes = 0;
};

TEST_F(Followers, ParallaxScalesTheFollowedPositionAndAddsTheStart)
{
    struct Case
    {
        float k, sx, sy;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {0.5f, 100.0f, 0.0f, {600.0f, 100.0f}},  // the position is scaled, not its distance from the start
        {1.0f, 0.0f, 0.0f, {1000.0f, 200.0f}},   // exactly on the followed camera
        {0.0f, 100.0f, 50.0f, {100.0f, 50.0f}},  // stays at the followed camera's start
        {-0.5f, 0.0f, 0.0f, {-500.0f, -100.0f}}, // the other way
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(1000.0f, 200.0f, c.sx, c.sy, ParallaxJson(c.k)));
        EXPECT_EQ(glm::vec2(Local("bg_cam").position), c.expected) << "placed when initialised, k = " << c.k;
        Local("main_cam").position += glm::vec3(10.0f, 0.0f, 0.0f);
        CameraPass();
        EXPECT_FLOAT_EQ(Local("bg_cam").position.x, c.expected.x + 10.0f * c.k);
        EXPECT_EQ(Local("bg_cam").position.z, 7.0f) << "depth is never touched";
    }
}

TEST_F(Followers, AFollowedCameraThatGoesAwayIsForgottenAndANewOneIsTaken)
{
    ASSERT_TRUE(Load(40.0f, 0.0f, 0.0f, 0.0f, ParallaxJson(1.0f)));
    auto* parallax = engine.Find("bg_cam")->GetComponent<Parallax>();
    ASSERT_NE(parallax->GetFollowedCamera(), nullptr);
    GameObject::DestroyNow(engine.Find("main_cam"));
    EXPECT_EQ(parallax->GetFollowedCamera(), nullptr);
    CameraPass();
    EXPECT_EQ(Local("bg_cam").position.x, 40.0f) << "nothing to follow: stays";

    // A new camera of that name: found on the next pass, followed from the one after.
    GameObject* replacement = Scene::Instance()->CreateObject("Main", "main_cam");
    replacement->GetComponent<TransformComp>()->Local().position = glm::vec3(-30.0f, 5.0f, 10.0f);
    replacement->AddComponent(new Camera());
    replacement->Initialize();
    CameraPass();
    EXPECT_EQ(Local("bg_cam").position.x, 40.0f);
    CameraPass();
    // The new camera started where it stands, so with k = 1 the layer sits at twice its position.
    EXPECT_EQ(glm::vec2(Local("bg_cam").position), glm::vec2(-60.0f, 10.0f));
}

TEST_F(Followers, CameraSyncTakesPositionViewAndViewportButKeepsItsColour)
{
    ASSERT_TRUE(Load(
        25.0f, -5.0f, 0.0f, 0.0f, {{"__type", "Kiv::CameraSync"}},
        {.viewW = 1920, .viewH = 1080, .x = 0.25f, .y = 0.25f, .w = 0.5f, .h = 0.5f, .clear = {1, 0, 0, 1}}));
    EXPECT_EQ(glm::vec2(Local("bg_cam").position), glm::vec2(25.0f, -5.0f));
    CameraPass();
    const Camera* own = engine.Find("bg_cam")->GetComponent<Camera>();
    EXPECT_EQ(own->mViewRect.value, glm::vec2(1920.0f, 1080.0f));
    EXPECT_EQ(own->mViewport.value.position, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(own->mViewport.value.dimensions, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(own->mViewport.value.color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Local("bg_cam").position.z, 7.0f);
}

} // namespace
