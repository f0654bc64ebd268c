/*
 * Builds small fonts and PNG pictures as byte strings, then spoils copies of them and pairs each
 * copy with part of the message its fault should bring. Bytes16 and Bytes32 sit on Put16 and
 * Put32; the table builders join such pieces, and AssembleFont puts the directory in front. Most
 * font damage is done to the tables before AssembleFont runs, so offsets, lengths and checksums
 * match the damaged bytes. The offsets patched in DamagedFonts rest on the exact layout the
 * builders write, so change both together.
 */
#include "support/DamagedFiles.hpp"

#include <algorithm>
#include <array>

namespace KivTest
{
namespace
{
struct Point
{
    int x, y;
    bool onCurve = true;
};

std::string Bytes16(std::uint32_t value)
{
    std::string out;
    Put16(out, 0, value);
    return out;
}

std::string Bytes32(std::uint32_t value)
{
    std::string out;
    Put32(out, 0, value);
    return out;
}

// A simple glyph: its box from the points, the contour ends, no instructions, and every point as
// a flag byte and two 16-bit deltas.
std::string SimpleGlyph(const std::vector<Point>& points, const std::vector<std::uint16_t>& ends)
{
    // The box grows from the first point, so the list must not be empty.
    int x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    std::string g = Bytes16(static_cast<std::uint16_t>(ends.size()));
    for (int v : {x0, y0, x1, y1})
        g += Bytes16(static_cast<std::uint16_t>(v));
    for (std::uint16_t end : ends)
        g += Bytes16(end);
    g += Bytes16(0); // instructions
    // No short-vector or repeat bit is set, so a reader takes one flag for each point and two
    // bytes for each delta.
    for (const Point& p : points)
        g += static_cast<char>(p.onCurve ? 0x01 : 0x00);
    // The first delta counts from 0, later ones from the point before, also across a contour end.
    // Negative deltas wrap to two's complement: from x 450 to 50 is -400, stored as 0xFE70.
    int last = 0;
    for (const Point& p : points)
        g += Bytes16(static_cast<std::uint16_t>(p.x - last)), last = p.x;
    last = 0;
    for (const Point& p : points)
        g += Bytes16(static_cast<std::uint16_t>(p.y - last)), last = p.y;
    // Keeps the next glyph at an even offset: the box takes 10 + 2 + 2 + 4 + 16 = 34 bytes, the
    // triangle 29, padded to 30.
    if (g.size() % 2) g += '\0';
    return g;
}

std::string CompositeGlyph(std::uint16_t component, std::uint16_t flags)
{
    std::string g = Bytes16(0xFFFF); // -1 contours
    // The triangle's box of 0 to 500 moved right by the 100 units that the component's x offset
    // states below.
    for (int v : {100, 0, 600, 700})
        g += Bytes16(static_cast<std::uint16_t>(v));
    g += Bytes16(flags) + Bytes16(component) + Bytes16(100) + Bytes16(0);
    return g;
}

std::string Head(std::uint16_t locaFormat)
{
    std::string head(54, '\0');
    Put32(head, 0, 0x00010000);
    Put32(head, 12, 0x5F0F3CF5);
    Put16(head, 18, 1000); // units per em
    Put16(head, 40, 600);
    Put16(head, 42, 700);
    // 1 announces 32-bit loca entries, as TestTrueTypeTables writes them; the CFF font has no loca
    // and passes 0.
    Put16(head, 50, locaFormat);
    return head;
}

std::string Hhea(std::uint16_t metrics)
{
    std::string hhea(36, '\0');
    Put32(hhea, 0, 0x00010000);
    Put16(hhea, 4, 800);
    Put16(hhea, 6, static_cast<std::uint16_t>(-200));
    Put16(hhea, 10, 600);
    Put16(hhea, 18, 1);
    Put16(hhea, 34, metrics);
    return hhea;
}

std::string Hmtx()
{
    // Pairs of advance width and left bearing, four bytes a glyph, so the table must hold four
    // times the count given to Hhea: 12 bytes for 3 glyphs.
    return Bytes16(500) + Bytes16(50) + Bytes16(550) + Bytes16(0) + Bytes16(600) + Bytes16(100);
}

std::string Maxp(std::uint16_t glyphs)
{
    return Bytes32(0x00005000) + Bytes16(glyphs);
}

// 'A' and 'B' in one segment (delta -64), and the closing 0xFFFF segment.
std::string Cmap()
{
    // The header takes 4 bytes and the single encoding record 8, which puts the subtable at the
    // stated offset 12.
    std::string cmap = Bytes16(0) + Bytes16(1) + Bytes16(3) + Bytes16(1) + Bytes32(12);
    // The stated length 32 is 14 bytes of header, 6 of end codes and pad, and 4 each of start
    // codes, deltas and range offsets.
    std::string sub =
        Bytes16(4) + Bytes16(32) + Bytes16(0) + Bytes16(4) + Bytes16(4) + Bytes16(1) + Bytes16(0);
    sub += Bytes16(66) + Bytes16(0xFFFF) + Bytes16(0);            // end codes, pad
    sub += Bytes16(65) + Bytes16(0xFFFF);                         // start codes
    // Deltas add modulo 65536: 'A' gives 65 - 64 = 1, 'B' gives 2, and the closing 0xFFFF + 1
    // wraps to glyph 0.
    sub += Bytes16(static_cast<std::uint16_t>(-64)) + Bytes16(1); // deltas
    sub += Bytes16(0) + Bytes16(0);                               // range offsets
    return cmap + sub;
}

std::string Kern()
{
    // The subtable's length 20 is its 14-byte header plus one 6-byte pair: left glyph 1, right
    // glyph 2, -100. The pair count lies at byte 10 of the table.
    return Bytes16(0) + Bytes16(1) + Bytes16(0) + Bytes16(20) + Bytes16(1) + Bytes16(1) + Bytes16(6) +
           Bytes16(0) + Bytes16(0) + Bytes16(1) + Bytes16(2) + Bytes16(static_cast<std::uint16_t>(-100));
}

// A CFF number as a 16-bit operand.
std::string CffNumber(int v)
{
    return std::string(1, '\x1c') + Bytes16(static_cast<std::uint16_t>(v));
}

std::string CffIndex(const std::vector<std::string>& entries)
{
    // An empty index is its zero count alone, without offset size or offsets; Cff counts on these
    // two bytes.
    if (entries.empty()) return Bytes16(0);
    std::string index = Bytes16(static_cast<std::uint16_t>(entries.size())) + std::string(1, '\x02');
    // Offsets count from the byte before the data, so the first is 1, and one more than the number
    // of entries is written to mark the last end. They are 16-bit, so the data must stay below
    // 65535 bytes.
    std::uint32_t offset = 1;
    index += Bytes16(offset);
    std::string data;
    for (const std::string& e : entries)
    {
        offset += static_cast<std::uint32_t>(e.size());
        index += Bytes16(offset);
        data += e;
    }
    return index + data;
}

std::string CffOutline(int x, const std::vector<int>& line)
{
    // The line operands are dx, dy pairs from the start point. For the box, 50,0 goes to 450,0,
    // then 450,700, then 50,700, and the outline closes itself.
    std::string program = CffNumber(x) + CffNumber(0) + "\x15"; // rmoveto
    for (int v : line)
        program += CffNumber(v);
    return program + "\x05\x0e"; // rlineto, endchar
}

std::string Cff(const TestCffShape& shape)
{
    const std::string header("\x01\x00\x04\x04", 4);
    const std::string names = CffIndex({"T"});
    // The top dictionary: CharStrings at a 32-bit offset (operand 29), operator 17.
    const std::size_t topSize = 6;
    // Adds up what precedes the glyph programs: 4 header, 8 names, 13 top index and two empty
    // indexes of 2 bytes, so 29. The sum must follow any change to those parts.
    const std::size_t charStrings = header.size() + names.size() + (2 + 1 + 4 + topSize) + 2 + 2;
    const std::uint32_t stated =
        shape.charStringsOffset ? shape.charStringsOffset : std::uint32_t(charStrings);
    // The fixed five-byte operand keeps the dictionary at 6 bytes whatever offset it states, so
    // the offset can be worked out before the dictionary exists.
    const std::string top = std::string(1, '\x1d') + Bytes32(stated) + "\x11";
    std::string cff = header + names + CffIndex({top}) + CffIndex({}) + CffIndex({});
    cff += CffIndex({CffOutline(50, {400, 0, 0, 700, -400, 0}), CffOutline(0, {500, 0, -250, 700}),
                     CffOutline(100, {500, 0, -250, 700})});
    return cff;
}

std::string ZlibStored(const std::string& raw)
{
    std::string z = "\x78\x01";
    std::size_t at = 0;
    // A stored block holds at most 65535 bytes, so 70000 become blocks of 65535 and 4465. The test
    // at the end lets empty input still write one final block of length 0.
    do
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        // The length and its complement go low byte first, unlike the big-endian checksum at the
        // end.
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes: 64 zero bytes leave a at 1 and bring b to 64, giving
    // 0x00400001.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return z + Bytes32(b << 16 | a);
}

std::uint32_t Crc(const std::string& bytes)
{
    // The bitwise, reflected CRC-32 that PNG uses, low bit first, started with all ones and
    // inverted at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth = 8, int colourType = 6)
{
    // 13 bytes of data, so the whole chunk is 25 bytes long; the last three zeros select deflate,
    // the standard filters and no interlacing.
    std::string data = Bytes32(width) + Bytes32(height);
    data += static_cast<char>(bitDepth);
    data += static_cast<char>(colourType);
    data += std::string(3, '\0');
    return PngChunk("IHDR", data);
}
} // namespace

void Put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Writing at the very end appends, which is how Bytes16 fills an empty string; a gap is filled
    // with zeros, and bytes already there are overwritten in place.
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>((value >> 8) & 0xFF);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value & 0xFFFF);
}

std::string AssembleFont(const FontTables& tables, std::uint32_t version)
{
    std::string file = Bytes32(version) + Bytes16(static_cast<std::uint16_t>(tables.size())) + Bytes16(0) +
                       Bytes16(0) + Bytes16(0);
    // Table offsets count from the start of the file: with 8 tables the first lies at 12 + 16 * 8
    // = 140.
    std::size_t offset = 12 + 16 * tables.size();
    std::string data;
    for (const auto& [tag, bytes] : tables)
    {
        std::string record = tag.substr(0, 4);
        record.resize(4, ' ');
        // Sums the table as big-endian 32-bit words, wrapping on overflow; a short last word
        // counts as if padded with zeros.
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            sum += static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (3 - i % 4));
        file += record + Bytes32(sum) + Bytes32(static_cast<std::uint32_t>(offset + data.size())) +
                Bytes32(static_cast<std::uint32_t>(bytes.size()));
        // The record above takes the offset before the append and the length without padding: a
        // 6-byte maxp states 6 but fills 8, so the next table starts on a multiple of 4.
        data += bytes;
        data.resize((data.size() + 3) / 4 * 4, '\0');
    }
    return file + data;
}

FontTables TestTrueTypeTables(const TestFontShape& shape)
{
    const std::vector<std::string> glyphs = {
        SimpleGlyph({{50, 0}, {450, 0}, {450, 700}, {50, 700}}, {3}),
        SimpleGlyph({{0, 0}, {500, 0}, {250, 700}}, {2}),
        CompositeGlyph(shape.componentGlyph, shape.componentFlags),
    };
    // One entry more than there are glyphs: 0, 34, 64, 82. A glyph ends where the next begins.
    std::string glyf, loca = Bytes32(0);
    for (const std::string& g : glyphs)
    {
        glyf += g;
        loca += Bytes32(static_cast<std::uint32_t>(glyf.size()));
    }
    return {{"cmap", Cmap()}, {"glyf", glyf},   {"head", Head(1)}, {"hhea", Hhea(3)},
            {"hmtx", Hmtx()}, {"kern", Kern()}, {"loca", loca},    {"maxp", Maxp(3)}};
}

std::string TestTrueTypeFont(const TestFontShape& shape)
{
    return AssembleFont(TestTrueTypeTables(shape));
}

std::string TestCffFont(const TestCffShape& shape)
{
    return AssembleFont({{"CFF ", Cff(shape)},
                         {"cmap", Cmap()},
                         {"head", Head(0)},
                         {"hhea", Hhea(3)},
                         {"hmtx", Hmtx()},
                         {"maxp", Maxp(3)}},
                        0x4F54544F); // "OTTO"
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    // The length counts the data alone, while the CRC covers type and data but not the length.
    return Bytes32(static_cast<std::uint32_t>(data.size())) + type + data + Bytes32(Crc(type + data));
}

std::string TestPng(int width, int height, std::uint32_t rgba)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw += '\0'; // no filter
        for (int x = 0; x < width; ++x)
            raw += Bytes32(rgba);
    }
    return kPngSignature + Ihdr(std::uint32_t(width), std::uint32_t(height)) +
           PngChunk("IDAT", ZlibStored(raw)) + PngChunk("IEND", "");
}

std::vector<DamagedFile> DamagedFonts()
{
    std::vector<DamagedFile> files;
    // Takes tables that are already damaged. Each case starts from a fresh set, so faults don't
    // add up.
    const auto add = [&](const std::string& name, const FontTables& tables, const std::string& problem) {
        files.push_back({name, AssembleFont(tables), problem});
    };
    {
        FontTables t = TestTrueTypeTables();
        Put32(t["cmap"], 8, 0x7FFFFFF0u);
        add("cmap-offset-past-end.ttf", t, "character map (cmap) points past the end");
    }
    {
        FontTables t = TestTrueTypeTables();
        Put16(t["cmap"], 12, 2);
        add("cmap-format-2.ttf", t, "of format 2, which the font library does not read");
    }
    {
        FontTables t = TestTrueTypeTables();
        Put16(t["kern"], 10, 1000);
        add("kern-claims-1000-pairs.ttf", t, "claims 1000 pairs but holds fewer");
    }
    {
        FontTables t = TestTrueTypeTables();
        // Glyph count, metric count and widths grow together, leaving loca as the table that is
        // too short.
        Put16(t["maxp"], 4, 60);
        Put16(t["hhea"], 34, 60);
        t["hmtx"].resize(4 * 60);
        // The new delta -15 sends 'A' to glyph 50, while loca describes glyphs 0 to 2.
        Put16(t["cmap"], 36, static_cast<std::uint16_t>(50 - 65));
        add("glyph-past-loca.ttf", t, "lies past its glyph locations (loca)");
    }
    {
        FontTables t = TestTrueTypeTables();
        // Byte 8 is entry 2, the end of glyph 1 and the start of glyph 2; glyf holds 82 bytes.
        Put32(t["loca"], 8, 100000);
        add("loca-past-glyf.ttf", t, "point past the end of the glyphs (glyf)");
    }
    {
        FontTables t = TestTrueTypeTables();
        // Leaves the width of glyph 0 while hhea still counts 3.
        t["hmtx"].resize(4);
        add("hmtx-shorter-than-its-count.ttf", t, "glyph widths (hmtx) stop before glyph");
    }
    {
        FontTables t = TestTrueTypeTables();
        // Swapping both bytes of the two fields gives ascent -200 and descent 800.
        std::swap(t["hhea"][4], t["hhea"][6]);
        std::swap(t["hhea"][5], t["hhea"][7]);
        add("ascent-below-descent.ttf", t, "does not lie above its descent");
    }
    add("composite-contains-itself.ttf", TestTrueTypeTables({.componentGlyph = 2}), "contains itself");
    // Without the XY bit the component's 100 and 0 are read as point numbers instead of offsets.
    add("composite-point-matching.ttf", TestTrueTypeTables({.componentFlags = 0x0001}), "point matching");
    {
        // Glyph 1 as two contours, the second a single point off the curve.
        FontTables t = TestTrueTypeTables();
        const std::string box = SimpleGlyph({{50, 0}, {450, 0}, {450, 700}, {50, 700}}, {3});
        const std::string odd = SimpleGlyph({{0, 0}, {500, 0}, {250, 700, false}}, {1, 2});
        t["glyf"] = box + odd + CompositeGlyph(1, 3);
        // The entry at byte 4 stays right because the box is unchanged; the new triangle takes 32
        // bytes instead of 30, so the next two become 66 and 84.
        Put32(t["loca"], 8, static_cast<std::uint32_t>(box.size() + odd.size()));
        Put32(t["loca"], 12, static_cast<std::uint32_t>(t["glyf"].size()));
        add("contour-of-one-point-off-the-curve.ttf", t, "one point off the curve");
    }
    files.push_back({"cff-charstrings-past-end.ttf", TestCffFont({.charStringsOffset = 0x00FFFFFF}),
                     "place their glyph programs outside their table"});
    // 40 bytes hold the 12-byte header, one 16-byte record and 12 bytes of the second.
    files.push_back(
        {"directory-cut-off.ttf", TestTrueTypeFont().substr(0, 40), "table directory is cut off"});
    return files;
}

std::vector<DamagedFile> DamagedPictures()
{
    const std::string good = TestPng(4, 4);
    const std::string ihdr = Ihdr(4, 4);
    std::vector<DamagedFile> files;
    // Cut off right after an ancillary chunk's length and type.
    files.push_back(
        {"cut-after-a-chunk-header.png", kPngSignature + ihdr + Bytes32(20) + "tEXt", "a PNG cut off"});
    // An end chunk without data is 12 bytes: length, type and CRC.
    files.push_back({"no-end-chunk.png", good.substr(0, good.size() - 12), "cut off before its end chunk"});
    {
        std::string flipped = good;
        // Ten bytes into the chunk lies the third byte of its data, after length and type. The
        // stored CRC is left as it was, so it no longer fits.
        flipped[kPngSignature.size() + ihdr.size() + 10] ^= 0x40; // a byte of the image data
        files.push_back({"crc-mismatch.png", flipped, "CRC does not match"});
    }
    files.push_back({"side-of-20000.png",
                     kPngSignature + Ihdr(20000, 4) + PngChunk("IDAT", ZlibStored("")) + PngChunk("IEND", ""),
                     "each side must be 1 to 16384"});
    // Both sides are within the limit, but the pixels would need 16384 * (1 + 4 * 16384) =
    // 1,073,758,208 bytes, against 64 here.
    files.push_back({"image-data-far-too-short.png",
                     kPngSignature + Ihdr(16384, 16384) +
                         PngChunk("IDAT", ZlibStored(std::string(64, '\0'))) + PngChunk("IEND", ""),
                     "far too short for its size"});
    // Ihdr computes a matching CRC for the odd depth, so the layout is the fault and not the
    // checksum.
    files.push_back({"bit-depth-7.png",
                     kPngSignature + Ihdr(4, 4, 7) + good.substr(kPngSignature.size() + ihdr.size()),
                     "unknown pixel layout"});
    files.push_back({"header-not-first.png",
                     kPngSignature + PngChunk("tEXt", "a") + good.substr(kPngSignature.size()),
                     "does not start with its header"});
    // Other formats under a ".png" name: a 20-byte PNM header declaring 150 million x 39 pixels,
    // and a BMP header declaring 100000 x 50000 pixels of 32 bits (20 GB).
    files.push_back({"pnm-150000000-by-39.png", "P6\n150000000 39\n255\n", "not a PNG file"});
    {
        std::string bmp(54, '\0');
        bmp[0] = 'B';
        bmp[1] = 'M';
        // BMP stores numbers low byte first, so Put32 does not fit here.
        const auto le32 = [&bmp](std::size_t at, std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        le32(10, 54);
        le32(14, 40);
        le32(18, 100000);
        le32(22, 50000);
        bmp[26] = 1;
        bmp[28] = 32;
        files.push_back({"bmp-of-20-gigabytes.png", bmp, "not a PNG file"});
    }
    return files;
}

} // namespace KivTest
