/*
 * Turns plain specs into the scene JSON the engine loads, writes test pictures, and runs one
 * shared engine with a real window. A drawing test goes from a Build scene through GfxEngine::Load
 * and Render to Pixel, which reads the frame back from the back buffer. The engine sits in a
 * static pointer that Start fills and Stop clears; the fixture fetches it in SetUp and skips when
 * it is null. The rasteriser setting has to be in the environment before the window exists, so the
 * constructor makes it ahead of the harness.
 */
#include "GfxScenes.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/resources/GlCheck.hpp"

#include <GL/glew.h>
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stb/stb_image_write.h>
#include <stdexcept>
#include <thread>

namespace GfxTest
{

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Alpha is left out of the comparison. The channels promote to int before the subtraction, so 0
// against 255 gives 255 and does not wrap.
bool Near(const Rgba& a, const Rgba& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

namespace Build
{
namespace
{
// at() throws on a list of fewer than four floats, so a short colour fails while the scene is
// being built.
json Color(const std::vector<float>& c)
{
    return {{"red", c.at(0)}, {"green", c.at(1)}, {"blue", c.at(2)}, {"alpha", c.at(3)}};
}
} // namespace

json Sprite(const SpriteSpec& desc)
{
    json j{{"__type", desc.type}};
    if (desc.file) j["filename"] = *desc.file;
    if (!desc.color.empty()) j["m_modul_col"] = Color(desc.color);
    if (desc.blend) j["m_my_blending"] = *desc.blend;
    if (desc.flipX) j["mbSpriteFlipX"] = *desc.flipX;
    if (desc.flipY) j["mbSpriteFlipY"] = *desc.flipY;
    if (desc.visible) j["mbIsVisible"] = *desc.visible;
    if (desc.enabled) j["mbIsEnabled"] = *desc.enabled;
    // Both counts share one key, so setting either writes both: rows = 4 alone gives x 4 and y 1.
    if (desc.rows || desc.cols)
        j["mRowsCols"] = {{"x", desc.rows.value_or(1.0f)}, {"y", desc.cols.value_or(1.0f)}};
    if (desc.border) j["mBorderMode"] = *desc.border;
    return j;
}

// Unlike Sprite, this writes every field of the spec, so the spec's own defaults, such as the 160
// x 120 view that matches the test window, take the place of the component's.
json Camera(const CameraSpec& desc)
{
    return {{"__type", "Kiv::Camera"},
            {"mViewRect", {{"x", desc.viewW}, {"y", desc.viewH}}},
            {"mViewport",
             {{"position", {{"x", desc.x}, {"y", desc.y}}},
              {"dimensions", {{"x", desc.w}, {"y", desc.h}}},
              {"colourR", desc.clear.at(0)},
              {"colourG", desc.clear.at(1)},
              {"colourB", desc.clear.at(2)},
              {"colourA", desc.clear.at(3)},
              {"name", ""}}},
            {"mbClearBG", desc.clearBG},
            {"mbUseFrameBuff", desc.lighting}};
}

json Object(const std::string& name, float x, float y, float z, float w, float h, json comps, float rotation)
{
    json transform = KivTest::SceneJson::Transform(x, y, z, w, h);
    transform["mLocal"]["rot"] = rotation;
    json all = json::array({transform});
    for (json& comp : comps)
        all.push_back(std::move(comp));
    return KivTest::SceneJson::Object(name, std::move(all));
}

json CameraObject(const std::string& name, const CameraSpec& desc, float x, float y, float rotation)
{
    return Object(name, x, y, 1.0f, 1.0f, 1.0f, json::array({Camera(desc)}), rotation);
}

json Space(const std::string& name, int layer, json children, bool visible)
{
    json space = KivTest::SceneJson::Space(name, layer, std::move(children));
    // Relies on SceneJson::Space putting the component that owns this flag at index 0; operator[]
    // would add the key to a different component without any error.
    space["comps"][0]["mbDefaultRenderState"] = visible;
    return space;
}

json Scene(json spaces)
{
    return KivTest::SceneJson::Scene("gfx", std::move(spaces));
}
} // namespace Build

void WritePicture(const std::string& path, int w, int h, const std::vector<Rgba>& pixels, int channels)
{
    std::vector<std::uint8_t> bytes;
    for (const Rgba& p : pixels)
    {
        const std::uint8_t all[4] = {p.r, p.g, p.b, p.a};
        // Copies the first bytes of r, g, b, a: 3 channels drop alpha, and 1 keeps red alone as
        // the grey value.
        bytes.insert(bytes.end(), all, all + channels);
    }
    // stb opens the file but makes no folders, so they have to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!stbi_write_png(path.c_str(), w, h, channels, bytes.data(), w * channels))
        throw std::runtime_error("could not write " + path);
}

void UseSingleThreadedRasteriser()
{
    ::setenv("LP_NUM_THREADS", "0", 0);
}

GfxEngine::GfxEngine()
{
    UseSingleThreadedRasteriser();
    KivTest::HarnessOptions options;
    options.window = true;
    options.gameContent = {"Resources/Shaders", "Resources/Sprites", "DefaultEngineResources.json"};
    mHarness = std::make_unique<KivTest::EngineHarness>(options);
}

GfxEngine* GfxEngine::Start()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    if (!sInstance)
    {
        // The constructor is private, which puts it out of reach of make_unique.
        sInstance.reset(new GfxEngine());
        // A harness that came up without a context is dropped again, so Get returns null and a
        // later Start tries anew.
        if (!sInstance->mHarness->Started() || !Kiv::Graphics::Instance()->HasContext())
        {
            sInstance.reset();
            return nullptr;
        }
        sInstance->ResetWindow();
    }
    return sInstance.get();
}

void GfxEngine::Stop()
{
    sInstance.reset();
}

bool GfxEngine::Load(const json& scene)
{
    // A new name each time, so no test reads another's file.
    return mHarness->LoadScene("gfx" + std::to_string(++mScenes), scene);
}

void GfxEngine::ResetWindow()
{
    Kiv::Graphics* graphics = Kiv::Graphics::Instance();
    graphics->SetFullscreen(false);
    graphics->SetWindowSize(kWidth, kHeight);
    // The X server answers size changes when it gets to them (leaving fullscreen among them): wait
    // until the window has kept the size for a few rounds of events.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Three matching sizes in a row end the wait; any other size sets the count back to 0 and asks
    // for the size again. With no mismatch the sleeps add up to 1 + 10 + 10 ms.
    for (int stable = 0; stable < 3 && std::chrono::steady_clock::now() < deadline;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(stable == 0 ? 1 : 10));
        SDL_PumpEvents();
        if (graphics->GetDrawableSize() == glm::ivec2(kWidth, kHeight))
            ++stable;
        else
        {
            stable = 0;
            graphics->SetWindowSize(kWidth, kHeight);
        }
    }
}

void GfxEngine::Render()
{
    Kiv::Graphics::Instance()->Update();
    glFinish();
}

void GfxEngine::RenderCleanly()
{
    std::ostringstream uniforms;
    // The log now points at a local stream, so the previous one has to be put back before this
    // method returns.
    std::ostream& previous = Kiv::SetGraphicsLog(uniforms);
    ::testing::internal::CaptureStderr();
    Render();
    const std::string debugger = ::testing::internal::GetCapturedStderr();
    Kiv::SetGraphicsLog(previous);
    EXPECT_EQ(debugger.find("GL_"), std::string::npos) << debugger;
    EXPECT_EQ(uniforms.str(), "");
}

void GfxEngineTest::SetUp()
{
    engine = GfxEngine::Get();
    if (!engine) GTEST_SKIP() << "skipped: no display or no OpenGL 4.2 context (run under Xvfb)";
    engine->ResetWindow();
    Kiv::Graphics::Instance()->SetDebugDraw(false);
}

void GfxEngineTest::TearDown()
{
    // GoogleTest calls TearDown after a skipped SetUp too, when engine is still null.
    if (engine) engine->ResetWindow();
}

Rgba GfxEngine::Pixel(int x, int y) const
{
    Rgba pixel;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rgba is four bytes in r, g, b, a order, so GL can write the pixel straight into it.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    pixel.a = 255; // the window has no alpha to speak of
    return pixel;
}

} // namespace GfxTest
