#include "engine/core/Random.hpp"

#include <cstdint>

namespace Kiv::Random
{
namespace
{
// A linear congruential generator whose upper bits give 15-bit values: the classic C library's
// rand(), so the distribution and the range are the same everywhere (glibc's own rand() reaches
// 2^31 - 1, which would throw particles tens of thousands of times too far).
std::uint32_t gState = 1;
} // namespace

void Seed(unsigned seed)
{
    gState = seed;
}

int Next()
{
    gState = gState * 214013u + 2531011u;
    return static_cast<int>((gState >> 16) & 0x7fffu);
}

float Unit()
{
    return static_cast<float>(Next()) / static_cast<float>(kMax);
}

float Range(float min, float max)
{
    return min + (max - min) * Unit();
}

} // namespace Kiv::Random
