#pragma once
// Fonts the engine bakes itself: LoadFont reads a TrueType file, packs the glyphs of one range of
// character codes into a single-channel atlas, writes the atlas as a PNG (loaded afterwards like
// any other texture) and fills a FontInfo with the metrics of every glyph and a kerning table.
// CreateTextMesh turns a string into a textured mesh from those metrics alone.
//
// Files: sources are "Resources/Fonts/sources/" + name + ".ttf"; atlases are written only under
// "Resources/Fonts/" and are named "Resources/Fonts/" + name + "_s" + size + "_b" + width + "x" +
// height + ".png".
#include "engine/gfx/resources/FontInfo.hpp"

#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace Kiv
{

class Model;

namespace FontFiles
{
constexpr const char* kSourceFolder = "Resources/Fonts/sources/";
constexpr const char* kAtlasFolder = "Resources/Fonts/";
// The limits of a bake request: a larger atlas than a texture can be, or a range whose kerning
// table (its length squared) would take more than a few megabytes, is refused.
constexpr int kMaxAtlasSide = 16384;
constexpr int kMaxCharacters = 1024;
} // namespace FontFiles

// "Resources/Fonts/sources/" + name + ".ttf".
std::string FontSourcePath(const std::string& fontName);
// "Resources/Fonts/" + name + "_s" + size + "_b" + width + "x" + height + ".png", the size as an
// integer (truncated).
std::string FontAtlasName(const std::string& fontName, float size, int width, int height);
// Whether an atlas may be written there: a relative ".png" path under "Resources/Fonts/" that no
// ".." leads out of ("\" separators count as "/").
bool IsAtlasPathAllowed(const std::string& path);

// A glyph's packed cell in the atlas, in pixels counted from the top-left corner; an empty cell
// for a glyph that did not fit.
struct AtlasCell
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct AtlasBake
{
    // One per code of the range, in code order.
    std::vector<AtlasCell> cells;
    // Every glyph found a cell.
    bool packed = false;
    // The PNG was written.
    bool written = false;
    // Empty unless one of the font library's own checks failed (nothing is written then).
    std::string fault;
};

// Packs and rasterises the codes first up to (not including) end at the pixel height into a
// width x height single-channel bitmap (padding 1, no oversampling) and writes it as an 8-bit
// greyscale PNG. An atlas too small for the range shows the box "problem when packing font"; the
// glyphs that did not fit get empty cells and the PNG is still written. A PNG that cannot be
// written is reported in a box. Refuses (with a box, before allocating anything) a request
// outside the limits above or a path IsAtlasPathAllowed refuses. The font is expected to have
// passed CheckTrueTypeFont for the range; should the library still fail one of its own checks, the
// bake stops with the fault and writes nothing.
AtlasBake BakeFontAtlas(const stbtt_fontinfo& font, int firstCode, int endCode, int width, int height,
                        float pixelSize, const std::string& pngPath);

struct FontLoadResult
{
    // The TrueType file was read and the record has its tables.
    bool fontRead = false;
    // The atlas PNG was written (it may still lack glyphs that did not fit).
    bool atlasWritten = false;
};

// Fills the record from the TrueType file and writes its atlas to atlasPath (the default atlas
// "Resources/Fonts/Default_font.png" when empty). The record always takes the two names; its
// numbers and tables are replaced only once the file has been read (a missing file shows the box
// "Font filename to use is wrong, provide right one" and leaves the names without tables).
// Kerning comes from the font's 'kern' table only.
FontLoadResult LoadFont(const std::string& trueTypePath, int firstCode, int endCode, int width, int height,
                        float pixelSize, FontInfo* info, const std::string& atlasPath = {});

// The pixel bounds of a text before its mesh is normalised. A text without a visible character
// has all four at 0.
struct TextBounds
{
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    float Width() const { return maxX - minX; }
    float Height() const { return maxY - minY; }
};

struct TextMesh
{
    // Six vertices per glyph drawn (spaces included), its bounding box spanning -0.5 to 0.5 on both
    // axes; null without a record or a text.
    std::unique_ptr<Model> model;
    TextBounds bounds;
};

// Lays the text out with the record's metrics and kerning: "\n" starts a new line LineGap lower,
// lines are left-aligned and the block is centred on the origin. Only codes 0 to 127 select a
// glyph; other bytes and codes outside the baked range are left out (no vertices, no advance).
TextMesh CreateTextMesh(const FontInfo* font, const char* text);

} // namespace Kiv
