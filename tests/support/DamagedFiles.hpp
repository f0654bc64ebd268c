#pragma once
// Small files made byte by byte for the readers' tests and the fuzzing corpus: a TrueType font and
// a CFF font of three glyphs, PNG pictures written without a library, and the damaged copies of
// them a user could drop into Resources/ (cut off, mislabelled, with counts and offsets that lead
// outside the file). Nothing here depends on the engine.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KivTest
{

// Big-endian writes into a byte string (growing it as needed), as font and PNG files store numbers.
void Put16(std::string& bytes, std::size_t at, std::uint32_t value);
void Put32(std::string& bytes, std::size_t at, std::uint32_t value);

// ---- fonts ----

// The tables of a font by tag; AssembleFont writes the directory and the tables in tag order.
using FontTables = std::map<std::string, std::string>;
std::string AssembleFont(const FontTables& tables, std::uint32_t version = 0x00010000);

struct TestFontShape
{
    // Glyph 2 ('B') is glyph 1 placed again: the component it names and its flags (words, XY).
    std::uint16_t componentGlyph = 1;
    std::uint16_t componentFlags = 0x0003;
};

// A TrueType font of three glyphs: 0 a box, 1 ('A') a triangle, 2 ('B') the triangle as a
// component; 'A' before 'B' kerns by -100 units; an em of 1000 units, ascent 800, descent -200.
// Places tests damage: the cmap subtable starts at 12 in "cmap" and holds 'A' and 'B' in one
// segment whose delta is at 36; "loca" is the long format.
FontTables TestTrueTypeTables(const TestFontShape& shape = {});
std::string TestTrueTypeFont(const TestFontShape& shape = {});

struct TestCffShape
{
    // The CharStrings offset the top dictionary states; 0 keeps the true one.
    std::uint32_t charStringsOffset = 0;
};
// The same three glyphs as CFF outlines ("OTTO", no glyf or loca).
std::string TestCffFont(const TestCffShape& shape = {});

// ---- pictures ----

// A PNG of the given chunks' bytes: the signature, then each chunk with its length and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
// An 8-bit RGBA PNG of w x h pixels, all of one colour (stored, not compressed).
std::string TestPng(int width, int height, std::uint32_t rgba = 0xFFFFFFFFu);

// ---- the damaged files ----

struct DamagedFile
{
    std::string name; // a file name that tells the damage, with the extension the reader expects
    std::string bytes;
    std::string problem; // part of the reason the reader gives
};

// One per fault the font check guards against.
std::vector<DamagedFile> DamagedFonts();
// One per fault the picture check guards against.
std::vector<DamagedFile> DamagedPictures();

} // namespace KivTest
