#pragma once
// The check a TrueType file passes before the font library is given it. The library trusts the
// file: it follows the offsets and counts stored in its tables without looking where they lead,
// and stops the program on the assertions it keeps for what it cannot read. The check walks every
// place the library will read while it opens the first font of the file and bakes a range of
// character codes (the table directory, the character map and its subtable, the metrics, the
// kerning pairs, the glyph locations and outlines with their components, the CFF indexes,
// dictionaries and glyph programs), so that a font it passes is read inside the file and never
// trips one of those assertions.
#include <string>
#include <string_view>

namespace Kiv
{

namespace TrueTypeLimits
{
// Font files larger than this are not read into memory.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
// Composite glyphs may nest so deep (a glyph made of glyphs made of glyphs ...).
constexpr int kMaxCompositeDepth = 8;
// The outline of one glyph may have so many points, and all the glyphs of a range together so many.
constexpr unsigned kMaxGlyphVertices = 1u << 14;
constexpr unsigned long long kMaxRangeVertices = 1ull << 20;
// Steps a CFF glyph program may take, subroutines included.
constexpr int kMaxCharstringSteps = 1 << 15;
} // namespace TrueTypeLimits

struct TrueTypeCheck
{
    // Where the first font of the file starts (0 unless the file is a collection).
    int fontOffset = 0;
    // Empty when the font may be handed to the library; otherwise what is wrong with it.
    std::string problem;
    bool Readable() const { return problem.empty(); }
};

// Checks the first font of the file for the codes firstCode up to (not including) endCode, as
// LoadFont reads and bakes them.
TrueTypeCheck CheckTrueTypeFont(std::string_view bytes, int firstCode, int endCode);

} // namespace Kiv
