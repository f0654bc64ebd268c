// Drawing many quads under Xvfb (Mesa's llvmpipe): N sprites on four pictures, and one emitter of
// 5000 live particles, drawn per renderable (every quad its own draw with its uniforms and two
// buffer uploads) and batched (one draw per run of shared state). The time is the CPU
// side of one render pass up to glFinish; "draws" counts the draw calls of the pass.
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/manager/GameObject.hpp"
#include "support/EngineHarness.hpp"
#include "support/SpriteScenes.hpp"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Kiv;
using namespace KivTest;

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// One engine with a window for every benchmark of this file; null without a display.
EngineHarness* Engine()
{
    static std::unique_ptr<EngineHarness> engine;
    static bool tried = false;
    if (tried) return engine.get();
    tried = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    engine = std::make_unique<EngineHarness>(HarnessOptions{
        .window = true,
        .gameContent = {"Resources/Shaders", "Resources/Sprites", "DefaultEngineResources.json"}});
    if (!engine->Started() || !Graphics::Instance()->HasContext())
    {
        engine.reset();
        return nullptr;
    }
    Graphics::Instance()->SetVerticalSync(false);
    Graphics::Instance()->SetWindowSize(kWidth, kHeight);
    for (int i = 0; i < 200 && Graphics::Instance()->GetDrawableSize() != glm::ivec2(kWidth, kHeight); ++i)
    {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    return engine.get();
}

void MeasureFrames(benchmark::State& state, bool batched)
{
    Graphics* graphics = Graphics::Instance();
    graphics->SetBatching(batched);
    // Warm-up: pictures resolved, buffers grown.
    for (int i = 0; i < 3; ++i)
        graphics->Render(true);
    glFinish();
    for (auto _ : state)
    {
        graphics->Render(true);
        glFinish();
    }
    state.counters["draws"] = graphics->GetDrawCalls();
    graphics->SetBatching(true);
}

void DrawSprites(benchmark::State& state, bool batched)
{
    EngineHarness* engine = Engine();
    if (!engine) return state.SkipWithError("no display or no OpenGL context (run under Xvfb)");
    SpriteFieldSpec desc;
    desc.sprites = static_cast<int>(state.range(0));
    desc.pictures = {"Resources/Sprites/Demo/crate.png", "Resources/Sprites/Demo/gem.png",
                     "Resources/Sprites/Demo/stone.png", "Resources/Sprites/Demo/moon.png"};
    if (!engine->LoadScene("bench_sprites", SpriteField(desc)))
        return state.SkipWithError("scene did not load");
    state.counters["runs"] = static_cast<double>(desc.pictures.size());
    MeasureFrames(state, batched);
}

void DrawParticles(benchmark::State& state, bool batched)
{
    EngineHarness* engine = Engine();
    if (!engine) return state.SkipWithError("no display or no OpenGL context (run under Xvfb)");
    ParticleFieldSpec desc;
    desc.particles = static_cast<int>(state.range(0));
    desc.picture = "Resources/Sprites/Demo/gem.png";
    if (!engine->LoadScene("bench_particles", ParticleField(desc)))
        return state.SkipWithError("scene did not load");
    Graphics::Instance()->UpdateRenderables(); // one update fills the emitter
    auto* emitter = engine->Find("sparks")->GetComponent<ParticleEmitter>();
    state.counters["live"] = emitter->LiveCount();
    MeasureFrames(state, batched);
}

void BM_DrawSprites(benchmark::State& state)
{
    DrawSprites(state, false);
}
void BM_DrawSpritesBatched(benchmark::State& state)
{
    DrawSprites(state, true);
}
void BM_DrawParticles(benchmark::State& state)
{
    DrawParticles(state, false);
}
void BM_DrawParticlesBatched(benchmark::State& state)
{
    DrawParticles(state, true);
}
} // namespace

BENCHMARK(BM_DrawSprites)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpritesBatched)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawParticles)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawParticlesBatched)->Arg(5000)->Unit(benchmark::kMillisecond);
