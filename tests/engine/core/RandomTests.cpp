// The game's random numbers: the classic 15-bit sequence, the same on every platform.
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

// Both tests seed the generator first, so their results don't depend on what ran before them.
TEST(Random, SeedOneGivesTheClassicSequenceAndEveryValueStaysWithin15Bits)
{
    Random::Seed(1);
    EXPECT_EQ(Random::Next(), 41);
    EXPECT_EQ(Random::Next(), 18467);
    EXPECT_EQ(Random::Next(), 6334);
    EXPECT_EQ(Random::Next(), 26500);
    // With the fixed seed the outcome repeats on each run. 200000 draws give about six for each of
    // the 32768 possible values.
    int highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const int value = Random::Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::kMax);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(highest, Random::kMax) << "the top of the range is reached";
}

TEST(Random, UnitAndRangeAreOneDrawEachBetweenTheirEnds)
{
    Random::Seed(7);
    const int first = Random::Next();
    // Seeding with 7 again replays the same first draw, so Unit can be compared with it.
    Random::Seed(7);
    EXPECT_FLOAT_EQ(Random::Unit(), static_cast<float>(first) / 32767.0f);
    for (int i = 0; i < 1000; ++i)
    {
        const float value = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 3.0f);
    }
    // Equal ends leave a width of zero, so the exact comparison holds whatever was drawn.
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}
