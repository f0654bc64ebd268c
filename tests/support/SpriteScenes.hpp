#pragma once
// Scene documents of many quads, shared by the drawing benchmarks and the tests that draw at
// scale: a field of sprites on a few pictures and a space of particle emitters, each seen by one
// camera that clears to black. World units are pixels of a window of the camera's view size.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace KivTest
{

struct SpriteFieldSpec
{
    int sprites = 1000;
    // Consecutive sprites share a picture in blocks of sprites / pictures.size(), as a level's
    // tiles and props do; each block is one run of shared state.
    std::vector<std::string> pictures;
    float viewW = 640.0f, viewH = 360.0f;
    float size = 6.0f;
    unsigned seed = 1;
};
nlohmann::json SpriteField(const SpriteFieldSpec& desc);

struct ParticleFieldSpec
{
    int particles = 5000; // kept alive: long lives, a fill-up emitter
    std::string picture;
    float viewW = 640.0f, viewH = 360.0f;
};
nlohmann::json ParticleField(const ParticleFieldSpec& desc);

// A camera component of that view, full window, cleared to black.
nlohmann::json ClearingCamera(float viewW, float viewH);

} // namespace KivTest
