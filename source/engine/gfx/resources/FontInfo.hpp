#pragma once
// The record of a baked font: the size it was baked at, the distance between baselines, the
// TrueType file and the atlas picture it came from, the range of character codes it holds, and per
// glyph its outline box, its cell in the atlas and its advance, with a kerning table for every
// ordered pair of the range. The record owns its tables: a copy has tables of its own.
//
// Only the seven numbers and names are saved; the tables are rebuilt whenever the font is loaded.
#include "engine/manager/IBase.hpp"
#include "engine/serializer/Serializable.hpp"

#include <string>
#include <vector>

namespace Kiv
{

struct GlyphInfo
{
    int Code = 0;
    // The outline box in pixels relative to the pen on the baseline, y pointing up.
    float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
    // The glyph's cell in the atlas as texture coordinates (v counted from the bottom).
    float U0 = 0.0f, V0 = 0.0f, U1 = 0.0f, V1 = 0.0f;
    float Advance = 0.0f;

    // A glyph without an outline (the space) has an empty box and touches no bounds.
    bool HasOutline() const { return X1 > X0 && Y1 > Y0; }
};

class FontInfo : public IBase
{
    KIV_TYPE(FontInfo, IBase, "Kiv::FontInfo")
public:
    static constexpr const char* kDefaultAtlas = "Resources/Fonts/Default_font.png";

    FontInfo() = default;
    FontInfo(const FontInfo&) = default;
    FontInfo(FontInfo&&) noexcept = default;
    FontInfo& operator=(const FontInfo&) = default;
    FontInfo& operator=(FontInfo&&) noexcept = default;
    ~FontInfo() override = default;

    // Back to a default record: empty names, zeros, no tables.
    void Reset() { *this = FontInfo(); }

    // The glyph of a character code, or null when the code is outside the baked range or the font
    // has no tables (it was never loaded, or its file could not be read).
    const GlyphInfo* FindGlyph(long long code) const;
    // The pen adjustment between two glyphs of this record's table, in pixels (0 without a table).
    float KerningBetween(const GlyphInfo& first, const GlyphInfo& second) const;
    // Gives the record tables for CharacterCount glyphs: default glyphs and a zeroed kerning table.
    void AllocateTables();
    bool HasTables() const { return !Glyphs.empty(); }

    float FontSize = 0.0f;
    // Distance between two baselines in pixels: (ascent - descent + line gap) x scale.
    float LineGap = 0.0f;
    std::string FontFileName;
    std::string FontBitmapFileName;
    int FirstCharacterCode = 0;
    // End of the baked range, exclusive.
    int LastCharacterCode = 0;
    int CharacterCount = 0;
    // The glyph of code c at index c - FirstCharacterCode.
    std::vector<GlyphInfo> Glyphs;
    // Row-major Glyphs.size() x Glyphs.size(): Kerning[i * n + j] is the adjustment between glyph
    // i and the glyph j that follows it.
    std::vector<float> Kerning;

    // The saved form: "FontSize", "LineGap", "FontFileName", "FontBitmapFileName",
    // "FirstCharacterCode", "LastCharacterCode", "CharacterCount".
    friend json& operator<<(json& j, const FontInfo& font);
    // Reads all seven keys (a missing or mistyped one raises the JSON library's type error and
    // changes nothing). A record without a font file becomes a default one after the box
    // "FontInfo::operator>>: Font file empty!"; a missing atlas name becomes the default atlas. The
    // tables are dropped: they describe a font as it was loaded, and the record read may name
    // another.
    friend const json& operator>>(const json& j, FontInfo& font);
};

// The operators' work under plain names.
void WriteFontInfo(json& j, const FontInfo& font);
void ReadFontInfo(const json& j, FontInfo& font);

// Two records are equal when their seven saved fields are.
bool SameSavedFields(const FontInfo& a, const FontInfo& b);

template <> struct JsonTraits<FontInfo>
{
    // The named forms: the operators would have the JSON type's conversions tried against every
    // operator the including file sees.
    static void Write(json& j, const FontInfo& font) { WriteFontInfo(j, font); }
    static void Read(const json& j, FontInfo& font) { ReadFontInfo(j, font); }
    static bool Equal(const FontInfo& a, const FontInfo& b) { return SameSavedFields(a, b); }
};

} // namespace Kiv
