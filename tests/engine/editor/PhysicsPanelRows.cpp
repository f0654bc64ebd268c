// The rows of the transform, rigid-body and collider panels.
#include "PanelRig.hpp"

#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/RigidBody.hpp"

#include <numbers>

using namespace Kiv;
using namespace PanelTest;

namespace
{
// Lists the rows of the transform, rigid-body and collider panels as two parameter tables for the
// shared row test. Each entry gives a component type, a row label, an action and the JSON paths it
// may change, with a check on the live component where the JSON alone does not tell enough. The
// lambdas are only stored while the tables are built and run after the row has been used, so the
// collision table is first touched inside a test.
std::vector<RowCase> TransformAndBodyRows()
{
    const std::string transform = "Kiv::TransformComp";
    const std::string body = "Kiv::RigidBody";
    // The panel shows mass but the body stores its inverse: typing 4 gives 1 / 4 = 0.25, which a
    // float holds exactly, so EXPECT_EQ will do. "Static" is tested in both directions, from the
    // default body and from an inverse mass of 0. A refused mass of 0 lists no path, since the
    // inverse mass stays at its default of 1.
    return {
        Row(transform, "Translation", Type("5"), {"/mLocal/pos/x"}),
        Row(transform, "Scale", Type("7", 1), {"/mLocal/scale/y"}),
        Row(transform, "Rotation", Type("90"), {"/mLocal/rot"})
            .Expect(
                [](IComp& c, PanelRig&) {
                    // The row takes degrees and the component keeps radians: 90 becomes about
                    // 1.5708. The conversion rounds, hence the tolerance.
                    EXPECT_NEAR(As<TransformComp>(c).Local().rotation, std::numbers::pi_v<float> / 2, 1e-6f);
                }),

        Row(body, "Velocity", Type("3"), {"/mVelocity/x"}),
        Row(body, "Acceleration", Type("3", 1), {"/mAcceleration/y"}),
        Row(body, "Gravity", Type("-9", 1), {"/mGravity/y"}),
        Row(body, "Drag", Type("0.5"), {"/mDrag"}),
        Row(body, "Static", Click(), {"/mInvMass"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<RigidBody>(c).IsStatic()); }),
        Row(body, "Static", Click(), {"/mInvMass"})
            .With({{"mInvMass", 0.0}})
            .Expect([](IComp& c, PanelRig&)
                    { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 1.0f) << "back from static: exactly 1"; }),
        Row(body, "Mass", Type("4"), {"/mInvMass"})
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 0.25f); }),
        Row(body, "Mass", Type("0"))
            .Expect([](IComp& c, PanelRig&)
                    { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 1.0f) << "a mass of 0 is refused"; }),
        Row(body, "Coefficient of Restitution", Type("3"), {"/mRestitution"})
            .Expect([](IComp& c, PanelRig&)
                    { EXPECT_EQ(As<RigidBody>(c).mRestitution.value, 1.0f) << "clamped to 0..1"; }),
    };
}

std::vector<RowCase> ColliderRows()
{
    std::vector<RowCase> rows;
    // Two rows for each of the four types give 8 tests; the rows further down run on
    // Kiv::CollisionComp alone and bring the table to 13.
    for (const char* type :
         {"Kiv::CollisionComp", "Kiv::AABBCollision", "Kiv::CircleCollision", "Kiv::OBBCollision"})
    {
        rows.push_back(Row(type, "Disable collider", Click(), {"/mGhost"})
                           .Expect([](IComp& c, PanelRig&) { EXPECT_TRUE(As<CollisionComp>(c).IsGhost()); }));
        rows.push_back(Row(type, "Rotation", Type("1.5"), {"/transform/rot"}));
    }
    const std::string collider = "Kiv::CollisionComp";
    rows.push_back(Row(collider, "Translation", Type("0.5"), {"/transform/pos/x"}));
    rows.push_back(Row(collider, "Scale", Type("2", 1), {"/transform/scale/y"}));
    rows.push_back(Row(collider, "Collision Table type", Type("Enemy"), {"/collision_type"})
                       .Expect(
                           [](IComp& c, PanelRig&)
                           {
                               auto& shape = As<CollisionComp>(c);
                               EXPECT_EQ(shape.GetTag(), "Enemy");
                               // The JSON holds only the tag's name. The id is compared as well,
                               // because a name changed without its id would still pass the path
                               // check.
                               EXPECT_EQ(shape.GetTagId(), CollisionTable::Instance()->Intern("Enemy"))
                                   << "the tag the collision step uses follows";
                           }));
    // The name is typed in a step of its own before the click is judged, so its change to
    // /collision_type does not count against this row. The click itself changes only the shared
    // table, hence no path.
    rows.push_back(
        Row(collider, "Create Given Tag", Click())
            .After("Collision Table type", Type("Fresh"))
            .Expect([](IComp&, PanelRig&) { EXPECT_TRUE(CollisionTable::Instance()->HasTag("Fresh")); }));
    // Opening the table leaves the collider's JSON alone, so the rig's count of openings is the
    // only evidence of the click.
    rows.push_back(Row(collider, "Edit Table", Click())
                       .Expect([](IComp&, PanelRig& rig) { EXPECT_EQ(rig.CollisionTableOpenings(), 1); }));
    return rows;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(TransformsAndBodies, Panels, ::testing::ValuesIn(TransformAndBodyRows()));
INSTANTIATE_TEST_SUITE_P(Colliders, Panels, ::testing::ValuesIn(ColliderRows()));
