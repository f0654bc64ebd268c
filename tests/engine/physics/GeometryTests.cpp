/*
 * Checks the pair test and the ray tests on hand-placed shapes, with no scene or manager involved.
 * Pair cases come from a table: TestShapes gets two shapes and their transforms, and its answer,
 * normal and depth are compared with the row. Box builds those transforms, and a circle's size is
 * its diameter. The ray tests call RayVsBox and RayVsCircle directly, where a negative distance
 * means a miss.
 */
#include "engine/physics/CollisionGeometry.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kiv;

namespace
{
Transform3D Box(glm::vec3 at, glm::vec3 size, float rotation = 0.0f)
{
    return {at, size, rotation};
}
const auto kAabb = ECollisionShape::AABB;
const auto kCircle = ECollisionShape::Circle;
const auto kObb = ECollisionShape::OBB;
} // namespace

TEST(PairTests, NormalsAndDepths)
{
    // The normal points from shape a towards shape b, and depth is the overlap along it. Both are
    // left at zero in rows that expect no hit, because they are not compared there.
    struct Case
    {
        const char* name;
        ECollisionShape shapeA;
        Transform3D a;
        ECollisionShape shapeB;
        Transform3D b;
        bool hit;
        glm::vec3 normal;
        float depth;
    };
    // Depths follow from half sizes. Boxes 90 apart overlap by 50 + 50 - 90 = 10. A circle of
    // radius 10 centred at y 40 inside a box whose top is at 50 needs 10 to reach the edge and 10
    // more to clear it, so 20.
    const Case cases[] = {
        {"boxes touching edge to edge",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kAabb,
         Box({100, 0, 0}, {100, 100, 1}),
         true,
         {1, 0, 0},
         0},
        {"equal overlaps choose x",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kAabb,
         Box({-90, -90, 0}, {100, 100, 1}),
         true,
         {-1, 0, 0},
         10},
        {"equal x keeps +x",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kAabb,
         Box({0, 5, 0}, {10, 200, 1}),
         true,
         {1, 0, 0},
         55},
        {"boxes apart",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kAabb,
         Box({100.5f, 0, 0}, {100, 100, 1}),
         false,
         {},
         0},
        {"circles touching",
         kCircle,
         Box({0, 0, 0}, {100, 100, 1}),
         kCircle,
         Box({100, 0, 0}, {100, 100, 1}),
         true,
         {1, 0, 0},
         0},
        {"circles apart in z",
         kCircle,
         Box({0, 0, 0}, {100, 100, 1}),
         kCircle,
         Box({0, 0, 150}, {100, 100, 1}),
         false,
         {},
         0},
        {"coinciding circles",
         kCircle,
         Box({5, 5, 0}, {20, 20, 1}),
         kCircle,
         Box({5, 5, 0}, {40, 40, 1}),
         true,
         {1, 0, 0},
         30},
        {"circle centre inside a box",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kCircle,
         Box({0, 40, 0}, {20, 20, 1}),
         true,
         {0, 1, 0},
         20},
        {"circle first flips the normal",
         kCircle,
         Box({0, 40, 0}, {20, 20, 1}),
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         true,
         {0, -1, 0},
         20},
        {"circle beside a box",
         kAabb,
         Box({0, 0, 0}, {100, 100, 1}),
         kCircle,
         Box({60, 0, 0}, {30, 30, 1}),
         true,
         {1, 0, 0},
         5},
        {"rotated boxes unrotated agree",
         kObb,
         Box({0, 0, 0}, {100, 100, 1}),
         kObb,
         Box({90, 0, 0}, {100, 100, 1}),
         true,
         {1, 0, 0},
         10},
        {"box turned away misses",
         kObb,
         Box({0, 0, 0}, {100, 10, 1}, 1.5707964f),
         kAabb,
         Box({60, 0, 0}, {100, 10, 1}),
         false,
         {},
         0},
        {"not a number never hits",
         kAabb,
         Box({NAN, 0, 0}, {100, 100, 1}),
         kObb,
         Box({0, 0, 0}, {100, 100, 1}),
         false,
         {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CollisionContact contact;
        // The assertion stops the test at the first wrong answer, so a contact that was not
        // expected is never compared.
        ASSERT_EQ(TestShapes(c.shapeA, c.a, c.shapeB, c.b, contact), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-5f);
        EXPECT_NEAR(contact.depth, c.depth, 1e-3f);
    }
}

TEST(RayTests, BoxesAndCircles)
{
    // The box spans x 50 to 150 and y -50 to 50. A ray from the origin enters after 50, and one
    // from the centre leaves after 50.
    const Transform3D box = Box({100, 0, 0}, {100, 100, 1});
    EXPECT_FLOAT_EQ(RayVsBox({0, 0, 0}, {1, 0, 0}, box), 50.0f);
    EXPECT_FLOAT_EQ(RayVsBox({100, 0, 0}, {1, 0, 0}, box), 50.0f) << "from inside: the far side";
    EXPECT_EQ(RayVsBox({0, 0, 0}, {-1, 0, 0}, box), -1.0f);
    EXPECT_EQ(RayVsBox({0, 0, 0}, {0, 0, 0}, box), -1.0f) << "no direction, no hit";
    EXPECT_FLOAT_EQ(RayVsBox({0, 50, 0}, {1, 0, 0}, box), 50.0f) << "along an edge: the corner, never a NaN";
    EXPECT_FLOAT_EQ(RayVsCircle({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 50.0f), 50.0f);
    EXPECT_FLOAT_EQ(RayVsCircle({0, -100, 0}, {0, 1, 0}, {0, 0, 0}, 50.0f), 50.0f);
    EXPECT_LT(RayVsCircle({0, 0, 0}, {0, 0, 0}, {10, 0, 0}, 5.0f), 0.0f);
    // The ray runs along y = 100, twice the radius away from the centre, so it passes by.
    EXPECT_LT(RayVsCircle({0, 100, 0}, {1, 0, 0}, {0, 0, 0}, 50.0f), 0.0f);
}
