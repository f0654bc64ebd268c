// Baking fonts and laying text out: the game's own TrueType file baked into atlases in a temporary
// working folder and compared with what the font library itself reports, and a small hand-made
// font record whose numbers make every step of the layout visible. No GL context is needed.
#include "engine/gfx/resources/Font.hpp"
#include "engine/gfx/resources/FontLibrary.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "support/DamagedFiles.hpp"
#include "support/LargestAllocation.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv;
namespace fs = std::filesystem;

namespace
{
const std::string kFontFile = std::string(KIV_GAME_DIR) + "/Resources/Fonts/sources/DejaVuSans.ttf";

std::string BoxTexts(const KivTest::BoxRecorder& boxes)
{
    std::string all;
    for (const auto& box : boxes.Boxes())
        all += box.text + "\n";
    return all;
}

// A temporary working folder with an empty "Resources/Fonts/".
class FontFolder : public ::testing::Test
{
protected:
    FontFolder() : mCwd(mFolder.Path()) { fs::create_directories(mFolder.Path() / "Resources/Fonts"); }

    bool Exists(const std::string& relative) const { return fs::exists(mFolder.Path() / relative); }
    std::size_t FilesUnder(const std::string& relative) const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder.Path() / relative))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    KivTest::TempFolder mFolder{"kiv-fonts"};
    KivTest::ScopedWorkingFolder mCwd;
};

// The font library opened on the same file, to compare with.
class ReferenceFont
{
public:
    ReferenceFont()
    {
        std::ifstream in(kFontFile, std::ios::binary);
        mBytes.assign(std::istreambuf_iterator<char>(in), {});
        mOpened = !mBytes.empty() && stbtt_InitFont(&font, mBytes.data(), 0) != 0;
    }
    bool Opened() const { return mOpened; }
    stbtt_fontinfo font{};

private:
    std::vector<unsigned char> mBytes;
    bool mOpened = false;
};

// A single-channel picture read back.
struct Picture
{
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
};
Picture ReadPicture(const std::string& path)
{
    Picture picture;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &picture.channels, 1);
    if (data) picture.pixels.assign(data, data + picture.width * picture.height);
    stbi_image_free(data);
    return picture;
}

bool CellIsEmpty(const GlyphInfo& g)
{
    return g.U0 == g.U1 && g.V0 == g.V1;
}
} // namespace

TEST(FontFiles, NamesFollowTheFontSizeAndBitmap)
{
    EXPECT_EQ(FontAtlasName("MaidenOrange", 64.0f, 2048, 2048),
              "Resources/Fonts/MaidenOrange_s64_b2048x2048.png");
    // The size is written as an integer.
    EXPECT_EQ(FontAtlasName("ProggyClean", 13.9f, 256, 128), "Resources/Fonts/ProggyClean_s13_b256x128.png");
    EXPECT_EQ(FontSourcePath("DejaVuSans"), "Resources/Fonts/sources/DejaVuSans.ttf");
}

TEST_F(FontFolder, ARangeBakesOneGlyphPerCodeIntoASingleChannelPicture)
{
    FontInfo info;
    const FontLoadResult result =
        LoadFont(kFontFile, 32, 197, 512, 512, 24.0f, &info, "Resources/Fonts/DejaVuSans_s24_b512x512.png");
    ASSERT_TRUE(result.fontRead);
    EXPECT_TRUE(result.atlasWritten);
    EXPECT_EQ(info.CharacterCount, 165);
    ASSERT_EQ(info.Glyphs.size(), 165u);
    EXPECT_EQ(info.Kerning.size(), 165u * 165u);
    EXPECT_EQ(info.Glyphs.back().Code, 196);
    EXPECT_EQ(info.FindGlyph(197), nullptr);
    EXPECT_EQ(info.FindGlyph(31), nullptr);
    EXPECT_EQ(info.FontFileName, kFontFile);
    EXPECT_EQ(info.FontBitmapFileName, "Resources/Fonts/DejaVuSans_s24_b512x512.png");

    const Picture atlas = ReadPicture("Resources/Fonts/DejaVuSans_s24_b512x512.png");
    EXPECT_EQ(atlas.width, 512);
    EXPECT_EQ(atlas.height, 512);
    EXPECT_EQ(atlas.channels, 1);
}

TEST_F(FontFolder, AnAtlasTooSmallIsReportedAndStillWritten)
{
    KivTest::BoxRecorder boxes;
    FontInfo info;
    const FontLoadResult result =
        LoadFont(kFontFile, 32, 197, 256, 256, 64.0f, &info, "Resources/Fonts/small.png");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("\"problem when packing font\""), std::string::npos);
    EXPECT_TRUE(result.atlasWritten);
    EXPECT_TRUE(Exists("Resources/Fonts/small.png"));
    // The cells are packed in code order: the first glyphs found room, the last ones did not.
    ASSERT_EQ(info.Glyphs.size(), 165u);
    EXPECT_FALSE(CellIsEmpty(*info.FindGlyph('A')));
    EXPECT_TRUE(CellIsEmpty(info.Glyphs.back()));
}

TEST_F(FontFolder, GlyphMetricsAndKerningAreTheFontLibrarysScaledToThePixelHeight)
{
    ReferenceFont reference;
    ASSERT_TRUE(reference.Opened());
    FontInfo info;
    ASSERT_TRUE(LoadFont(kFontFile, 32, 128, 256, 256, 32.0f, &info, "Resources/Fonts/metrics.png").fontRead);

    const stbtt_fontinfo& f = reference.font;
    const float scale = stbtt_ScaleForPixelHeight(&f, 32.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f, &ascent, &descent, &gap);
    EXPECT_FLOAT_EQ(info.LineGap, (ascent - descent + gap) * scale);

    const int a = stbtt_FindGlyphIndex(&f, 'A');
    const GlyphInfo& glyph = *info.FindGlyph('A');
    int x0, y0, x1, y1, advance, bearing;
    stbtt_GetGlyphBox(&f, a, &x0, &y0, &x1, &y1);
    stbtt_GetGlyphHMetrics(&f, a, &advance, &bearing);
    EXPECT_EQ(glyph.Code, 'A');
    EXPECT_FLOAT_EQ(glyph.X0, x0 * scale);
    EXPECT_FLOAT_EQ(glyph.Y0, y0 * scale);
    EXPECT_FLOAT_EQ(glyph.X1, x1 * scale);
    EXPECT_FLOAT_EQ(glyph.Y1, y1 * scale);
    EXPECT_FLOAT_EQ(glyph.Advance, advance * scale);

    // The atlas cell is the size of the glyph's bitmap and holds its coverage.
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBox(&f, a, scale, scale, &bx0, &by0, &bx1, &by1);
    const int left = static_cast<int>(std::lround(glyph.U0 * 256)),
              right = static_cast<int>(std::lround(glyph.U1 * 256));
    const int top = static_cast<int>(std::lround((1.0f - glyph.V1) * 256));
    const int bottom = static_cast<int>(std::lround((1.0f - glyph.V0) * 256));
    EXPECT_EQ(right - left, bx1 - bx0);
    EXPECT_EQ(bottom - top, by1 - by0);
    const Picture atlas = ReadPicture("Resources/Fonts/metrics.png");
    ASSERT_EQ(atlas.width, 256);
    int covered = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            covered += atlas.pixels[static_cast<std::size_t>(y * 256 + x)] > 128 ? 1 : 0;
    EXPECT_GT(covered, (right - left) * (bottom - top) / 8);

    // Kerning from the 'kern' table (the library would prefer the GPOS table this font also has).
    stbtt_fontinfo kernOnly = f;
    kernOnly.gpos = 0;
    const int v = stbtt_FindGlyphIndex(&f, 'V');
    const float av = stbtt_GetGlyphKernAdvance(&kernOnly, a, v) * scale;
    EXPECT_LT(av, 0.0f);
    EXPECT_FLOAT_EQ(info.KerningBetween(glyph, *info.FindGlyph('V')), av);
    // A space has no outline.
    EXPECT_FALSE(info.FindGlyph(' ')->HasOutline());
}

TEST_F(FontFolder, RequestsThatCannotBeBakedAreRefusedBeforeAnythingIsMadeOrWritten)
{
    struct Case
    {
        int first, end, width, height;
        std::string atlas;
        std::string message;
    };
    const std::string ok = "Resources/Fonts/ok.png";
    const std::vector<Case> cases = {
        {65, 65, 64, 64, ok, "holds no character"},
        {90, 65, 64, 64, ok, "holds no character"},
        {32, 127, 0, 64, ok, "is not possible"},
        {32, 127, 64, -4, ok, "is not possible"},
        {32, 127, 64, 64, "../escape.png", "is not a .png file under Resources/Fonts/"},
        {32, 127, 64, 64, "Resources/Fonts/../../escape.png", "is not a .png file under Resources/Fonts/"},
        {32, 127, 64, 64, "Resources\\Fonts\\..\\..\\escape.png",
         "is not a .png file under Resources/Fonts/"},
        {32, 127, 64, 64, (fs::temp_directory_path() / "kiv-abs.png").string(), "is not a .png file under"},
        {32, 127, 64, 64, "Resources/Sprites/font.png", "is not a .png file under Resources/Fonts/"},
        {32, 127, 64, 64, "Resources/Fonts/atlas.txt", "is not a .png file under Resources/Fonts/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.atlas + " " + std::to_string(c.first) + ".." + std::to_string(c.end) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        KivTest::BoxRecorder boxes;
        FontInfo info;
        const FontLoadResult result =
            LoadFont(kFontFile, c.first, c.end, c.width, c.height, 16.0f, &info, c.atlas);
        EXPECT_FALSE(result.fontRead);
        EXPECT_FALSE(info.HasTables());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.message), std::string::npos) << BoxTexts(boxes);
    }
    EXPECT_EQ(FilesUnder("."), 0u);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "kiv-abs.png"));
}

TEST_F(FontFolder, UnreadableFontsAndUnwritableAtlasesAreReported)
{
    {
        KivTest::BoxRecorder boxes;
        FontInfo info;
        EXPECT_FALSE(LoadFont("Resources/Fonts/sources/Missing.ttf", 32, 127, 64, 64, 16.0f, &info).fontRead);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find("\"Font filename to use is wrong, provide right one\""),
                  std::string::npos);
        // The record keeps the names it was given, the default atlas among them, and no tables.
        EXPECT_EQ(info.FontFileName, "Resources/Fonts/sources/Missing.ttf");
        EXPECT_EQ(info.FontBitmapFileName, FontInfo::kDefaultAtlas);
        EXPECT_FALSE(info.HasTables());
    }
    {
        // A file cut off inside its table directory must not be read past its end.
        std::ifstream in(kFontFile, std::ios::binary);
        std::string head(200, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        KivTest::WriteFile("cut.ttf", head);
        KivTest::BoxRecorder boxes;
        FontInfo info;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadFont("cut.ttf", 32, 127, 64, 64, 16.0f, &info, "Resources/Fonts/cut.png").fontRead);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(BoxTexts(boxes).find("Font filename to use is wrong, provide right one"), std::string::npos)
            << BoxTexts(boxes);
        EXPECT_NE(printed.find("The font \"cut.ttf\" is not read: its table directory is cut off"),
                  std::string::npos)
            << printed;
        EXPECT_FALSE(Exists("Resources/Fonts/cut.png"));
    }
    {
        KivTest::BoxRecorder boxes;
        FontInfo info;
        const FontLoadResult result =
            LoadFont(kFontFile, 32, 127, 256, 256, 16.0f, &info, "Resources/Fonts/NoSuchFolder/a.png");
        EXPECT_TRUE(result.fontRead);
        EXPECT_FALSE(result.atlasWritten);
        EXPECT_NE(BoxTexts(boxes).find("Could not write the font atlas"), std::string::npos)
            << BoxTexts(boxes);
    }
}

// ---- damaged and unusual fonts ----

TEST_F(FontFolder, SmallTrueTypeAndCffFontsBakeTheirOutlinesAndKerning)
{
    const std::pair<const char*, std::string> fonts[] = {{"small.ttf", KivTest::TestTrueTypeFont()},
                                                         {"small-cff.ttf", KivTest::TestCffFont()}};
    for (const auto& [name, bytes] : fonts)
    {
        SCOPED_TRACE(name);
        KivTest::WriteFile(name, bytes);
        FontInfo info;
        ASSERT_TRUE(LoadFont(name, 32, 128, 128, 128, 20.0f, &info, "Resources/Fonts/small.png").fontRead);
        const GlyphInfo& a = *info.FindGlyph('A');
        const GlyphInfo& b = *info.FindGlyph('B');
        // An em of 1000 units, ascent 800 and descent -200: 20 pixels are 1000 units.
        EXPECT_FLOAT_EQ(a.X1, 500 * 0.02f);
        EXPECT_FLOAT_EQ(a.Y1, 700 * 0.02f);
        EXPECT_FLOAT_EQ(b.X0, 100 * 0.02f); // the component placed 100 units to the right
        EXPECT_FLOAT_EQ(a.Advance, 550 * 0.02f);
        EXPECT_FALSE(CellIsEmpty(b));
        const Picture atlas = ReadPicture("Resources/Fonts/small.png");
        EXPECT_GT(
            std::count_if(atlas.pixels.begin(), atlas.pixels.end(), [](unsigned char p) { return p > 128; }),
            100);
    }
    FontInfo info;
    ASSERT_TRUE(LoadFont("small.ttf", 32, 128, 128, 128, 20.0f, &info, "Resources/Fonts/small.png").fontRead);
    EXPECT_FLOAT_EQ(info.KerningBetween(*info.FindGlyph('A'), *info.FindGlyph('B')), -100 * 0.02f);
}

// Each damage is one the font library would follow out of the file, trip an assertion over or
// recurse on without end: the font is refused as a missing one is, with the reason printed.
TEST_F(FontFolder, DamagedFontsAreRefusedLikeAMissingFontWithTheirReason)
{
    for (const KivTest::DamagedFile& file : KivTest::DamagedFonts())
    {
        SCOPED_TRACE(file.name);
        KivTest::WriteFile(file.name, file.bytes);
        KivTest::BoxRecorder boxes;
        FontInfo info;
        testing::internal::CaptureStdout();
        FontLoadResult result;
        const long long largest = KivTest::LargestAllocationDuring(
            [&] { result = LoadFont(file.name, 32, 128, 128, 128, 20.0f, &info, "Resources/Fonts/d.png"); });
        const std::string printed = testing::internal::GetCapturedStdout();
        if (largest >= 0) EXPECT_LT(largest, 1 << 20);
        EXPECT_FALSE(result.fontRead);
        EXPECT_FALSE(info.HasTables());
        EXPECT_EQ(info.FontFileName, file.name);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << BoxTexts(boxes);
        EXPECT_NE(boxes.Boxes()[0].text.find("\"Font filename to use is wrong, provide right one\""),
                  std::string::npos);
        EXPECT_NE(printed.find("The font \"" + file.name + "\" is not read: "), std::string::npos) << printed;
        EXPECT_NE(printed.find(file.problem), std::string::npos) << printed;
        EXPECT_FALSE(Exists("Resources/Fonts/d.png"));
        // The record still lays text out: nothing.
        EXPECT_TRUE(CreateTextMesh(&info, "AB").model->vertices.empty());
    }
}

TEST(FontLibrary, AFailedAssertionOfTheLibraryIsReportedAndWhatItAllocatedIsFreed)
{
    // The library opens a character map of format 2 and asserts only when a code is looked up.
    KivTest::FontTables tables = KivTest::TestTrueTypeTables();
    KivTest::Put16(tables["cmap"], 12, 2);
    const std::string bytes = KivTest::AssembleFont(tables);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo font{};
    ASSERT_EQ(stbtt_InitFont(&font, data, 0), 1);

    std::string fault;
    stbtt_vertex* kept = nullptr;
    const bool ran = RunFontLibrary(
        [&]
        {
            // Memory the library hands out before the failing call is freed with the rest.
            EXPECT_GT(stbtt_GetGlyphShape(&font, 1, &kept), 0);
            stbtt_FindGlyphIndex(&font, 'A');
            ADD_FAILURE() << "the library went on past its failed check";
        },
        fault);
    EXPECT_FALSE(ran);
    EXPECT_NE(fault.find("the font library's check \"0\""), std::string::npos) << fault;

    // Work that passes its checks runs to its end and keeps what it made.
    stbtt_vertex* shape = nullptr;
    int vertices = 0;
    EXPECT_TRUE(RunFontLibrary([&] { vertices = stbtt_GetGlyphShape(&font, 1, &shape); }, fault));
    EXPECT_EQ(vertices, 4);
    stbtt_FreeShape(&font, shape);
}

// ---- layout, with a record made by hand ----

namespace
{
// Codes 32 to 66: a space (advance 5), A and B with simple boxes, nothing else. A before B kerns
// by -2, B before B by +1; the baselines are 30 apart.
FontInfo HandMadeFont()
{
    FontInfo font;
    font.FontFileName = "hand.ttf";
    font.FontSize = 20.0f;
    font.LineGap = 30.0f;
    font.FirstCharacterCode = 32;
    font.LastCharacterCode = 67;
    font.CharacterCount = 35;
    font.AllocateTables();
    for (int i = 0; i < font.CharacterCount; ++i)
        font.Glyphs[static_cast<std::size_t>(i)].Code = 32 + i;
    GlyphInfo& space = font.Glyphs[0];
    space.Advance = 5.0f;
    GlyphInfo& a = font.Glyphs['A' - 32];
    a = {'A', 0.0f, 0.0f, 10.0f, 20.0f, 0.1f, 0.2f, 0.3f, 0.4f, 12.0f};
    GlyphInfo& b = font.Glyphs['B' - 32];
    b = {'B', 1.0f, -5.0f, 9.0f, 15.0f, 0.5f, 0.6f, 0.7f, 0.8f, 10.0f};
    const std::size_t n = font.Glyphs.size();
    font.Kerning[('A' - 32) * n + ('B' - 32)] = -2.0f;
    font.Kerning[('B' - 32) * n + ('B' - 32)] = 1.0f;
    return font;
}

bool AllFinite(const Model& model)
{
    for (const Vertex& v : model.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return false;
    return true;
}
} // namespace

TEST(TextLayout, LinesStartAtOneLeftEdgeTheBlockIsCentredAndPairsAreKerned)
{
    const FontInfo font = HandMadeFont();
    const TextMesh mesh = CreateTextMesh(&font, "A\nBB");
    ASSERT_TRUE(mesh.model);
    // Pixel bounds: A covers x 0..10, y 0..20; the second line, 30 lower, covers x 1..20
    // (B, then 10 + 1 further B) and y -35..-15.
    EXPECT_FLOAT_EQ(mesh.bounds.minX, 0.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.maxX, 20.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.minY, -35.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.maxY, 20.0f);

    const std::vector<Vertex>& v = mesh.model->vertices;
    ASSERT_EQ(v.size(), 18u);
    // The block, centred at (10, -7.5) in pixels, divided by its 20 x 55 size.
    const auto nx = [](float px) { return (px - 10.0f) / 20.0f; };
    const auto ny = [](float py) { return (py + 7.5f) / 55.0f; };
    // A: (left, top) with (U0, V1) first, then (left, bottom), (right, bottom), (left, top),
    // (right, bottom), (right, top).
    const float ax[6] = {0, 0, 10, 0, 10, 10}, ay[6] = {20, 0, 0, 20, 0, 20};
    const float au[6] = {0.1f, 0.1f, 0.3f, 0.1f, 0.3f, 0.3f}, av[6] = {0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].position.x, nx(ax[i])) << i;
        EXPECT_FLOAT_EQ(v[i].position.y, ny(ay[i])) << i;
        EXPECT_FLOAT_EQ(v[i].position.z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].uv.x, au[i]) << i;
        EXPECT_FLOAT_EQ(v[i].uv.y, av[i]) << i;
        EXPECT_EQ(v[i].color, glm::vec4(1.0f));
    }
    // The second line starts at the same pen as the first: B's left edge is its X0 from there.
    EXPECT_FLOAT_EQ(v[6].position.x, nx(1.0f));
    EXPECT_FLOAT_EQ(v[6].position.y, ny(-15.0f));
    EXPECT_FLOAT_EQ(v[7].position.y, ny(-35.0f));
    // The second B sits one advance plus the kerning of the pair further right.
    EXPECT_FLOAT_EQ(v[12].position.x, nx(10.0f + 1.0f + 1.0f));
    EXPECT_FLOAT_EQ(v[14].position.x, nx(20.0f));
    // The block spans -0.5 to 0.5 on both axes.
    EXPECT_FLOAT_EQ(v[0].position.x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].position.y, 0.5f);
    EXPECT_FLOAT_EQ(v[14].position.x, 0.5f);
    EXPECT_FLOAT_EQ(v[7].position.y, -0.5f);

    // A kerns against the B that follows it on the same line.
    const TextMesh pair = CreateTextMesh(&font, "AB");
    ASSERT_EQ(pair.model->vertices.size(), 12u);
    EXPECT_FLOAT_EQ(pair.bounds.minX, 0.0f);
    EXPECT_FLOAT_EQ(pair.bounds.maxX, 12.0f - 2.0f + 9.0f);
}

TEST(TextLayout, TextsWithoutVisibleGlyphsOrWithUnbakedCodesStayFiniteAndInRange)
{
    const FontInfo font = HandMadeFont();
    struct Case
    {
        const char* text;
        std::size_t vertices;
        bool visible;
    };
    const std::vector<Case> cases = {
        {"", 0, false},
        {"   ", 18, false}, // spaces draw empty quads and take no bounds
        {"\n\n", 0, false},
        // Bytes with the high bit set (UTF-8 here), a code below the range and one above it.
        {"\xC3\xA9\x01~\x7F\xFF", 0, false},
        {"A\xC3\xA9 B", 18, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const TextMesh mesh = CreateTextMesh(&font, c.text);
        ASSERT_TRUE(mesh.model);
        EXPECT_EQ(mesh.model->vertices.size(), c.vertices);
        EXPECT_TRUE(AllFinite(*mesh.model));
        EXPECT_TRUE(std::isfinite(mesh.bounds.Width()) && std::isfinite(mesh.bounds.Height()));
        EXPECT_EQ(mesh.bounds.Width() > 0.0f, c.visible);
    }

    // A record that was never loaded has no glyphs at all.
    const FontInfo empty;
    const TextMesh none = CreateTextMesh(&empty, "AB");
    ASSERT_TRUE(none.model);
    EXPECT_TRUE(none.model->vertices.empty());

    // A record read from a file may hold a line gap that is no number.
    FontInfo odd = HandMadeFont();
    odd.LineGap = std::nanf("");
    const TextMesh lines = CreateTextMesh(&odd, "A\nB");
    EXPECT_TRUE(AllFinite(*lines.model));
}

TEST(TextLayout, AMissingRecordOrTextIsAssertedAndMakesNoMesh)
{
    KivTest::BoxRecorder boxes;
    const FontInfo font = HandMadeFont();
    EXPECT_FALSE(CreateTextMesh(nullptr, "A").model);
    EXPECT_FALSE(CreateTextMesh(&font, nullptr).model);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].text.find("CreateTextMesh: You must provide a FontInfo structure"),
              std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].text.find("CreateTextMesh: You must provide a valid text"), std::string::npos);
}

// ---- the record ----

TEST(FontRecord, ACopyOwnsTablesOfItsOwn)
{
    auto original = std::make_unique<FontInfo>(HandMadeFont());
    FontInfo copy = *original;
    FontInfo assigned;
    assigned = copy;
    copy.Glyphs['A' - 32].Advance = 99.0f;
    copy.Kerning[0] = 7.0f;
    EXPECT_FLOAT_EQ(original->FindGlyph('A')->Advance, 12.0f);
    EXPECT_FLOAT_EQ(original->Kerning[0], 0.0f);
    EXPECT_FLOAT_EQ(assigned.FindGlyph('A')->Advance, 12.0f);
    // The copies outlive the original and still lay text out from their own tables.
    original.reset();
    EXPECT_EQ(CreateTextMesh(&assigned, "AB").model->vertices.size(), 12u);
}

TEST(FontRecord, SavesAndReadsItsSevenKeys)
{
    FontInfo font = HandMadeFont();
    font.FontBitmapFileName = "Resources/Fonts/hand_s20_b64x64.png";
    json j;
    JsonTraits<FontInfo>::Write(j, font);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 7u);
    EXPECT_TRUE(j["FontSize"].is_number());
    EXPECT_TRUE(j["LineGap"].is_number());
    EXPECT_EQ(j["FontFileName"], "hand.ttf");
    EXPECT_EQ(j["FontBitmapFileName"], "Resources/Fonts/hand_s20_b64x64.png");
    EXPECT_TRUE(j["FirstCharacterCode"].is_number_integer());
    EXPECT_EQ(j["LastCharacterCode"], 67);
    EXPECT_EQ(j["CharacterCount"], 35);

    FontInfo read;
    JsonTraits<FontInfo>::Read(j, read);
    EXPECT_TRUE(JsonTraits<FontInfo>::Equal(read, font));
    EXPECT_FALSE(read.HasTables()); // tables come only from loading the font

    // A missing or mistyped key changes nothing.
    for (const char* key : {"FontSize", "FontFileName", "CharacterCount"})
    {
        json broken = j;
        broken.erase(key);
        FontInfo kept = font;
        EXPECT_THROW(JsonTraits<FontInfo>::Read(broken, kept), json::exception) << key;
        EXPECT_TRUE(JsonTraits<FontInfo>::Equal(kept, font)) << key;
        EXPECT_TRUE(kept.HasTables()) << key;
    }
    json wrongType = j;
    wrongType["LastCharacterCode"] = "67";
    EXPECT_THROW(JsonTraits<FontInfo>::Read(wrongType, read), json::exception);
}

TEST(FontRecord, ReadingFillsAMissingAtlasAndResetsARecordWithoutFont)
{
    json j;
    JsonTraits<FontInfo>::Write(j, HandMadeFont());
    j["FontBitmapFileName"] = "";
    FontInfo read;
    JsonTraits<FontInfo>::Read(j, read);
    EXPECT_EQ(read.FontBitmapFileName, FontInfo::kDefaultAtlas);

    KivTest::BoxRecorder boxes;
    j["FontFileName"] = "";
    JsonTraits<FontInfo>::Read(j, read);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("\"FontInfo::operator>>: Font file empty!\""), std::string::npos);
    EXPECT_TRUE(JsonTraits<FontInfo>::Equal(read, FontInfo()));
}
