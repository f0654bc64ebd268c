#pragma once
// Scene builders and pixel helpers of the graphics tests: components in their scene-file form, the
// engine started with a small real window (a world unit is a pixel), pictures written for the
// renderables, and pixels read back from the frame before it is shown.
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace GfxTest
{

using nlohmann::json;

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Every field a test may set; the rest keep the component's defaults.
struct SpriteSpec
{
    std::string type = "Kiv::Renderable";
    std::optional<std::string> file = std::nullopt;
    std::vector<float> color = {}; // r, g, b, a; empty keeps the default
    std::optional<unsigned> blend = std::nullopt;
    std::optional<bool> flipX = std::nullopt;
    std::optional<bool> flipY = std::nullopt;
    std::optional<bool> visible = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
    std::optional<float> rows = std::nullopt;
    std::optional<float> cols = std::nullopt;
    std::optional<unsigned> border = std::nullopt;
};

struct CameraSpec
{
    float viewW = 160.0f, viewH = 120.0f;
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;     // viewport
    std::vector<float> clear{0.0f, 0.0f, 0.0f, 1.0f}; // viewport colour
    bool clearBG = false;
    bool lighting = false;
};

namespace Build
{
json Sprite(const SpriteSpec& desc);
json Camera(const CameraSpec& desc);
// An object with a transform at (x, y, z) of size (w, h) and the given components.
json Object(const std::string& name, float x, float y, float z, float w, float h, json comps = json::array(),
            float rotation = 0.0f);
json CameraObject(const std::string& name, const CameraSpec& desc, float x = 0.0f, float y = 0.0f,
                  float rotation = 0.0f);
json Space(const std::string& name, int layer, json children, bool visible = true);
json Scene(json spaces);
} // namespace Build

// Writes a PNG of w x h pixels given row by row from the top, with 1, 3 or 4 channels kept.
void WritePicture(const std::string& path, int w, int h, const std::vector<Rgba>& pixels, int channels = 4);

// The engine with a window of kWidth x kHeight and the game's shaders, pictures and default
// resource list; one per test suite (starting the window is slow). Tests skip when it is missing.
class GfxEngine
{
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    static GfxEngine* Start();
    static void Stop();
    static GfxEngine* Get() { return sInstance.get(); }

    KivTest::EngineHarness& Harness() { return *mHarness; }
    bool Load(const json& scene);
    // Sets the window back to kWidth x kHeight, windowed.
    void ResetWindow();
    // One graphics update (renderable updates and the render pass); the frame stays in the back
    // buffer for reading.
    void Render();
    // Render, expecting no GL error on the debugger output and no missing uniform in the log.
    void RenderCleanly();
    // The pixel at (x, y) counted from the bottom-left corner, read from the back buffer.
    Rgba Pixel(int x, int y) const;
    std::string Path(const std::string& relative) const { return mHarness->WorkPath(relative); }

private:
    GfxEngine();
    static inline std::unique_ptr<GfxEngine> sInstance;
    std::unique_ptr<KivTest::EngineHarness> mHarness;
    int mScenes = 0;
};

// Asks Mesa's software rasteriser for no threads of its own (unless the caller chose a number):
// they start and stop with every context and now and then race the leak checker's stop of the
// world at exit. The pictures are the same. Call before the window is made.
void UseSingleThreadedRasteriser();

// Base of the suites that draw: one engine with its window per suite, every test skipped when
// there is none, the window back at its small size before and after each test.
class GfxEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GfxEngine::Start(); }
    static void TearDownTestSuite() { GfxEngine::Stop(); }
    void SetUp() override;
    void TearDown() override;

    GfxEngine* engine = nullptr;
};

// Colour channels compare within a small tolerance (blending rounds).
bool Near(const Rgba& a, const Rgba& b, int tolerance = 3);

} // namespace GfxTest
