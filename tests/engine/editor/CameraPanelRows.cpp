// The rows of the camera, parallax and camera-sync panels.
#include "PanelRig.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Parallax.hpp"
#include "engine/manager/GameObject.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
// One colour edit changes all three channels, so a painted row lists three keys. The clearing
// colour and the overall lighting colour share them: the label differs for a lighting camera, the
// stored colour doesn't.
const std::vector<std::string> kViewportColour = {"/mViewport/colourR", "/mViewport/colourG",
                                                  "/mViewport/colourB"};

// The state a click on "Light Camera?" leaves behind, used to start the rows of a lighting camera.
json Lighting()
{
    return {{"mbUseFrameBuff", true}, {"mbClearBG", true}};
}

// The sliders are pushed to an end, so the result is known exactly: right gives 1 for the
// viewport's x position, left gives 0 for its x dimension. Type("450", 1) fills the second field,
// which is y. The layout rows are repeated with Lighting() to show that they still write the same
// keys for a lighting camera.
std::vector<RowCase> CameraRows()
{
    const std::string camera = "Kiv::Camera";
    return {
        // Switched on, a lighting camera clears at once (and makes its framebuffer where there is a GL
        // context).
        Row(camera, "Light Camera?", Click(), {"/mbUseFrameBuff", "/mbClearBG"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<Camera>(c).mbClearBG.value); }),
        Row(camera, "Debug Camera Rect", Click())
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<Camera>(c).mbDebugRect); }),
        Row(camera, "Place StartingPos to current Position", Click(), {"/m_starting_pos/pos"})
            .With({{"m_starting_pos", {{"pos", {{"x", 5}, {"y", 6}, {"z", 7}}}}}})
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // The saved start of 5, 6, 7 is there to differ from the transform, so that
                    // copying the current position over it is a change that can be seen.
                    auto& cam = As<Camera>(c);
                    EXPECT_EQ(cam.m_starting_pos.value.position, cam.GetTransform()->Local().position);
                }),
        Row(camera, "Starting Pos", Type("9"), {"/m_starting_pos/pos/x"}),
        Row(camera, "Clearing background", Click(), {"/mbClearBG"}),
        Row(camera, "Viewport position", SlideRight(), {"/mViewport/position/x"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(As<Camera>(c).mViewport.value.position.x, 1.0f); }),
        Row(camera, "Viewport dimensions", SlideLeft(), {"/mViewport/dimensions/x"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(As<Camera>(c).mViewport.value.dimensions.x, 0.0f); }),
        Row(camera, "ViewRect dimensions", Type("800"), {"/mViewRect/x"}),
        Row(camera, "Clearing Color", Paint(), kViewportColour),
        Row(camera, "Overall Lighting Color", Paint(), kViewportColour).With(Lighting()),
        Row(camera, "ViewRect dimensions", Type("450", 1), {"/mViewRect/y"}).With(Lighting()),
        Row(camera, "Viewport dimensions", SlideLeft(), {"/mViewport/dimensions/x"}).With(Lighting()),
    };
}

// Called from inside the callbacks, when the rig's engine is running. The object must exist in the
// rig's level, as the result of Find is dereferenced at once.
Camera* CameraOf(const char* objectName, PanelRig& rig)
{
    return rig.Engine().Find(objectName)->GetComponent<Camera>();
}

// Parallax has one row of its own. The loop adds two more for each of the two follower types, five
// rows in all.
std::vector<RowCase> FollowerRows()
{
    std::vector<RowCase> rows = {
        Row("Kiv::Parallax", "Coefficent of Movement", Type("0.5"), {"/m_coefficent"}),
    };
    for (const char* type : {"Kiv::Parallax", "Kiv::CameraSync"})
    {
        // Taken, and followed from the next update on.
        rows.push_back(Row(type, "Diff Camera to follow", Type("cam2"), {"/m_follow_cam_name"})
                           .Expect(
                               [](IComp& c, PanelRig& rig)
                               {
                                   c.Update();
                                   // The cast is unchecked, so a type added to the loop must
                                   // derive from CameraFollower.
                                   EXPECT_EQ(static_cast<CameraFollower&>(c).GetFollowedCamera(),
                                             CameraOf("cam2", rig));
                               }));
        // An object without a camera is refused, and the old camera stays followed.
        rows.push_back(Row(type, "Diff Camera to follow", Type("Lamp"))
                           .Expect(
                               [](IComp& c, PanelRig& rig)
                               {
                                   // Updated here as well, so a refused name that took effect a
                                   // frame later would be caught.
                                   c.Update();
                                   EXPECT_EQ(static_cast<CameraFollower&>(c).GetFollowedCamera(),
                                             CameraOf("main_cam", rig));
                               }));
    }
    return rows;
}
} // namespace

// The callbacks and labels are turned into cases of the shared Panels suite, under prefixes that
// must be unique within it.
INSTANTIATE_TEST_SUITE_P(Cameras, Panels, ::testing::ValuesIn(CameraRows()));
INSTANTIATE_TEST_SUITE_P(Followers, Panels, ::testing::ValuesIn(FollowerRows()));
