// The text component in scenes: baking at initialise, the atlas texture it keeps fresh, its own
// mesh, the strings it shows, and (under a display) the pixels it draws. The game's own font file
// is copied into each working folder.
#include "engine/gfx/GfxScenes.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/gfx/resources/Font.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/resources/ResourceManager.hpp"

#include "support/DamagedFiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace Kiv;
using namespace GfxTest;
namespace fs = std::filesystem;

namespace
{
// The name spells out the settings in TextComp: size 16 gives s16 and a 256 by 256 bitmap gives
// b256x256. Change them together.
const std::string kAtlas = "Resources/Fonts/DejaVuSans_s16_b256x256.png";

// Builds a complete text component, so that a test names only the keys it wants different.
json TextComp(const std::string& text, json extra = json::object())
{
    json j{{"__type", "Kiv::Text"},    {"m_font_using", "DejaVuSans"}, {"m_font_size", 16.0},
           {"m_bitmap_width", 256},    {"m_bitmap_height", 256},       {"filename", kAtlas},
           {"m_text_to_display", text}};
    // Merging comes last and overwrites keys of the same name. Nested objects are replaced as a
    // whole, not merged member by member.
    j.update(extra);
    return j;
}

// The camera clears to opaque black, so in the drawing tests a lit pixel can only come from the
// label.
json TextScene(json comp, float x = 0.0f, float y = 0.0f, float w = 100.0f, float h = 50.0f)
{
    return Build::Scene(
        json::array({Build::Space("Main", 0,
                                  {Build::Object("label", x, y, 0, w, h, json::array({std::move(comp)})),
                                   Build::CameraObject("cam", {.clear = {0, 0, 0, 1}, .clearBG = true})})}));
}

KivTest::HarnessOptions Headless()
{
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources/Fonts", "Resources/Shaders", "Resources/Sprites",
                           "DefaultEngineResources.json"};
    return options;
}

// Gives null both for a path that is not registered and for a resource without data. The pointer
// is borrowed: fetch it again after a rebake instead of keeping it.
Texture* RegisteredAtlas(const std::string& path)
{
    auto texture = ResourceManager::Instance()->GetTexture(path);
    return texture ? texture->GetData() : nullptr;
}

// Adds up the hits over all layers, so a component listed twice in one layer or once in two layers
// both give 2.
std::size_t TimesRegistered(const Renderable* r)
{
    std::size_t count = 0;
    for (const auto& [layer, list] : Graphics::Instance()->Renderables().Lists())
        count += static_cast<std::size_t>(std::count(list.begin(), list.end(), r));
    return count;
}

// Holds one headless engine per test. Load may be called several times in a test; each call puts a
// new scene in place and points text at the new label's component.
class TextInScene : public ::testing::Test
{
protected:
    // The ASSERT macros need a function returning void, so the component is handed over through
    // the text member.
    void Load(json comp)
    {
        ASSERT_TRUE(engine.Started());
        ASSERT_TRUE(engine.LoadScene("text", TextScene(std::move(comp))));
        GameObject* label = engine.Find("label");
        ASSERT_TRUE(label);
        text = label->GetComponent<Text>();
        ASSERT_TRUE(text);
    }

    KivTest::EngineHarness engine{Headless()};
    Text* text = nullptr;
};
} // namespace

TEST(TextComponent, DefaultsAndTheSizedConstructorNameTheirAtlas)
{
    const KivTest::EngineHarness engine(Headless()); // the factory holds its creators once started
    // The component never joins an object, so the unique_ptr has to delete it.
    std::unique_ptr<IComp> made(Factory::Instance()->Create("Kiv::Text"));
    auto* text = dynamic_cast<Text*>(made.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->mFilename.value, "Resources/Fonts/MaidenOrange_s64_b2048x2048.png");
    EXPECT_EQ(text->m_font_using.value, "MaidenOrange");
    EXPECT_EQ(text->m_text_to_display.value, "Sample Text \n NewLineText");
    EXPECT_EQ(text->m_end_char.value, 197);

    // Without a path of its own the atlas is named from the settings: size 13 becomes s13, and the
    // bitmap sides of 256 appear in the name and in the fields.
    const Text sized(13.0f, "x", "ProggyClean", "");
    EXPECT_EQ(sized.mFilename.value, "Resources/Fonts/ProggyClean_s13_b256x256.png");
    EXPECT_EQ(sized.m_bitmap_width.value, 256);
    EXPECT_EQ(sized.m_bitmap_height.value, 256);
    EXPECT_FLOAT_EQ(sized.m_font_size.value, 13.0f);
    // A path that is passed in is kept as it stands, and no name is built from font and size.
    EXPECT_EQ(Text(13.0f, "x", "ProggyClean", "Resources/Fonts/own.png").mFilename.value,
              "Resources/Fonts/own.png");
}

TEST_F(TextInScene, InitialisingBakesTheAtlasRegistersItAndBuildsTheMesh)
{
    Load(TextComp("Hi"));
    // Baking leaves two results, the picture on disk and the registered texture, and either could
    // be missing without the other.
    EXPECT_TRUE(fs::exists(engine.WorkPath(kAtlas)));
    Texture* atlas = RegisteredAtlas(kAtlas);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width, 256);
    EXPECT_EQ(text->m_fontInfo.value.FontFileName, "Resources/Fonts/sources/DejaVuSans.ttf");
    EXPECT_EQ(text->m_fontInfo.value.CharacterCount, 165);
    EXPECT_EQ(text->mShaderName, Graphics::kTextShader);
    EXPECT_TRUE(text->m_atlas_rebaked);
    ASSERT_TRUE(text->GetMesh());
    EXPECT_EQ(text->mModel, text->GetMesh());
    // Each character is a quad of two triangles, so two characters give 2 x 6 = 12 vertices.
    EXPECT_EQ(text->GetMesh()->vertices.size(), 12u);
    EXPECT_GT(text->m_box_width, text->m_box_height);
    EXPECT_GT(text->m_box_height, 0.0f);

    // A single character is shown after a space; the saved text stays what it was.
    text->SetText("W");
    // Again 12 and not 6, because the added space gets a quad like the letter.
    EXPECT_EQ(text->GetMesh()->vertices.size(), 12u);
    EXPECT_EQ(text->m_text_to_display.value, "Hi");
    text->SetText("");
    EXPECT_TRUE(text->GetMesh()->vertices.empty());
    // The box follows the mesh: with no vertices left its width drops to 0 and does not keep the
    // value of the string before.
    EXPECT_EQ(text->m_box_width, 0.0f);

    // The saved form carries the record of the font as baked.
    const json saved = text->GetJson();
    EXPECT_EQ(saved["m_text_to_display"], "Hi");
    EXPECT_EQ(saved["m_fontInfo"]["FontBitmapFileName"], kAtlas);
    EXPECT_EQ(saved["m_fontInfo"]["LastCharacterCode"], 197);
}

TEST_F(TextInScene, InitialisingAgainRebakesIntoTheRegisteredPictureAndKeepsOneMesh)
{
    Load(TextComp("Hi"));
    ASSERT_EQ(RegisteredAtlas(kAtlas)->width, 256);
    // Same atlas name, other bitmap: the registered picture must become the new one, not stay
    // the one baked before.
    text->m_font_size.value = 8.0f;
    text->m_bitmap_width.value = 128;
    text->m_bitmap_height.value = 128;
    // A second run on a component that is already set up. It has to refresh the texture and the
    // mesh in place, without adding a second registration.
    text->Initialize();
    ASSERT_TRUE(RegisteredAtlas(kAtlas));
    EXPECT_EQ(RegisteredAtlas(kAtlas)->width, 128);
    EXPECT_EQ(text->mModel, text->GetMesh());
    EXPECT_EQ(text->GetMesh()->vertices.size(), 12u);
    // Two entries in the render lists would draw the string twice.
    EXPECT_EQ(TimesRegistered(text), 1u);
    // The quad model belongs to the graphics system and is not the text's own; letters written
    // into it would change whatever else draws with it.
    EXPECT_NE(text->mModel, Graphics::Instance()->GetQuadModel());

    // Reloading names the atlas after the new settings and registers it.
    text->ReloadFont(8.0f, "", 256, 128);
    const std::string reloaded = "Resources/Fonts/DejaVuSans_s8_b256x128.png";
    EXPECT_EQ(text->mFilename.value, reloaded);
    ASSERT_TRUE(RegisteredAtlas(reloaded));
    // Width and height differ in this call, so swapped arguments would show here.
    EXPECT_EQ(RegisteredAtlas(reloaded)->height, 128);
    EXPECT_TRUE(text->m_atlas_rebaked);
    EXPECT_EQ(text->GetMesh()->vertices.size(), 12u);
}

TEST_F(TextInScene, AFontThatCannotBeBakedIsReportedAndDrawsNothing)
{
    // One way to make baking fail: the keys that replace good ones, and a part of the message the
    // user must see.
    struct Case
    {
        json extra;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"m_font_using", "NoSuchFont"}}, "Font filename to use is wrong, provide right one"},
        {{{"filename", "../escape.png"}}, "is not a .png file under Resources/Fonts/"},
        {{{"m_end_char", 32}}, "holds no character"},
        {{{"m_bitmap_width", 0}}, "is not possible"},
        // A font the font library would follow out of its file.
        {{{"m_font_using", "Damaged"}}, "Font filename to use is wrong, provide right one"},
    };
    // The file has to exist under the name the last case uses, so that its contents are what
    // fails. The message is the same as for a font that is not there.
    KivTest::WriteFile(engine.WorkPath("Resources/Fonts/sources/Damaged.ttf"),
                       KivTest::DamagedFonts()[0].bytes);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra.dump());
        // Made before Load, since the messages come up while the scene loads, and made anew per
        // case, so that the first box belongs to this case.
        KivTest::BoxRecorder boxes;
        Load(TextComp("Hi", c.extra));
        ASSERT_GE(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.message), std::string::npos) << boxes.Boxes()[0].text;
        // A failed bake still leaves a mesh, only an empty one, so code that reads the mesh needs
        // no special case.
        ASSERT_TRUE(text->GetMesh());
        EXPECT_TRUE(text->GetMesh()->vertices.empty());
        EXPECT_EQ(text->m_box_width, 0.0f);
        engine.Step(); // the draw pass is skipped headless, the update pass is not
    }
    EXPECT_FALSE(fs::exists(fs::path(engine.WorkPath("")).parent_path() / "escape.png"));
}

// ---- drawing ----

namespace
{
// Draws text into a real frame and reads the pixels back. The fonts are copied in set-up because
// the component bakes its atlas as soon as the scene loads.
class TextDrawing : public GfxEngineTest
{
protected:
    void SetUp() override
    {
        GfxEngineTest::SetUp();
        // A skip raised in the base set-up returns only from that function. Without this check the
        // copy below would still run and use the engine.
        if (IsSkipped()) return;
        fs::copy(fs::path(KIV_GAME_DIR) / "Resources/Fonts", engine->Path("Resources/Fonts"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The bounding box and number of lit pixels, gathered in one pass over the frame.
    struct Lit
    {
        // The bounds start inside out, so the first lit pixel sets all four. On a blank frame they
        // stay at 1048576 and -1, and the position checks fail.
        int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        bool onlyRed = true;
    };
    Lit LitPixels() const
    {
        Lit lit;
        for (int y = 0; y < GfxEngine::kHeight; ++y)
            for (int x = 0; x < GfxEngine::kWidth; ++x)
            {
                const Rgba p = engine->Pixel(x, y);
                // A pixel counts as lit once one channel reaches 96, which leaves out the faint
                // edges of smoothed letters.
                if (p.r < 96 && p.g < 96 && p.b < 96) continue;
                ++lit.count;
                // One pixel of another colour turns this false for good. A blank frame leaves it
                // true, so it says something only together with the pixel count.
                lit.onlyRed = lit.onlyRed && p.g < 32 && p.b < 32;
                lit.minX = std::min(lit.minX, x);
                lit.maxX = std::max(lit.maxX, x);
                lit.minY = std::min(lit.minY, y);
                lit.maxY = std::max(lit.maxY, y);
            }
        return lit;
    }
};
} // namespace

TEST_F(TextDrawing, TheStringCoversItsObjectsRectangleInTheModulationColour)
{
    // A world unit is a pixel and the origin lies between pixels 79 and 80, 59 and 60: the object
    // at (-30, 10) sized 60 x 20 covers columns 20 to 79 and rows 60 to 79.
    json comp =
        TextComp("HH", {{"m_modul_col", {{"red", 1.0}, {"green", 0.0}, {"blue", 0.0}, {"alpha", 1.0}}}});
    ASSERT_TRUE(engine->Load(TextScene(comp, -30.0f, 10.0f, 60.0f, 20.0f)));
    engine->RenderCleanly();
    const Lit lit = LitPixels();
    EXPECT_TRUE(lit.onlyRed);
    EXPECT_NEAR(lit.minX, 20, 2);
    EXPECT_NEAR(lit.maxX, 79, 2);
    EXPECT_NEAR(lit.minY, 60, 2);
    EXPECT_NEAR(lit.maxY, 79, 2);
    // Two letters with a gap between them, not a filled block.
    EXPECT_GT(lit.count, 200);
    // The rectangle holds 60 x 20 = 1200 pixels, so the limit is 900; a solid block would exceed
    // it.
    EXPECT_LT(lit.count, 60 * 20 * 3 / 4);
    // Columns 20 to 79 have their middle at 49.5, so this pixel lies in the gap between the two
    // letters, at half height.
    EXPECT_EQ(engine->Pixel(50, 70), kBlack);
}
