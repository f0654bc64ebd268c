/*
 * Looks up glyphs and kerning in a font record's tables, sizes those tables, and moves the
 * record's settings to and from JSON. The tables follow CharacterCount: AllocateTables gives one
 * glyph per code and a square of kerning values, and both lookups index into that layout. The JSON
 * carries neither table, so they have to be filled separately after a read.
 */
#include "engine/gfx/resources/FontInfo.hpp"

#include "engine/core/MessageBox.hpp"

namespace Kiv
{

const GlyphInfo* FontInfo::FindGlyph(long long code) const
{
    // The codes are widened first: a range read from a file may start anywhere an int can.
    const long long index = code - static_cast<long long>(FirstCharacterCode);
    // With FirstCharacterCode 32, code 65 gives index 33, while code 31 gives -1 and returns null.
    if (index < 0 || index >= static_cast<long long>(Glyphs.size())) return nullptr;
    // The pointer leads into Glyphs, so it must not be kept across AllocateTables.
    return &Glyphs[static_cast<std::size_t>(index)];
}

float FontInfo::KerningBetween(const GlyphInfo& first, const GlyphInfo& second) const
{
    const std::size_t n = Glyphs.size();
    // A kerning table that doesn't match the glyph count counts as no kerning, which keeps the
    // index below inside it.
    if (n == 0 || Kerning.size() != n * n) return 0.0f;
    // Both glyphs are elements of this record's table (FindGlyph returned them).
    const auto i = static_cast<std::size_t>(&first - Glyphs.data());
    const auto j = static_cast<std::size_t>(&second - Glyphs.data());
    if (i >= n || j >= n) return 0.0f;
    // Rows are the first glyph, columns the second: with n = 3, the pair (1, 2) reads element 5
    // and (2, 1) reads element 7.
    return Kerning[i * n + j];
}

void FontInfo::AllocateTables()
{
    // A zero or negative count leaves both tables empty.
    const std::size_t n = CharacterCount > 0 ? static_cast<std::size_t>(CharacterCount) : 0;
    Glyphs.assign(n, GlyphInfo{});
    Kerning.assign(n * n, 0.0f);
}

json& operator<<(json& j, const FontInfo& font)
{
    WriteFontInfo(j, font);
    return j;
}

const json& operator>>(const json& j, FontInfo& font)
{
    ReadFontInfo(j, font);
    return j;
}

void WriteFontInfo(json& j, const FontInfo& font)
{
    JsonRules::MakeObject(j);
    j["FontSize"] = static_cast<double>(font.FontSize);
    j["LineGap"] = static_cast<double>(font.LineGap);
    j["FontFileName"] = font.FontFileName;
    j["FontBitmapFileName"] = font.FontBitmapFileName;
    j["FirstCharacterCode"] = font.FirstCharacterCode;
    j["LastCharacterCode"] = font.LastCharacterCode;
    j["CharacterCount"] = font.CharacterCount;
}

void ReadFontInfo(const json& j, FontInfo& font)
{
    using namespace JsonRules;
    // Everything is read before anything is stored, so an error leaves the record as it was.
    FontInfo read;
    read.FontSize = ReadFloat(Member(j, "FontSize"));
    read.LineGap = ReadFloat(Member(j, "LineGap"));
    read.FontFileName = ReadString(Member(j, "FontFileName"));
    read.FontBitmapFileName = ReadString(Member(j, "FontBitmapFileName"));
    read.FirstCharacterCode = ReadInt(Member(j, "FirstCharacterCode"));
    read.LastCharacterCode = ReadInt(Member(j, "LastCharacterCode"));
    read.CharacterCount = ReadInt(Member(j, "CharacterCount"));
    if (read.FontFileName.empty())
    {
        KIV_ERROR_IF(true, "FontInfo::operator>>: Font file empty!");
        read.Reset();
    }
    else if (read.FontBitmapFileName.empty())
        read.FontBitmapFileName = FontInfo::kDefaultAtlas;
    // The name isn't part of the JSON, so it is carried over before the move replaces the record.
    read.SetBaseName(font.GetName());
    font = std::move(read);
}

bool SameSavedFields(const FontInfo& a, const FontInfo& b)
{
    // Floats are compared exactly, so a NaN size or gap makes a record differ even from itself.
    return a.FontSize == b.FontSize && a.LineGap == b.LineGap && a.FontFileName == b.FontFileName &&
           a.FontBitmapFileName == b.FontBitmapFileName && a.FirstCharacterCode == b.FirstCharacterCode &&
           a.LastCharacterCode == b.LastCharacterCode && a.CharacterCount == b.CharacterCount;
}

} // namespace Kiv
