#pragma once
// The game's random numbers: one generator for the whole program, with the range the gameplay and
// particle maths are written for (0 to 32767, both included). Every call takes the next value, so
// the order of calls decides the values a seed gives, on every platform alike. Main thread only.
namespace Kiv
{
namespace Random
{
constexpr int kMax = 32767;

// Restarts the sequence; the program starts as if seeded with 1.
void Seed(unsigned seed);
// The next value, 0 to kMax.
int Next();
// The next value divided by kMax: 0 to 1, both included.
float Unit();
// min + (max - min) x Unit(): one draw.
float Range(float min, float max);
} // namespace Random
} // namespace Kiv
