/*
 * Builds JSON scene documents for drawing at scale: sprites scattered over the view by a seeded
 * generator, or one emitter as large as the view. Both scene functions wrap components in named
 * objects, append a camera object last and put everything in a single space, "Main". No state
 * survives a call, so the spec alone decides the result.
 */
#include "support/SpriteScenes.hpp"

#include "engine/gfx/components/ParticleEmitter.hpp"
#include "support/EngineHarness.hpp"

#include <random>

namespace KivTest
{
using nlohmann::json;

// Position 0 and dimensions 1 are fractions of the window; the view rectangle carries the size in
// world units.
json ClearingCamera(float viewW, float viewH)
{
    return {{"__type", "Kiv::Camera"},
            {"mViewRect", {{"x", viewW}, {"y", viewH}}},
            {"mViewport",
             {{"position", {{"x", 0}, {"y", 0}}},
              {"dimensions", {{"x", 1}, {"y", 1}}},
              {"colourR", 0},
              {"colourG", 0},
              {"colourB", 0},
              {"colourA", 1},
              {"name", ""}}},
            {"mbClearBG", true}};
}

namespace
{
// The camera sits at the origin at 10, beyond the sprites' range of 0 to 1 and the emitter's 0.
json CameraObject(float viewW, float viewH)
{
    return SceneJson::Object(
        "cam", json::array({SceneJson::Transform(0, 0, 10, 1, 1), ClearingCamera(viewW, viewH)}));
}
} // namespace

json SpriteField(const SpriteFieldSpec& desc)
{
    std::mt19937 random(desc.seed);
    // The camera looks at the origin, so the range is centred on it: a 640 wide view gives x from
    // -320 to 320.
    std::uniform_real_distribution<float> x(-desc.viewW / 2.0f, desc.viewW / 2.0f);
    std::uniform_real_distribution<float> y(-desc.viewH / 2.0f, desc.viewH / 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    json objects = json::array();
    // Without pictures the count is 1, so the block arithmetic still holds and the sprites simply
    // get no filename.
    const std::size_t pictures = desc.pictures.empty() ? 1 : desc.pictures.size();
    for (int i = 0; i < desc.sprites; ++i)
    {
        // Multiplying before dividing spreads the remainder: 1000 sprites on 3 pictures give
        // blocks 0-333, 334-666 and 667-999. As i stays below the sprite count, the block stays
        // below the picture count.
        const std::size_t block =
            static_cast<std::size_t>(i) * pictures / static_cast<std::size_t>(desc.sprites);
        // Blue is fixed at 1, so no sprite is tinted black against the black background.
        json sprite = {
            {"__type", "Kiv::Sprite"},
            {"m_modul_col", {{"red", unit(random)}, {"green", unit(random)}, {"blue", 1.0}, {"alpha", 1.0}}}};
        if (!desc.pictures.empty()) sprite["filename"] = desc.pictures[block];
        json transform = SceneJson::Transform(x(random), y(random), unit(random), desc.size, desc.size);
        // Built by appending: g++ 12 misreports "literal" + std::string under -O2.
        std::string name = "s";
        name += std::to_string(i);
        objects.push_back(SceneJson::Object(name, json::array({transform, sprite})));
    }
    objects.push_back(CameraObject(desc.viewW, desc.viewH));
    return SceneJson::Scene("field", json::array({SceneJson::Space("Main", 0, objects)}));
}

json ParticleField(const ParticleFieldSpec& desc)
{
    Kiv::EmitterProperties settings;
    settings.MaxActiveCount = desc.particles;
    settings.LifeRangeStart = 1000.0f;
    settings.LifeRangeEnd = 2000.0f;
    settings.EmitShapeType = Kiv::kEmitRectangle;
    settings.ShapeSize = {desc.viewW, desc.viewH};
    // Minimum and maximum are equal, so the random ranges add no spread in size.
    settings.ScaleRangeStartMin = settings.ScaleRangeStartMax = {6.0f, 6.0f};
    settings.ScaleRangeEndMin = settings.ScaleRangeEndMax = {8.0f, 8.0f};
    settings.ColorRangeStartMin = Kiv::Color(0.2f, 0.2f, 1.0f, 1.0f);
    json emitter = {{"__type", "Kiv::ParticleEmitter"}, {"filename", desc.picture}};
    // Indexing creates the missing key and Write fills it; settings left alone above go out with
    // the engine's defaults.
    Kiv::JsonTraits<Kiv::EmitterProperties>::Write(emitter["mEmitProperties"], settings);
    json objects =
        json::array({SceneJson::Object("sparks", json::array({SceneJson::Transform(0, 0, 0, 1, 1), emitter})),
                     CameraObject(desc.viewW, desc.viewH)});
    return SceneJson::Scene("particles", json::array({SceneJson::Space("Main", 0, objects)}));
}

} // namespace KivTest
