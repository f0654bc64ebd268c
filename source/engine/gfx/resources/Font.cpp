#include "engine/gfx/resources/Font.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/MessageBox.hpp"
#include "engine/core/Paths.hpp"
#include "engine/gfx/resources/FontFileCheck.hpp"
#include "engine/gfx/resources/FontLibrary.hpp"
#include "engine/gfx/resources/Model.hpp"

// The rectangle packer's header first: it gives the packer's rectangle type its full definition,
// which the glyph packing needs to allocate its list.
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <sstream>

namespace Kiv
{
namespace
{
// Empty pixels around every cell, so sampling one glyph never picks up its neighbour.
constexpr int kPadding = 1;

// ---- requests ----

// Every refusal is a box and no allocation: a scene or the editor may ask for anything.
bool CheckBakeRequest(int firstCode, int endCode, int width, int height, float pixelSize,
                      const std::string& pngPath)
{
    if (endCode <= firstCode)
    {
        KIV_ERROR_IF(true, "Font baking: the character range %d to %d holds no character", firstCode,
                     endCode);
        return false;
    }
    if (firstCode < 0)
    {
        KIV_ERROR_IF(true, "Font baking: the character range %d to %d starts below 0", firstCode, endCode);
        return false;
    }
    if (endCode - firstCode > FontFiles::kMaxCharacters)
    {
        KIV_ERROR_IF(true, "Font baking: the character range %d to %d holds more than %d characters",
                     firstCode, endCode, FontFiles::kMaxCharacters);
        return false;
    }
    if (width <= 0 || height <= 0 || width > FontFiles::kMaxAtlasSide || height > FontFiles::kMaxAtlasSide)
    {
        KIV_ERROR_IF(true, "Font baking: an atlas of %d x %d pixels is not possible (each side 1 to %d)",
                     width, height, FontFiles::kMaxAtlasSide);
        return false;
    }
    if (!std::isfinite(pixelSize) || pixelSize <= 0.0f || pixelSize > FontFiles::kMaxAtlasSide)
    {
        KIV_ERROR_IF(true, "Font baking: a font size of %f pixels is not possible",
                     static_cast<double>(pixelSize));
        return false;
    }
    if (!IsAtlasPathAllowed(pngPath))
    {
        KIV_ERROR_IF(true, "Font baking: the atlas \"%s\" is not a .png file under Resources/Fonts/",
                     pngPath.c_str());
        return false;
    }
    return true;
}

// ---- the TrueType file ----

// The file's bytes, or nothing (with the reason) when it cannot be read or is larger than a font.
std::optional<std::string> ReadFontFile(const std::string& path, std::string& problem)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
    {
        problem = "the file cannot be opened";
        return std::nullopt;
    }
    if (size > TrueTypeLimits::kMaxFileBytes)
    {
        problem = "a font file of " + std::to_string(size) + " bytes is too large";
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadTextFile(path);
    if (!bytes) problem = "the file cannot be read";
    return bytes;
}

// A font that cannot be read safely is refused as a missing one is: the record keeps its names and
// no tables, so its text is not drawn. The reason goes to standard output.
void RefuseFont(const std::string& path, const std::string& problem)
{
    std::printf("The font \"%s\" is not read: %s\n", path.c_str(), problem.c_str());
    KIV_ASSERT(false, "Font filename to use is wrong, provide right one");
}

// Opens the first font of the file once the check has passed it for the range.
bool OpenFont(const std::string& bytes, int firstCode, int endCode, stbtt_fontinfo& font,
              const std::string& path)
{
    const TrueTypeCheck check = CheckTrueTypeFont(bytes, firstCode, endCode);
    if (!check.Readable())
    {
        RefuseFont(path, check.problem);
        return false;
    }
    std::string fault;
    bool opened = false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool ran =
        RunFontLibrary([&] { opened = stbtt_InitFont(&font, data, check.fontOffset) != 0; }, fault);
    if (!ran || !opened) RefuseFont(path, ran ? "the font library cannot open it" : fault);
    return ran && opened;
}

// ---- the atlas ----

bool WriteAtlas(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height)
{
    std::string png;
    const auto append = [](void* context, void* data, int size)
    {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    const bool encoded = stbi_write_png_to_func(append, &png, width, height, 1, pixels.data(), width) != 0;
    // Through a temporary file: a failed write leaves the previous atlas whole.
    const bool written = encoded && WriteTextFileAtomically(NormalizePath(path), png);
    KIV_ERROR_IF(!written, "Could not write the font atlas \"%s\"", path.c_str());
    return written;
}

// Ends the pack context however the bake leaves.
class PackContext
{
public:
    bool Begin(unsigned char* pixels, int width, int height)
    {
        mbBegun = stbtt_PackBegin(&mContext, pixels, width, height, width, kPadding, nullptr) != 0;
        if (mbBegun) stbtt_PackSetOversampling(&mContext, 1, 1);
        return mbBegun;
    }
    ~PackContext()
    {
        if (mbBegun) stbtt_PackEnd(&mContext);
    }
    stbtt_pack_context* Get() { return &mContext; }

private:
    stbtt_pack_context mContext{};
    bool mbBegun = false;
};

// Places the cells left to right in code order; a cell that does not fit on the row starts a new
// one below the tallest cell so far, and the first cell that does not fit below ends the packing
// (it and every later cell stay unpacked). The rows give an atlas whose layout follows the codes,
// whichever packer the font library was built with. The area is the atlas less the padding, as the
// pack context keeps it.
void PackInRows(stbrp_rect* rects, int count, int width, int height)
{
    int x = 0, y = 0, rowBottom = 0;
    int i = 0;
    for (; i < count; ++i)
    {
        stbrp_rect& r = rects[i];
        // A glyph box turned inside out has no cell; the checked fonts have none.
        if (r.w < 0 || r.h < 0)
        {
            r.was_packed = 0;
            continue;
        }
        if (x + r.w > width)
        {
            x = 0;
            y = rowBottom;
        }
        if (y + r.h > height || r.w > width) break;
        r.x = x;
        r.y = y;
        r.was_packed = 1;
        x += r.w;
        rowBottom = std::max(rowBottom, y + r.h);
    }
    for (; i < count; ++i)
        rects[i].was_packed = 0;
}

// ---- metrics ----

void FillGlyphs(const stbtt_fontinfo& font, const AtlasBake& bake, float scale, int width, int height,
                FontInfo& info)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (std::size_t i = 0; i < info.Glyphs.size(); ++i)
    {
        GlyphInfo& glyph = info.Glyphs[i];
        glyph.Code = info.FirstCharacterCode + static_cast<int>(i);
        const int index = stbtt_FindGlyphIndex(&font, glyph.Code);
        // A glyph without an outline leaves the box untouched: it stays empty.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBox(&font, index, &x0, &y0, &x1, &y1);
        glyph.X0 = static_cast<float>(x0) * scale;
        glyph.Y0 = static_cast<float>(y0) * scale;
        glyph.X1 = static_cast<float>(x1) * scale;
        glyph.Y1 = static_cast<float>(y1) * scale;
        const AtlasCell cell = i < bake.cells.size() ? bake.cells[i] : AtlasCell{};
        glyph.U0 = static_cast<float>(cell.x0) / w;
        glyph.U1 = static_cast<float>(cell.x1) / w;
        glyph.V0 = 1.0f - static_cast<float>(cell.y1) / h;
        glyph.V1 = 1.0f - static_cast<float>(cell.y0) / h;
        int advance = 0, leftBearing = 0;
        stbtt_GetGlyphHMetrics(&font, index, &advance, &leftBearing);
        glyph.Advance = static_cast<float>(advance) * scale;
    }
}

void FillKerning(const stbtt_fontinfo& font, float scale, FontInfo& info)
{
    if (font.kern == 0) return; // the table stays zeroed
    // The font reader prefers GPOS kerning when the font has both; only the 'kern' table is read.
    stbtt_fontinfo kernOnly = font;
    kernOnly.gpos = 0;
    const std::size_t n = info.Glyphs.size();
    std::vector<int> indices(n);
    for (std::size_t i = 0; i < n; ++i)
        indices[i] = stbtt_FindGlyphIndex(&font, info.Glyphs[i].Code);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            info.Kerning[i * n + j] =
                static_cast<float>(stbtt_GetGlyphKernAdvance(&kernOnly, indices[i], indices[j])) * scale;
}

void FillMetrics(const stbtt_fontinfo& font, const AtlasBake& bake, int firstCode, int endCode, int width,
                 int height, float pixelSize, FontInfo& info)
{
    info.CharacterCount = endCode - firstCode;
    info.FontSize = pixelSize;
    info.FirstCharacterCode = firstCode;
    info.LastCharacterCode = endCode;
    info.AllocateTables();
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // The scale the packer uses for a pixel height.
    const float scale = ascent != descent ? pixelSize / static_cast<float>(ascent - descent) : 0.0f;
    info.LineGap = static_cast<float>(ascent) * scale - static_cast<float>(descent) * scale +
                   static_cast<float>(lineGap) * scale;
    FillGlyphs(font, bake, scale, width, height, info);
    FillKerning(font, scale, info);
}

// ---- layout ----

// A text as the layout sees it: glyphs of the record, and line breaks (null).
std::vector<const GlyphInfo*> Runs(const FontInfo& font, const char* text)
{
    std::vector<const GlyphInfo*> runs;
    for (const char* p = text; *p; ++p)
    {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\n')
            runs.push_back(nullptr);
        else if (byte < 128)
            if (const GlyphInfo* glyph = font.FindGlyph(byte)) runs.push_back(glyph);
    }
    return runs;
}

// Walks the pen through the runs from (startX, startY): every line starts at startX, a line break
// lowers the pen by the line gap, and each glyph advances it, kerned against the glyph after it on
// the same line.
template <class Place>
void WalkPen(const FontInfo& font, const std::vector<const GlyphInfo*>& runs, float startX, float startY,
             Place&& place)
{
    // A record read from a file may hold any number; a line gap that is not one would turn every
    // vertex below the first line into NaN.
    const float lineGap = std::isfinite(font.LineGap) ? font.LineGap : 0.0f;
    float x = startX;
    float y = startY;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const GlyphInfo* glyph = runs[i];
        if (!glyph)
        {
            x = startX;
            y -= lineGap;
            continue;
        }
        place(*glyph, x, y);
        x += glyph->Advance;
        if (i + 1 < runs.size() && runs[i + 1]) x += font.KerningBetween(*glyph, *runs[i + 1]);
    }
}

TextBounds Measure(const FontInfo& font, const std::vector<const GlyphInfo*>& runs)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    TextBounds bounds{kLargest, -kLargest, kLargest, -kLargest};
    bool any = false;
    WalkPen(font, runs, 0.0f, 0.0f,
            [&](const GlyphInfo& glyph, float x, float y)
            {
                if (!glyph.HasOutline()) return;
                any = true;
                bounds.minX = std::min(bounds.minX, x + glyph.X0);
                bounds.maxX = std::max(bounds.maxX, x + glyph.X1);
                bounds.minY = std::min(bounds.minY, y + glyph.Y0);
                bounds.maxY = std::max(bounds.maxY, y + glyph.Y1);
            });
    // Without a visible character the start values would make the size infinite.
    return any ? bounds : TextBounds{};
}

void AppendQuad(std::vector<Vertex>& vertices, const GlyphInfo& glyph, float x, float y)
{
    const float left = x + glyph.X0, right = x + glyph.X1;
    const float bottom = y + glyph.Y0, top = y + glyph.Y1;
    const auto vertex = [](float px, float py, float u, float v)
    {
        Vertex out;
        out.position = {px, py, 0.0f};
        out.uv = {u, v};
        return out;
    };
    vertices.push_back(vertex(left, top, glyph.U0, glyph.V1));
    vertices.push_back(vertex(left, bottom, glyph.U0, glyph.V0));
    vertices.push_back(vertex(right, bottom, glyph.U1, glyph.V0));
    vertices.push_back(vertex(left, top, glyph.U0, glyph.V1));
    vertices.push_back(vertex(right, bottom, glyph.U1, glyph.V0));
    vertices.push_back(vertex(right, top, glyph.U1, glyph.V1));
}

float ExtentOrOne(float extent)
{
    return extent != 0.0f && std::isfinite(extent) ? extent : 1.0f;
}

int SizeAsInteger(float size)
{
    return std::isfinite(size) && std::fabs(size) < 1e9f ? static_cast<int>(size) : 0;
}
} // namespace

std::string FontSourcePath(const std::string& fontName)
{
    return std::string(FontFiles::kSourceFolder) + fontName + ".ttf";
}

std::string FontAtlasName(const std::string& fontName, float size, int width, int height)
{
    std::ostringstream name;
    name << FontFiles::kAtlasFolder << fontName << "_s" << SizeAsInteger(size) << "_b" << width << "x"
         << height << ".png";
    return name.str();
}

bool IsAtlasPathAllowed(const std::string& raw)
{
    const std::string path = NormalizePath(raw);
    const std::string folder = FontFiles::kAtlasFolder;
    const std::string extension = ".png";
    if (path.size() <= folder.size() + extension.size() || path.compare(0, folder.size(), folder) != 0 ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..") return false;
    return true;
}

AtlasBake BakeFontAtlas(const stbtt_fontinfo& font, int firstCode, int endCode, int width, int height,
                        float pixelSize, const std::string& pngPath)
{
    AtlasBake result;
    if (!CheckBakeRequest(firstCode, endCode, width, height, pixelSize, pngPath)) return result;
    const auto count = static_cast<std::size_t>(endCode - firstCode);
    std::vector<unsigned char> pixels;
    std::vector<stbtt_packedchar> chars;
    std::vector<stbrp_rect> rects;
    try
    {
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        chars.assign(count, stbtt_packedchar{}); // a glyph that does not fit keeps an empty cell
        rects.assign(count, stbrp_rect{});
    }
    catch (const std::bad_alloc&)
    {
        KIV_ERROR_IF(true, "ERROR WHILE LOADING FONT");
        return result;
    }

    bool begun = false;
    const bool ran = RunFontLibrary(
        [&]
        {
            PackContext pack;
            begun = pack.Begin(pixels.data(), width, height);
            if (!begun) return;
            stbtt_pack_range range{};
            range.font_size = pixelSize;
            range.first_unicode_codepoint_in_range = firstCode;
            range.num_chars = static_cast<int>(count);
            range.chardata_for_range = chars.data();
            const int gathered = stbtt_PackFontRangesGatherRects(pack.Get(), &font, &range, 1, rects.data());
            PackInRows(rects.data(), gathered, width - kPadding, height - kPadding);
            result.packed =
                stbtt_PackFontRangesRenderIntoRects(pack.Get(), &font, &range, 1, rects.data()) != 0;
        },
        result.fault);
    if (!ran) return result;
    if (!begun)
    {
        KIV_ERROR_IF(true, "ERROR WHILE LOADING FONT");
        return result;
    }
    KIV_ERROR_IF(!result.packed, "problem when packing font");

    result.cells.reserve(count);
    for (const stbtt_packedchar& c : chars)
        result.cells.push_back({c.x0, c.y0, c.x1, c.y1});
    result.written = WriteAtlas(pngPath, pixels, width, height);
    return result;
}

FontLoadResult LoadFont(const std::string& trueTypePath, int firstCode, int endCode, int width, int height,
                        float pixelSize, FontInfo* info, const std::string& atlasPath)
{
    KIV_ASSERT(!trueTypePath.empty(), "No Font file name provided");
    KIV_ASSERT(info, "No Font Info provided when loading the font file");
    if (trueTypePath.empty() || !info) return {};
    // Whatever happens below, the tables left in the record match its numbers or are gone.
    info->Glyphs.clear();
    info->Kerning.clear();
    info->FontFileName = trueTypePath;
    info->FontBitmapFileName = atlasPath.empty() ? FontInfo::kDefaultAtlas : atlasPath;
    if (!CheckBakeRequest(firstCode, endCode, width, height, pixelSize, info->FontBitmapFileName)) return {};

    std::string problem;
    const std::optional<std::string> bytes = ReadFontFile(NormalizePath(trueTypePath), problem);
    if (!bytes)
    {
        RefuseFont(trueTypePath, problem);
        return {};
    }
    stbtt_fontinfo font{};
    if (!OpenFont(*bytes, firstCode, endCode, font, trueTypePath)) return {};
    const AtlasBake bake =
        BakeFontAtlas(font, firstCode, endCode, width, height, pixelSize, info->FontBitmapFileName);
    // Filled aside, so a fault of the library halfway leaves the record as it was.
    FontInfo filled = *info;
    std::string fault = bake.fault;
    if (fault.empty())
        RunFontLibrary([&] { FillMetrics(font, bake, firstCode, endCode, width, height, pixelSize, filled); },
                       fault);
    if (!fault.empty())
    {
        RefuseFont(trueTypePath, fault);
        return {};
    }
    *info = std::move(filled);
    return {true, bake.written};
}

TextMesh CreateTextMesh(const FontInfo* font, const char* text)
{
    KIV_ASSERT(font, "CreateTextMesh: You must provide a FontInfo structure");
    KIV_ASSERT(text, "CreateTextMesh: You must provide a valid text");
    if (!font || !text) return {};
    const std::vector<const GlyphInfo*> runs = Runs(*font, text);
    TextMesh mesh;
    mesh.bounds = Measure(*font, runs);
    const TextBounds& b = mesh.bounds;
    std::vector<Vertex> vertices;
    vertices.reserve(runs.size() * 6);
    WalkPen(*font, runs, -(b.minX + b.maxX) / 2.0f, -(b.minY + b.maxY) / 2.0f,
            [&vertices](const GlyphInfo& glyph, float x, float y) { AppendQuad(vertices, glyph, x, y); });
    const float width = ExtentOrOne(b.Width());
    const float height = ExtentOrOne(b.Height());
    for (Vertex& v : vertices)
    {
        v.position.x /= width;
        v.position.y /= height;
    }
    mesh.model = std::make_unique<Model>();
    mesh.model->vertices = std::move(vertices);
    mesh.model->Upload();
    return mesh;
}

} // namespace Kiv
