/*
 * Reads a font file's bytes the way the font library will when it draws one range of codes, and
 * refuses the file where a read would leave its table, a program run too long or a coordinate
 * overflow 16 bits. CheckTrueTypeFont builds a FontCheck whose Run goes through directory, tables,
 * character map and kerning in that order, because each stage leans on offsets stored before it,
 * and then through the glyphs. FontCheck decodes TrueType outlines itself and hands CFF ones to a
 * CffCheck, which writes into the same Verdict. That shared Verdict, not a return value alone,
 * decides the result.
 */
#include "engine/gfx/resources/FontFileCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

// Every reading step below follows what the font library does with the same bytes, in the same
// integer widths, so that the places checked are the places it will read; where the library would
// assert, the check refuses.
namespace Kiv
{
namespace
{
using TrueTypeLimits::kMaxCharstringSteps;
using TrueTypeLimits::kMaxCompositeDepth;
using TrueTypeLimits::kMaxGlyphVertices;
using TrueTypeLimits::kMaxRangeVertices;

// Outline coordinates the library keeps in 16 bits; a value it would have to squeeze into them
// from further out is refused, with a little room for its float rounding.
constexpr double kMaxCoordinate = 32766.0;

// A stretch of the file, [begin, end), in absolute offsets.
struct Span
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    // Tells a missing table from one of length zero: a default Span holds nothing, not even a read
    // of zero bytes.
    bool present = false;

    std::uint64_t Length() const { return end - begin; }
    // Compares n with the room left instead of adding it to the position, so a huge n cannot wrap
    // around. In [100, 110) a read of 2 at 108 fits and one of 3 does not; zero bytes at 110 also
    // fit.
    bool Holds(std::uint64_t at, std::uint64_t n) const
    {
        return present && at >= begin && at <= end && n <= end - at;
    }
};

// The file's bytes, read big-endian; every read is of a place checked before.
class Bytes
{
public:
    explicit Bytes(std::string_view bytes) : mBytes(bytes) {}
    std::uint64_t Size() const { return mBytes.size(); }
    // The cast matters where char is signed: without it a byte of 0xFF would widen to 0xFFFFFFFF
    // and spoil every wider number built from it.
    std::uint32_t U8(std::uint64_t at) const { return static_cast<unsigned char>(mBytes[at]); }
    std::uint32_t U16(std::uint64_t at) const { return U8(at) << 8 | U8(at + 1); }
    // Takes the top bit as the sign, so 0xFFFE reads as -2.
    int S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
    // Compares exactly four bytes, so shorter names carry their trailing space, as in "CFF ".
    bool TagIs(std::uint64_t at, const char* tag) const { return mBytes.compare(at, 4, tag, 4) == 0; }

private:
    // A view without ownership: the caller's buffer has to stay alive and unchanged for as long as
    // the check runs.
    std::string_view mBytes;
};

// A box of coordinates, empty until the first one is added.
struct Box
{
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;

    // The first point sets all four sides. Widening from the zero defaults instead would pull the
    // origin into every box.
    void Add(double x, double y)
    {
        if (!any)
        {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// What the check learns of one glyph's outline: its size as the library will build it, how deep
// its components nest, the box its points span (control points included) and the box of every
// coordinate the library stores for it (the points, and the zero control points of its lines).
struct Outline
{
    std::uint64_t vertices = 0;
    // 0 for a glyph without components, otherwise one more than its tallest component. It lets a
    // stored outline be tested again at another depth without walking its parts.
    int height = 0;
    Box points;
    Box stored;
};

// Refusal is sticky: the first reason found is the one reported.
class Verdict
{
public:
    // Returns false in every case, so a bool function can report and leave in one statement, and a
    // test can be written as "holds, or fail".
    bool Fail(const std::string& why)
    {
        if (mProblem.empty()) mProblem = why;
        return false;
    }
    bool Failed() const { return !mProblem.empty(); }
    const std::string& Problem() const { return mProblem; }

private:
    std::string mProblem;
};

// ---------------------------------------------------------------------------------------------
// CFF outlines

// A buffer as the library keeps one: a start in the file, a size (the whole CFF data is given
// 512 MB, whatever the table's length) and a cursor.
struct CffBuf
{
    // Absolute offset in the file, whereas the cursor counts from this start.
    std::uint64_t start = 0;
    // Signed and 64 bits wide so that a sum gone negative or past the int range is still visible
    // when Seek tests it. A default buffer has size 0 and reads as zeros without a failure.
    std::int64_t size = 0;
    std::int64_t cursor = 0;
};

// Walks the CFF table with the library's own buffer steps. Open has to succeed with readable set
// before CheckGlyph is called, since it fills the indexes that glyph programs and subroutines are
// taken from. The Bytes and the Verdict are held by reference and must outlive the object.
class CffCheck
{
public:
    CffCheck(const Bytes& bytes, const Span& table, Verdict& verdict)
        : mBytes(bytes), mTable(table), mVerdict(verdict)
    {
    }

    // The library's opening of the CFF data. False when it would read outside the table or assert;
    // when it would merely decline the font, readable is false.
    bool Open(bool& readable);
    // The glyph programs of the glyphs the bake draws.
    bool CheckGlyph(std::uint32_t glyph, Outline& outline);
    int GlyphCount() const { return mGlyphCount; }

private:
    static constexpr std::int64_t kRootSize = 512ll * 1024 * 1024;

    bool Fail(const std::string& why) { return mVerdict.Fail("its CFF outlines " + why); }
    bool Failed() const { return mVerdict.Failed(); }

    std::uint32_t Get8(CffBuf& b);
    std::uint32_t Peek8(CffBuf& b);
    void Seek(CffBuf& b, std::int64_t offset);
    void Skip(CffBuf& b, std::int64_t offset) { Seek(b, b.cursor + offset); }
    std::uint32_t Get(CffBuf& b, int n);
    static CffBuf Range(const CffBuf& b, std::int64_t offset, std::int64_t size);
    CffBuf GetIndex(CffBuf& b);
    int IndexCount(CffBuf b);
    CffBuf IndexGet(CffBuf b, int i);
    std::uint32_t DictInt(CffBuf& b);
    void SkipOperand(CffBuf& b);
    CffBuf DictGet(CffBuf& b, int key);
    void DictGetInts(CffBuf& b, int key, int count, std::uint32_t* out);
    CffBuf GetSubrs(CffBuf cff, CffBuf fontDict);
    CffBuf GetSubr(CffBuf index, int n);
    CffBuf GlyphSubrs(std::uint32_t glyph);
    bool Run(std::uint32_t glyph, Outline& outline);

    const Bytes& mBytes;
    Span mTable;
    Verdict& mVerdict;
    CffBuf mRoot, mCharstrings, mGlobalSubrs, mSubrs, mFontDicts, mFdSelect;
    int mGlyphCount = 0;
};

// Two ends are kept apart. Past the buffer's own end the result is 0 and nothing is reported, as
// the library reads it; past the end of the table, which the oversized root buffer can reach, the
// font is refused.
std::uint32_t CffCheck::Get8(CffBuf& b)
{
    if (b.cursor >= b.size) return 0;
    const std::uint64_t at = b.start + static_cast<std::uint64_t>(b.cursor);
    if (!mTable.Holds(at, 1))
    {
        Fail("lead past the end of their table");
        // Puts the cursor at the end so that loops running while cursor < size stop after the
        // failure.
        b.cursor = b.size;
        return 0;
    }
    ++b.cursor;
    return mBytes.U8(at);
}

// Works on a copy, so the cursor stays put, yet a peek beyond the table is still recorded because
// the verdict is shared.
std::uint32_t CffCheck::Peek8(CffBuf& b)
{
    CffBuf copy = b;
    return Get8(copy);
}

// The position just after the last byte is allowed. With size 10 and cursor 8, a Skip of 2 lands
// on the end, while a Skip of 3 asks for 11 and fails. Skip comes through here too, so steps
// backwards get the same test.
void CffCheck::Seek(CffBuf& b, std::int64_t offset)
{
    // Offsets are ints in the library: one that left the int range would already be undefined.
    if (offset > b.size || offset < 0 || offset > std::numeric_limits<int>::max())
    {
        Fail("point outside their data");
        b.cursor = b.size;
        return;
    }
    b.cursor = offset;
}

// Joins n bytes, highest first: 01 02 gives 258. Bytes missing at the end of the buffer count as
// zero, so a lone 01 read as two bytes gives 256.
std::uint32_t CffCheck::Get(CffBuf& b, int n)
{
    if (n < 1 || n > 4)
    {
        Fail("use offsets of " + std::to_string(n) + " bytes");
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | Get8(b);
    return v;
}

// Cuts a piece out of b with its cursor at 0. A piece that does not fit comes back empty without a
// failure, and the callers treat that like an absent item.
CffBuf CffCheck::Range(const CffBuf& b, std::int64_t offset, std::int64_t size)
{
    if (offset < 0 || size < 0 || offset > b.size || size > b.size - offset) return {};
    return {b.start + static_cast<std::uint64_t>(offset), size, 0};
}

// Reads the index at the cursor, leaves the cursor just behind it and returns a buffer over the
// whole index, its count included. The layout is count, offset size, count + 1 offsets, data. With
// 2 entries, one-byte offsets and the values 1, 4, 6, the offsets end at byte 6 and the data at
// byte 11. An index of count 0 is only its two count bytes.
CffBuf CffCheck::GetIndex(CffBuf& b)
{
    const std::int64_t start = b.cursor;
    const std::uint32_t count = Get(b, 2);
    if (count)
    {
        const std::uint32_t offsetSize = Get8(b);
        if (offsetSize < 1 || offsetSize > 4)
        {
            Fail("hold an index with offsets of " + std::to_string(offsetSize) + " bytes");
            return {};
        }
        Skip(b, std::int64_t(offsetSize) * count);
        const std::uint32_t last = Get(b, static_cast<int>(offsetSize));
        // Offsets count from 1, so a last offset of 0 would make the Skip below step backwards.
        if (last < 1 || last > mTable.Length())
        {
            Fail("hold an index that ends outside their table");
            return {};
        }
        // The last offset names the byte after the data, counted from 1, hence one less to skip.
        Skip(b, std::int64_t(last) - 1);
    }
    return Range(b, start, b.cursor - start);
}

// Takes the buffer by value, so the caller's cursor does not move. An empty buffer has count 0.
int CffCheck::IndexCount(CffBuf b)
{
    Seek(b, 0);
    return static_cast<int>(Get(b, 2));
}

CffBuf CffCheck::IndexGet(CffBuf b, int i)
{
    Seek(b, 0);
    const int count = static_cast<int>(Get(b, 2));
    const int offsetSize = static_cast<int>(Get8(b));
    if (i < 0 || i >= count)
    {
        Fail("ask for entry " + std::to_string(i) + " of an index of " + std::to_string(count));
        return {};
    }
    if (offsetSize < 1 || offsetSize > 4)
    {
        Fail("hold an index with offsets of " + std::to_string(offsetSize) + " bytes");
        return {};
    }
    // The offsets of entry i and entry i + 1 lie side by side, and the second one marks where
    // entry i ends.
    Skip(b, std::int64_t(i) * offsetSize);
    const std::uint32_t start = Get(b, offsetSize);
    const std::uint32_t end = Get(b, offsetSize);
    // The library adds and subtracts these as ints.
    if (start > mTable.Length() || end > mTable.Length())
    {
        Fail("hold an index entry outside their table");
        return {};
    }
    // The data starts at 3 + (count + 1) * offsetSize, and offsets count from 1, which leaves the
    // 2. With 2 one-byte offsets 1, 4, 6, entry 1 starts at 2 + 3 + 4 = 9 and is 2 bytes long. An
    // end before the start gives a negative size, which Range turns into an empty buffer.
    return Range(b, 2 + std::int64_t(count + 1) * offsetSize + start, std::int64_t(end) - start);
}

// The first byte selects the width of the number. 139 stands for 0 and 32 for -107; 247 followed
// by 0 gives 108, and 251 followed by 0 gives -108. Negative values wrap in the unsigned result,
// so a caller that wants the sign has to cast.
std::uint32_t CffCheck::DictInt(CffBuf& b)
{
    const std::uint32_t b0 = Get8(b);
    if (b0 >= 32 && b0 <= 246) return b0 - 139;
    if (b0 >= 247 && b0 <= 250) return (b0 - 247) * 256 + Get8(b) + 108;
    if (b0 >= 251 && b0 <= 254) return static_cast<std::uint32_t>(-int(b0 - 251) * 256 - int(Get8(b)) - 108);
    // The 16 bits are not sign-extended here. Run gets the sign back by casting to int16_t.
    if (b0 == 28) return Get(b, 2);
    if (b0 == 29) return Get(b, 4);
    Fail("hold a dictionary number the font library does not read");
    return 0;
}

// Only the movement of the cursor counts. A first byte of 30 opens a real number packed two digits
// to a byte and ended by a half-byte of F: after 30, the bytes 1A 5F are both consumed and the
// second one ends it.
void CffCheck::SkipOperand(CffBuf& b)
{
    const std::uint32_t b0 = Peek8(b);
    if (b0 == 30)
    {
        Skip(b, 1);
        while (b.cursor < b.size && !Failed())
        {
            const std::uint32_t v = Get8(b);
            if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
        }
    }
    else
        DictInt(b);
}

// Operands stand before their operator, so the start of the operands is remembered until the
// operator is known. In the bytes 149 17, key 17 returns the one byte 149, operator left out. A
// key that is not there gives an empty buffer.
CffBuf CffCheck::DictGet(CffBuf& b, int key)
{
    Seek(b, 0);
    while (b.cursor < b.size && !Failed())
    {
        const std::int64_t start = b.cursor;
        // Bytes below 28 are operators. At the end of the buffer Peek8 gives 0, which ends this
        // loop as well.
        while (Peek8(b) >= 28 && !Failed())
            SkipOperand(b);
        const std::int64_t end = b.cursor;
        int op = static_cast<int>(Get8(b));
        // The 0x100 keeps two-byte operators from colliding with one-byte ones: 12 followed by 6
        // is searched for as 0x100 | 6.
        if (op == 12) op = static_cast<int>(Get8(b)) | 0x100;
        if (op == key) return Range(b, start, end - start);
    }
    return Range(b, 0, 0);
}

// Entries of out without an operand keep what the caller put there. Open relies on this for its
// defaults, such as a charstring type of 2.
void CffCheck::DictGetInts(CffBuf& b, int key, int count, std::uint32_t* out)
{
    CffBuf operands = DictGet(b, key);
    for (int i = 0; i < count && operands.cursor < operands.size && !Failed(); ++i)
        out[i] = DictInt(operands);
}

// Finds the local subroutines of one font dictionary. Key 18 lists the private dictionary's size
// first and its offset second; key 19 inside it places the subroutine index. An empty result means
// there are none, and a program that calls one then stops.
CffBuf CffCheck::GetSubrs(CffBuf cff, CffBuf fontDict)
{
    std::uint32_t subrsOffset = 0, privateLoc[2] = {0, 0};
    DictGetInts(fontDict, 18, 2, privateLoc);
    if (!privateLoc[1] || !privateLoc[0]) return {};
    // The library passes these on as ints.
    if (privateLoc[0] > mTable.Length() || privateLoc[1] > mTable.Length())
    {
        Fail("place a private dictionary outside their table");
        return {};
    }
    CffBuf privateDict = Range(cff, privateLoc[1], privateLoc[0]);
    DictGetInts(privateDict, 19, 1, &subrsOffset);
    if (!subrsOffset) return {};
    if (subrsOffset > mTable.Length())
    {
        Fail("place their subroutines outside their table");
        return {};
    }
    // The subroutine offset counts from the private dictionary, not from the CFF data: a
    // dictionary at 500 with an offset of 40 puts the index at 540.
    Seek(cff, std::int64_t(privateLoc[1]) + subrsOffset);
    return GetIndex(cff);
}

// Names, top dictionaries, strings and global subroutines follow one another with no offsets to
// find them by, so each GetIndex call has to run in this order, even where its result is dropped,
// to bring the cursor to the next one.
bool CffCheck::Open(bool& readable)
{
    readable = false;
    mRoot = {mTable.begin, kRootSize, 0};
    CffBuf b = mRoot;
    Skip(b, 2);
    Seek(b, Get8(b)); // the header's size
    GetIndex(b);      // names
    const CffBuf topDicts = GetIndex(b);
    CffBuf topDict = IndexGet(topDicts, 0);
    GetIndex(b); // strings
    mGlobalSubrs = GetIndex(b);
    if (Failed()) return false;

    std::uint32_t charstrings = 0, charstringType = 2, fdArray = 0, fdSelect = 0;
    DictGetInts(topDict, 17, 1, &charstrings);
    DictGetInts(topDict, 0x100 | 6, 1, &charstringType);
    DictGetInts(topDict, 0x100 | 36, 1, &fdArray);
    DictGetInts(topDict, 0x100 | 37, 1, &fdSelect);
    mSubrs = GetSubrs(b, topDict);
    if (Failed()) return false;
    // The library opens only Type 2 glyph programs.
    if (charstringType != 2 || charstrings == 0) return true;
    // Fonts with several font dictionaries need the table that assigns glyphs to them. Without it
    // the font is declined through readable, not reported here as a fault.
    if (fdArray)
    {
        if (!fdSelect) return true;
        if (fdArray > mTable.Length() || fdSelect > mTable.Length())
            return Fail("place their font dictionaries outside their table");
        Seek(b, fdArray);
        mFontDicts = GetIndex(b);
        // The length of this table is not stored, so the range runs on to the end of the root
        // buffer, and Get8 catches a read that leaves the real table.
        mFdSelect = Range(b, fdSelect, b.size - fdSelect);
    }
    if (charstrings > mTable.Length()) return Fail("place their glyph programs outside their table");
    Seek(b, charstrings);
    mCharstrings = GetIndex(b);
    if (Failed()) return false;
    mGlyphCount = mCharstrings.size > 0 ? IndexCount(mCharstrings) : 0;
    readable = true;
    return !Failed();
}

// Subroutine numbers are stored shifted so that small ones fit in a single byte. An index of 100
// entries has bias 107, so -107 calls entry 0; with 2000 entries the bias is 1131. A number
// outside the index gives an empty buffer, which makes Run stop the program and not refuse the
// font.
CffBuf CffCheck::GetSubr(CffBuf index, int n)
{
    const int count = IndexCount(index);
    int bias = 107;
    if (count >= 33900)
        bias = 32768;
    else if (count >= 1240)
        bias = 1131;
    n += bias;
    if (n < 0 || n >= count) return {};
    return IndexGet(index, n);
}

// Finds which font dictionary a glyph belongs to. Format 0 stores one byte per glyph, format 3
// stores ranges in which each range's end is the next one's start.
CffBuf CffCheck::GlyphSubrs(std::uint32_t glyph)
{
    CffBuf select = mFdSelect;
    Seek(select, 0);
    const std::uint32_t format = Get8(select);
    int selector = -1;
    if (format == 0)
    {
        Skip(select, glyph);
        selector = static_cast<int>(Get8(select));
    }
    else if (format == 3)
    {
        const int ranges = static_cast<int>(Get(select, 2));
        int start = static_cast<int>(Get(select, 2));
        // With ranges starting at 0 for dictionary 0 and at 50 for dictionary 1, closed by 80,
        // glyph 60 misses the first range and takes dictionary 1.
        for (int i = 0; i < ranges && !Failed(); ++i)
        {
            const int v = static_cast<int>(Get8(select));
            const int end = static_cast<int>(Get(select, 2));
            if (int(glyph) >= start && int(glyph) < end)
            {
                selector = v;
                break;
            }
            start = end;
        }
    }
    // Still negative when the format is neither 0 nor 3 or no range holds the glyph.
    if (selector < 0)
    {
        Fail("give glyph " + std::to_string(glyph) + " no font dictionary");
        return {};
    }
    // IndexGet refuses a selector beyond the last font dictionary.
    return GetSubrs(mRoot, IndexGet(mFontDicts, selector));
}

// The outline builder's steps, checked: every point the library turns into an int must fit the
// 16 bits it is kept in.
class CffPen
{
public:
    explicit CffPen(Outline& outline) : mOutline(outline) {}
    // Finishes the contour before it, then starts a new one. On the first call all positions are
    // 0, so Close adds nothing.
    bool MoveTo(float dx, float dy)
    {
        if (!Close()) return false;
        mFirstX = mX = mX + dx;
        mFirstY = mY = mY + dy;
        return Vertex({mX, mY});
    }
    bool LineTo(float dx, float dy)
    {
        mX += dx;
        mY += dy;
        return Vertex({mX, mY});
    }
    // The offsets chain: each control point is relative to the point before it, and the end point
    // to the second control point.
    bool CurveTo(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3)
    {
        const float cx1 = mX + dx1, cy1 = mY + dy1;
        const float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
        mX = cx2 + dx3;
        mY = cy2 + dy3;
        return Vertex({mX, mY, cx1, cy1, cx2, cy2});
    }
    // A contour whose pen is not back at its start gets a closing line, which counts as one more
    // vertex.
    bool Close()
    {
        if (mFirstX != mX || mFirstY != mY) return Vertex({mFirstX, mFirstY});
        return true;
    }

private:
    // False means either too many vertices or a coordinate out of range; Run's tooFar tells them
    // apart by the vertex count.
    bool Vertex(std::initializer_list<float> coordinates)
    {
        ++mOutline.vertices;
        // Has to come before the casts below, because turning a float beyond the int range into an
        // int is undefined. Writing the test as "not within" also rejects a NaN.
        for (float c : coordinates)
            if (!(std::fabs(c) <= kMaxCoordinate)) return false;
        const float* c = coordinates.begin();
        // The box the library measures is of the end points and, for curves, both control points.
        for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2)
            mOutline.points.Add(static_cast<int>(c[i]), static_cast<int>(c[i + 1]));
        return mOutline.vertices <= kMaxGlyphVertices;
    }

    Outline& mOutline;
    float mX = 0, mY = 0, mFirstX = 0, mFirstY = 0;
};

// Plays one glyph program. s holds sp operands and stack holds depth callers. An early return of
// true covers both a finished glyph and a program the library gives up on. It does not cancel a
// failure already recorded, so the verdict has the last word.
bool CffCheck::Run(std::uint32_t glyph, Outline& outline)
{
    CffPen pen(outline);
    int inHeader = 1, maskBits = 0, depth = 0, sp = 0;
    bool hasSubrs = false;
    // Not initialised: an entry is read only below sp, which is why each operator tests its
    // operand count first.
    float s[48];
    CffBuf stack[10];
    CffBuf subrs = mSubrs;
    CffBuf b = IndexGet(mCharstrings, static_cast<int>(glyph));
    const auto tooFar = [&]
    {
        if (outline.vertices > kMaxGlyphVertices)
            return Fail("give glyph " + std::to_string(glyph) + " too many points");
        return Fail("draw glyph " + std::to_string(glyph) + " outside the coordinate range");
    };
    // The steps are counted across subroutine calls, so nested calls cannot multiply the work
    // beyond the limit.
    for (int steps = 0; b.cursor < b.size && !Failed(); ++steps)
    {
        if (steps > kMaxCharstringSteps) return Fail("run too long for glyph " + std::to_string(glyph));
        int i = 0;
        // Drawing and hint operators empty the operand stack. Numbers, calls and returns keep it,
        // since operands are gathered by the first and handed on by the other two.
        bool clearStack = true;
        const std::uint32_t b0 = Get8(b);
        switch (b0)
        {
        case 0x13: // hintmask
        case 0x14: // cntrmask
            // Operands waiting before the first mask are stem hints without an operator of their
            // own, two to a stem. With 5 operands that makes 2 stems, the odd one being the
            // glyph's width.
            if (inHeader) maskBits += sp / 2;
            inHeader = 0;
            // The mask has one bit per stem, rounded up to whole bytes: 10 stems take 2. Without
            // this skip the mask would be read as operators.
            Skip(b, (maskBits + 7) / 8);
            break;
        case 0x01: // hstem
        case 0x03: // vstem
        case 0x12: // hstemhm
        case 0x17: // vstemhm
            maskBits += sp / 2;
            break;
        case 0x15: // rmoveto
            inHeader = 0;
            if (sp < 2) return true;
            // Takes the operands from the top of the stack, so a width standing in front of them
            // is ignored.
            if (!pen.MoveTo(s[sp - 2], s[sp - 1])) return tooFar();
            break;
        case 0x04: // vmoveto
            inHeader = 0;
            if (sp < 1) return true;
            if (!pen.MoveTo(0, s[sp - 1])) return tooFar();
            break;
        case 0x16: // hmoveto
            inHeader = 0;
            if (sp < 1) return true;
            if (!pen.MoveTo(s[sp - 1], 0)) return tooFar();
            break;
        case 0x05: // rlineto
            if (sp < 2) return true;
            for (; i + 1 < sp; i += 2)
                if (!pen.LineTo(s[i], s[i + 1])) return tooFar();
            break;
        case 0x07: // vlineto
        case 0x06: // hlineto
        {
            if (sp < 1) return true;
            bool horizontal = b0 == 0x06;
            // The direction flips after every operand, starting with the one the operator names.
            for (; i < sp; ++i, horizontal = !horizontal)
                if (!(horizontal ? pen.LineTo(s[i], 0) : pen.LineTo(0, s[i]))) return tooFar();
            break;
        }
        case 0x1F: // hvcurveto
        case 0x1E: // vhcurveto
        {
            if (sp < 4) return true;
            bool vertical = b0 == 0x1E;
            for (; i + 3 < sp; i += 4, vertical = !vertical)
            {
                // Only the last curve may have a fifth operand, which keeps it from ending
                // parallel to an axis. With 9 operands, i = 0 leaves 9 and takes 0, and i = 4
                // leaves 5 and takes s[8].
                const float last = (sp - i == 5) ? s[i + 4] : 0.0f;
                const bool drawn = vertical ? pen.CurveTo(0, s[i], s[i + 1], s[i + 2], s[i + 3], last)
                                            : pen.CurveTo(s[i], 0, s[i + 1], s[i + 2], last, s[i + 3]);
                if (!drawn) return tooFar();
            }
            break;
        }
        case 0x08: // rrcurveto
            if (sp < 6) return true;
            for (; i + 5 < sp; i += 6)
                if (!pen.CurveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return tooFar();
            break;
        case 0x18: // rcurveline
            if (sp < 8) return true;
            // Holds back two operands for the closing line: with 8, one curve uses s[0] to s[5]
            // and the line s[6] and s[7].
            for (; i + 5 < sp - 2; i += 6)
                if (!pen.CurveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return tooFar();
            if (i + 1 >= sp) return true;
            if (!pen.LineTo(s[i], s[i + 1])) return tooFar();
            break;
        case 0x19: // rlinecurve
            if (sp < 8) return true;
            // Holds back six operands for the closing curve: with 8, one line uses s[0] and s[1]
            // and the curve s[2] to s[7].
            for (; i + 1 < sp - 6; i += 2)
                if (!pen.LineTo(s[i], s[i + 1])) return tooFar();
            if (i + 5 >= sp) return true;
            if (!pen.CurveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return tooFar();
            break;
        case 0x1A: // vvcurveto
        case 0x1B: // hhcurveto
        {
            if (sp < 4) return true;
            // An odd operand count puts a sideways offset in front, which applies to the first
            // curve alone, so f goes back to 0 after it.
            float f = 0.0f;
            if (sp & 1)
            {
                f = s[i];
                ++i;
            }
            for (; i + 3 < sp; i += 4)
            {
                const bool drawn = b0 == 0x1B ? pen.CurveTo(s[i], f, s[i + 1], s[i + 2], s[i + 3], 0.0f)
                                              : pen.CurveTo(f, s[i], s[i + 1], s[i + 2], 0.0f, s[i + 3]);
                if (!drawn) return tooFar();
                f = 0.0f;
            }
            break;
        }
        case 0x0A: // callsubr
            // The lookup is put off until the first local call and done once per glyph. Fonts
            // without a selection table keep the subroutines of the top dictionary.
            if (!hasSubrs)
            {
                if (mFdSelect.size) subrs = GlyphSubrs(glyph);
                hasSubrs = true;
            }
            [[fallthrough]];
        case 0x1D: // callgsubr
        {
            if (sp < 1) return true;
            const int v = static_cast<int>(s[--sp]);
            // Matches the ten entries of stack; a deeper call ends the program before anything is
            // written past them.
            if (depth >= 10) return true;
            // The saved copy has its cursor behind the call, so a return goes on with the next
            // operator.
            stack[depth++] = b;
            b = GetSubr(b0 == 0x0A ? subrs : mGlobalSubrs, v);
            if (b.size == 0) return true;
            b.cursor = 0;
            clearStack = false;
            break;
        }
        case 0x0B: // return
            if (depth <= 0) return true;
            b = stack[--depth];
            clearStack = false;
            break;
        case 0x0E: // endchar
            if (!pen.Close()) return tooFar();
            return true;
        case 0x0C: // two-byte escape: the flex family
        {
            const std::uint32_t b1 = Get8(b);
            bool drawn = true;
            switch (b1)
            {
            case 0x22: // hflex
                if (sp < 7) return true;
                // The second curve takes s[2] back off, so the pen ends at the height it started
                // from.
                drawn =
                    pen.CurveTo(s[0], 0, s[1], s[2], s[3], 0) && pen.CurveTo(s[4], 0, s[5], -s[2], s[6], 0);
                break;
            case 0x23: // flex
                if (sp < 13) return true;
                drawn = pen.CurveTo(s[0], s[1], s[2], s[3], s[4], s[5]) &&
                        pen.CurveTo(s[6], s[7], s[8], s[9], s[10], s[11]);
                break;
            case 0x24: // hflex1
                if (sp < 9) return true;
                // The last offset cancels the sum of the vertical ones before it, s[1] + s[3] +
                // s[7], which brings the pen back to its starting height.
                drawn = pen.CurveTo(s[0], s[1], s[2], s[3], s[4], 0) &&
                        pen.CurveTo(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
                break;
            case 0x25: // flex1
            {
                if (sp < 11) return true;
                const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
                const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
                // The one remaining operand moves along the axis with the larger total, and the
                // other axis returns to its start. With dx = 100 and dy = 5, the end offset is
                // s[10] across and -5 down.
                float dx6 = s[10], dy6 = s[10];
                if (std::fabs(dx) > std::fabs(dy))
                    dy6 = -dy;
                else
                    dx6 = -dx;
                drawn = pen.CurveTo(s[0], s[1], s[2], s[3], s[4], s[5]) &&
                        pen.CurveTo(s[6], s[7], s[8], s[9], dx6, dy6);
                break;
            }
            default:
                return true;
            }
            if (!drawn) return tooFar();
            break;
        }
        default:
        {
            if (b0 != 255 && b0 != 28 && b0 < 32) return true;
            float f;
            // A 32-bit number with 16 bits of fraction: 0x00018000 gives 1.5.
            if (b0 == 255)
                f = static_cast<float>(static_cast<std::int32_t>(Get(b, 4))) / 0x10000;
            else
            {
                // DictInt reads the first byte itself, so the cursor steps back onto it.
                Skip(b, -1);
                f = static_cast<float>(static_cast<std::int16_t>(DictInt(b)));
            }
            // The stack is full at 48, and one more number stops the program before it is stored.
            if (sp >= 48) return true;
            s[sp++] = f;
            clearStack = false;
            break;
        }
        }
        if (clearStack) sp = 0;
    }
    return !Failed();
}

bool CffCheck::CheckGlyph(std::uint32_t glyph, Outline& outline)
{
    if (glyph >= static_cast<std::uint32_t>(mGlyphCount))
        return Fail("have no glyph program for glyph " + std::to_string(glyph));
    // Vertices counted before a program stops early remain in the result and so add to the range's
    // total. The caller's outline changes only when Run returns true.
    Outline drawn;
    if (!Run(glyph, drawn)) return false;
    // A program that stops with an error draws nothing.
    outline = drawn;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The font

class FontCheck
{
public:
    // Keeps only a view of the bytes. endCode is exclusive, and a range with endCode not above
    // firstCode still has glyph 0 checked.
    FontCheck(std::string_view bytes, int firstCode, int endCode)
        : mBytes(bytes), mFirstCode(firstCode), mEndCode(endCode)
    {
    }
    TrueTypeCheck Run();

private:
    bool Fail(const std::string& why) { return mVerdict.Fail(why); }
    bool Failed() const { return mVerdict.Failed(); }
    // n bytes at the table's offset relative
    bool Need(const Span& table, std::uint64_t at, std::uint64_t n, const char* what)
    {
        return table.Holds(at, n) || Fail(std::string("its ") + what + " leads past the end of its table");
    }

    bool ReadDirectory();
    Span FindTable(const char* tag) const;
    bool CheckTables();
    bool SelectCharacterMap();
    bool GlyphForCode(int code, std::uint32_t& glyph);
    bool GlyphFormat4(int code, std::uint32_t& glyph);
    bool GlyphFormat12(int code, std::uint32_t& glyph);
    bool CheckKerning();
    bool CheckHorizontalMetrics(std::uint32_t glyph);
    bool CheckBox(std::uint32_t glyph, const Outline& outline, int x0, int y0, int x1, int y1);
    bool CheckGlyph(std::uint32_t glyph);
    bool TrueTypeOutline(std::uint32_t glyph, int depth, const Outline*& outline);
    bool SimpleOutline(std::uint64_t at, std::uint64_t end, int contours, Outline& outline);
    bool CompositeOutline(std::uint64_t at, std::uint64_t end, int depth, Outline& outline);
    bool GlyphData(std::uint32_t glyph, std::uint64_t& at, std::uint64_t& end);

    Bytes mBytes;
    int mFirstCode, mEndCode;
    Verdict mVerdict;
    // 0 for a plain font, or the offset of the first font in a collection. Table offsets are not
    // relative to it; they count from the start of the file.
    std::uint64_t mFontStart = 0;
    Span mDirectory;
    Span mCmap, mHead, mHhea, mHmtx, mMaxp, mLoca, mGlyf, mKern, mCff;
    std::uint64_t mIndexMap = 0;
    std::uint32_t mGlyphCount = 0;
    std::uint32_t mLongMetrics = 0;
    std::uint32_t mLocaFormat = 0;
    int mEmHeight = 0;
    std::uint64_t mRangeVertices = 0;
    // Stores finished outlines so that shared components are decoded once. TrueTypeOutline hands
    // out pointers into it while deeper calls add entries, which works because a std::map never
    // moves its elements.
    std::map<std::uint32_t, Outline> mOutlines;
    // The glyphs whose outlines are being built at this moment, from the outermost composite
    // inwards.
    std::set<std::uint32_t> mInProgress;
    // Empty for a TrueType font and one element for a CFF font. A vector serves because CffCheck
    // has reference members and cannot be built before its table is known.
    std::vector<CffCheck> mCffCheck;
};

// Establishes what the later stages build on: the directory and every table it lists lie inside
// the file. With 9 tables the directory ends 12 + 16 * 9 = 156 bytes after the font's start.
bool FontCheck::ReadDirectory()
{
    const std::uint64_t size = mBytes.Size();
    if (size > TrueTypeLimits::kMaxFileBytes) return Fail("the file is too large for a font");
    if (size < 12) return Fail("the file is too short for a font");
    if (mBytes.TagIs(0, "ttcf"))
    {
        if (size < 16) return Fail("the font collection is cut off");
        mFontStart = mBytes.U32(12);
    }
    if (mFontStart + 12 > size) return Fail("the first font of the collection lies past the end of the file");
    const std::uint64_t tables = mBytes.U16(mFontStart + 4);
    if (mFontStart + 12 + 16 * tables > size) return Fail("its table directory is cut off");
    mDirectory = {mFontStart + 12, mFontStart + 12 + 16 * tables, true};
    for (std::uint64_t t = 0; t < tables; ++t)
    {
        const std::uint64_t record = mFontStart + 12 + 16 * t;
        // Widened to 64 bits first, since offset plus length could wrap in 32 bits and then look
        // small.
        if (std::uint64_t(mBytes.U32(record + 8)) + mBytes.U32(record + 12) > size)
            return Fail("a table lies past the end of the file");
    }
    return true;
}

Span FontCheck::FindTable(const char* tag) const
{
    // The first table of that name; one at offset 0 counts as missing, as it does for the library.
    for (std::uint64_t record = mDirectory.begin; record < mDirectory.end; record += 16)
        if (mBytes.TagIs(record, tag))
        {
            const std::uint64_t offset = mBytes.U32(record + 8);
            if (offset == 0) return {};
            return {offset, offset + mBytes.U32(record + 12), true};
        }
    return {};
}

bool FontCheck::CheckTables()
{
    mCmap = FindTable("cmap");
    mHead = FindTable("head");
    mHhea = FindTable("hhea");
    mHmtx = FindTable("hmtx");
    mMaxp = FindTable("maxp");
    mLoca = FindTable("loca");
    mGlyf = FindTable("glyf");
    mKern = FindTable("kern");
    if (!mCmap.present || !mHead.present || !mHhea.present || !mHmtx.present)
        return Fail("a table every font needs is missing (cmap, head, hhea or hmtx)");
    if (mGlyf.present && !mLoca.present) return Fail("it has glyphs but no glyph locations (loca)");
    // Fixed lengths are tested once here, so the field reads below need no test of their own.
    if (!Need(mHead, mHead.begin, 54, "header (head)")) return false;
    if (!Need(mHhea, mHhea.begin, 36, "horizontal header (hhea)")) return false;
    if (mMaxp.present && !Need(mMaxp, mMaxp.begin, 6, "glyph count (maxp)")) return false;
    // A font without a maxp table is taken to have 65535 glyphs, the bound used for every glyph
    // number afterwards.
    mGlyphCount = mMaxp.present ? mBytes.U16(mMaxp.begin + 4) : 0xFFFF;
    mLongMetrics = mBytes.U16(mHhea.begin + 34);
    mLocaFormat = mBytes.U16(mHead.begin + 50);
    // The library divides the pixel height by this difference to get its scale, so it has to be
    // above zero. An ascent of 800 and a descent of -200 give 1000.
    mEmHeight = mBytes.S16(mHhea.begin + 4) - mBytes.S16(mHhea.begin + 6);
    if (mGlyphCount == 0) return Fail("it has no glyphs");
    // CheckHorizontalMetrics subtracts 1 from this count, which would wrap around at 0.
    if (mLongMetrics == 0) return Fail("its horizontal metrics (hmtx) list no glyph widths");
    if (mEmHeight <= 0) return Fail("its ascent does not lie above its descent (hhea)");
    if (!mGlyf.present)
    {
        mCff = FindTable("CFF ");
        if (!mCff.present) return Fail("it has neither TrueType nor CFF outlines");
        // The new CffCheck refers to this object's mBytes and mVerdict, so the FontCheck must not
        // be copied or moved from here on.
        mCffCheck.emplace_back(mBytes, mCff, mVerdict);
        bool readable = false;
        if (!mCffCheck.back().Open(readable)) return false;
        if (!readable) return Fail("its CFF outlines are of a kind the font library does not read");
        if (mCffCheck.back().GlyphCount() == 0) return Fail("its CFF outlines hold no glyph programs");
    }
    return true;
}

bool FontCheck::SelectCharacterMap()
{
    if (!Need(mCmap, mCmap.begin, 4, "character map (cmap)")) return false;
    const std::uint64_t subtables = mBytes.U16(mCmap.begin + 2);
    if (!Need(mCmap, mCmap.begin + 4, 8 * subtables, "character map (cmap)")) return false;
    // The library takes the last Unicode subtable it finds.
    std::uint64_t offset = 0;
    bool found = false;
    for (std::uint64_t i = 0; i < subtables; ++i)
    {
        const std::uint64_t record = mCmap.begin + 4 + 8 * i;
        const std::uint32_t platform = mBytes.U16(record);
        const std::uint32_t encoding = mBytes.U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
        {
            // The loop goes on after a match, so a later Unicode subtable replaces an earlier one.
            // The offset counts from the start of cmap.
            offset = mBytes.U32(record + 4);
            found = true;
        }
    }
    if (!found) return Fail("its character map (cmap) has no Unicode subtable");
    mIndexMap = mCmap.begin + offset;
    if (mIndexMap > std::numeric_limits<std::int32_t>::max() || !mCmap.Holds(mIndexMap, 2))
        return Fail("its character map (cmap) points past the end of its table");
    return true;
}

// False means the font is refused. A code the map does not cover returns true with glyph 0.
bool FontCheck::GlyphForCode(int code, std::uint32_t& glyph)
{
    glyph = 0;
    const std::uint32_t format = mBytes.U16(mIndexMap);
    const auto need = [&](std::uint64_t at, std::uint64_t n)
    { return Need(mCmap, at, n, "character map (cmap) subtable"); };
    switch (format)
    {
    case 0:
    {
        if (!need(mIndexMap, 4)) return false;
        const std::int64_t bytes = mBytes.U16(mIndexMap + 2);
        // The subtable's length includes 6 bytes in front of the glyph list: a length of 262
        // covers codes 0 to 255. It is signed so that a length under 6 goes negative and does not
        // turn into a huge count.
        if (code < bytes - 6)
        {
            if (!need(mIndexMap + 6 + std::uint64_t(code), 1)) return false;
            glyph = mBytes.U8(mIndexMap + 6 + std::uint64_t(code));
        }
        return true;
    }
    case 6:
    {
        if (!need(mIndexMap, 10)) return false;
        const std::uint32_t first = mBytes.U16(mIndexMap + 6);
        const std::uint32_t count = mBytes.U16(mIndexMap + 8);
        // With first 32 and count 95, codes 32 to 126 are covered, and code 40 is read 16 bytes
        // into the list.
        if (std::uint32_t(code) >= first && std::uint32_t(code) < first + count)
        {
            const std::uint64_t at = mIndexMap + 10 + 2 * std::uint64_t(std::uint32_t(code) - first);
            if (!need(at, 2)) return false;
            glyph = mBytes.U16(at);
        }
        return true;
    }
    case 4:
        return GlyphFormat4(code, glyph);
    case 12:
    case 13:
        return GlyphFormat12(code, glyph);
    default:
        return Fail("its character map (cmap) is of format " + std::to_string(format) +
                    ", which the font library does not read");
    }
}

// Looks the code up in parallel arrays: end codes, start codes, deltas and range offsets. The
// header's search numbers are used as they stand, without comparing them with the segment count,
// so each read is tested by itself.
bool FontCheck::GlyphFormat4(int code, std::uint32_t& glyph)
{
    const auto read = [this](std::uint64_t at, std::uint32_t& value)
    {
        if (!Need(mCmap, at, 2, "character map (cmap) subtable")) return false;
        value = mBytes.U16(at);
        return true;
    };
    if (!Need(mCmap, mIndexMap, 14, "character map (cmap) subtable")) return false;
    // The header stores this count and the search numbers doubled, as byte distances.
    const std::uint64_t segments = mBytes.U16(mIndexMap + 6) >> 1;
    std::uint32_t searchRange = mBytes.U16(mIndexMap + 8) >> 1;
    std::uint32_t entrySelector = mBytes.U16(mIndexMap + 10);
    const std::uint32_t rangeShift = mBytes.U16(mIndexMap + 12) >> 1;
    // A binary search over at most 32767 segments takes at most 15 halvings.
    if (entrySelector > 16) return Fail("its character map (cmap) has an impossible search");
    if (code > 0xFFFF) return true;
    const std::uint64_t endCount = mIndexMap + 14;
    std::uint64_t search = endCount;
    std::uint32_t value = 0;
    if (!read(search + 2 * std::uint64_t(rangeShift), value)) return false;
    if (std::uint32_t(code) >= value) search += 2 * std::uint64_t(rangeShift);
    // Starting one entry early makes the loop stop on the last end code below the code, and the
    // step after it reach the first one not below. With end codes 10, 20, 30, 40, 65535 and code
    // 25, the search jumps to 20, steps back to 10, passes over 30, moves on to 20 and ends on 30,
    // item 2.
    search -= 2;
    while (entrySelector)
    {
        searchRange >>= 1;
        if (!read(search + 2 * std::uint64_t(searchRange), value)) return false;
        if (std::uint32_t(code) > value) search += 2 * std::uint64_t(searchRange);
        --entrySelector;
    }
    search += 2;
    const std::uint64_t item = std::uint16_t((search - endCount) >> 1);
    std::uint32_t start = 0, last = 0, rangeOffset = 0;
    // The start codes lie behind the end codes and two bytes of padding, which is the extra 2 in
    // the offset.
    if (!read(mIndexMap + 14 + segments * 2 + 2 + 2 * item, start) || !read(endCount + 2 * item, last))
        return false;
    // The code falls into a gap between segments, so the glyph stays 0.
    if (std::uint32_t(code) < start || std::uint32_t(code) > last) return true;
    const std::uint64_t rangeAt = mIndexMap + 14 + segments * 6 + 2 + 2 * item;
    if (!read(rangeAt, rangeOffset)) return false;
    if (rangeOffset == 0)
    {
        std::uint32_t delta = 0;
        if (!read(mIndexMap + 14 + segments * 4 + 2 + 2 * item, delta)) return false;
        // The sum wraps at 65536, which is how a delta lowers a code: 65 with a delta of 65507
        // gives glyph 36.
        glyph = std::uint16_t(std::uint32_t(code) + delta);
        return true;
    }
    // The range offset counts from the place where it is itself stored, hence the added rangeAt.
    // An offset of 4 and a code 3 past the start read 10 bytes further on.
    return read(rangeOffset + 2 * std::uint64_t(std::uint32_t(code) - start) + rangeAt, glyph);
}

bool FontCheck::GlyphFormat12(int code, std::uint32_t& glyph)
{
    if (!Need(mCmap, mIndexMap, 16, "character map (cmap) subtable")) return false;
    const std::uint32_t groups = mBytes.U32(mIndexMap + 12);
    if (std::int32_t(groups) <= 0) return true; // the library searches nothing
    if (!Need(mCmap, mIndexMap + 16, 12 * std::uint64_t(groups), "character map (cmap) subtable"))
        return false;
    const bool ranged = mBytes.U16(mIndexMap) == 12;
    // Searches the half-open stretch [low, high) of groups, which counts on their being sorted by
    // code. The whole array was tested above, so these reads need no further test.
    std::int64_t low = 0, high = groups;
    while (low < high)
    {
        const std::int64_t mid = low + ((high - low) >> 1);
        const std::uint64_t group = mIndexMap + 16 + 12 * std::uint64_t(mid);
        const std::uint32_t startChar = mBytes.U32(group), endChar = mBytes.U32(group + 4);
        if (std::uint32_t(code) < startChar)
            high = mid;
        else if (std::uint32_t(code) > endChar)
            low = mid + 1;
        else
        {
            const std::uint32_t startGlyph = mBytes.U32(group + 8);
            // In format 12 the glyphs run along with the codes: a group from code 100 with glyph 7
            // gives code 103 glyph 10. In format 13 the whole group shares glyph 7. CheckGlyph
            // tests the number later.
            glyph = ranged ? startGlyph + (std::uint32_t(code) - startChar) : startGlyph;
            return true;
        }
    }
    return true;
}

// Only the first subtable is looked at. A table without subtables, or whose first one is of
// another kind, passes, since its pairs are then not read. Pairs take 6 bytes each from byte 18,
// so 100 of them end at byte 618.
bool FontCheck::CheckKerning()
{
    if (!mKern.present) return true;
    if (!Need(mKern, mKern.begin, 4, "kerning table (kern)")) return false;
    if (mBytes.U16(mKern.begin + 2) < 1) return true;
    if (!Need(mKern, mKern.begin, 10, "kerning table (kern)")) return false;
    if (mBytes.U16(mKern.begin + 8) != 1) return true;
    if (!Need(mKern, mKern.begin, 12, "kerning table (kern)")) return false;
    const std::uint64_t pairs = mBytes.U16(mKern.begin + 10);
    if (!mKern.Holds(mKern.begin + 18, 6 * pairs))
        return Fail("its kerning table (kern) claims " + std::to_string(pairs) + " pairs but holds fewer");
    return true;
}

// The first mLongMetrics glyphs have four bytes each, width and side bearing. Later ones share the
// last width and have only a two-byte bearing. With 3 long entries, glyph 5 takes its width from
// byte 8 and its bearing from byte 16.
bool FontCheck::CheckHorizontalMetrics(std::uint32_t glyph)
{
    const std::uint64_t longs = mLongMetrics;
    const bool inside = glyph < longs ? mHmtx.Holds(mHmtx.begin + 4 * std::uint64_t(glyph), 4)
                                      : mHmtx.Holds(mHmtx.begin + 4 * (longs - 1), 2) &&
                                            mHmtx.Holds(mHmtx.begin + 4 * longs + 2 * (glyph - longs), 2);
    if (!inside)
        return Fail("its glyph widths (hmtx) stop before glyph " + std::to_string(glyph) + " (they claim " +
                    std::to_string(longs) + " entries)");
    return true;
}

// Finds the glyph's bytes as absolute offsets. An empty glyph returns true with at equal to end,
// which callers must test before they read the header.
bool FontCheck::GlyphData(std::uint32_t glyph, std::uint64_t& at, std::uint64_t& end)
{
    at = end = 0;
    // The library reads no outline for another location format.
    if (mLocaFormat >= 2) return true;
    const std::uint64_t entry = mLocaFormat == 0 ? 2 : 4;
    // Two entries are needed, because a glyph ends where the next one starts.
    if (!mLoca.Holds(mLoca.begin + entry * glyph, 2 * entry))
        return Fail("glyph " + std::to_string(glyph) + " lies past its glyph locations (loca)");
    const auto location = [&](std::uint64_t index)
    {
        const std::uint64_t place = mLoca.begin + entry * index;
        // The short format stores half the offset, so an entry of 100 means byte 200.
        return mLocaFormat == 0 ? 2 * std::uint64_t(mBytes.U16(place)) : std::uint64_t(mBytes.U32(place));
    };
    const std::uint64_t from = location(glyph), to = location(glyph + 1);
    if (from == to) return true; // an empty glyph
    if (from > to)
        return Fail("the glyph locations (loca) of glyph " + std::to_string(glyph) + " run backwards");
    if (!mGlyf.Holds(mGlyf.begin + from, to - from))
        return Fail("the glyph locations (loca) point past the end of the glyphs (glyf)");
    // The header is a contour count and four box values of two bytes each. CheckGlyph and
    // TrueTypeOutline read them without another test.
    if (to - from < 10) return Fail("glyph " + std::to_string(glyph) + " is shorter than its header");
    at = mGlyf.begin + from;
    end = mGlyf.begin + to;
    return true;
}

// Decodes a glyph of its own points. The contour ends, instructions, flags, x and y values follow
// one another without stored positions, so p has to pass through them in that order. The caller
// guarantees at least one contour.
bool FontCheck::SimpleOutline(std::uint64_t at, std::uint64_t end, int contours, Outline& outline)
{
    const Span glyph{at, end, true};
    const auto need = [&](std::uint64_t place, std::uint64_t n)
    { return glyph.Holds(place, n) || Fail("a glyph outline runs past the end of its glyph"); };
    const std::uint64_t endPoints = at + 10;
    if (!need(endPoints, 2 * std::uint64_t(contours) + 2)) return false;
    const std::uint64_t instructions = mBytes.U16(endPoints + 2 * std::uint64_t(contours));
    std::uint64_t p = endPoints + 2 * std::uint64_t(contours) + 2 + instructions;
    // Asks for no bytes, only that skipping the instructions has not carried p beyond the glyph.
    if (!need(p, 0)) return false;
    // The last contour's end is the index of the last point: contours ending at 3 and 7 make 8
    // points.
    const std::int64_t n = 1 + std::int64_t(mBytes.U16(endPoints + 2 * std::uint64_t(contours) - 2));
    // A figure set before the points are decoded, with two extra per contour: 8 points in 2
    // contours count as 12. Testing it first also bounds the vectors below.
    outline.vertices = std::uint64_t(n) + 2 * std::uint64_t(contours);
    if (outline.vertices > kMaxGlyphVertices) return Fail("a glyph has too many points");

    std::vector<std::uint32_t> flags(static_cast<std::size_t>(n));
    std::uint32_t flag = 0, repeat = 0;
    for (auto& f : flags)
    {
        if (repeat == 0)
        {
            if (!need(p, 1)) return false;
            flag = mBytes.U8(p++);
            // This bit says the next byte holds how many further points share the flag: a 3 there
            // covers 4 points in all.
            if (flag & 8)
            {
                if (!need(p, 1)) return false;
                repeat = mBytes.U8(p++);
            }
        }
        else
            --repeat;
        f = flag;
    }
    std::vector<std::int16_t> xs(flags.size()), ys(flags.size());
    // Each coordinate is a step from the one before. With the short bit set, one byte holds the
    // size and the other bit the sign, set meaning plus. Without it, the other bit means no change
    // and takes no bytes, and otherwise a signed two-byte step follows. From 100, a short step of
    // 30 with the sign bit clear gives 70.
    const auto coordinates =
        [&](std::vector<std::int16_t>& out, std::uint32_t shortBit, std::uint32_t sameBit)
    {
        std::int32_t v = 0;
        for (std::size_t i = 0; i < flags.size(); ++i)
        {
            if (flags[i] & shortBit)
            {
                if (!need(p, 1)) return false;
                const std::int32_t d = std::int32_t(mBytes.U8(p++));
                v += (flags[i] & sameBit) ? d : -d;
            }
            else if (!(flags[i] & sameBit))
            {
                if (!need(p, 2)) return false;
                v += mBytes.S16(p);
                p += 2;
            }
            out[i] = static_cast<std::int16_t>(v);
        }
        return true;
    };
    // The x values must be read completely first, since the y values begin where p then stands.
    if (!coordinates(xs, 2, 16) || !coordinates(ys, 4, 32)) return false;
    for (std::size_t i = 0; i < flags.size(); ++i)
        outline.points.Add(xs[i], ys[i]);
    // Moves and lines keep a control point of (0, 0).
    outline.stored = outline.points;
    outline.stored.Add(0, 0);

    // A contour that starts off the curve makes the library look at the point after it.
    std::int64_t nextStart = 0;
    std::uint64_t contour = 0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        // Only contour starts matter here; points in between are passed over.
        if (i != nextStart) continue;
        if (!(flags[std::size_t(i)] & 1))
        {
            if (i + 1 >= n) return Fail("a glyph outline ends on a contour of one point off the curve");
            if (flags[std::size_t(i + 1)] & 1) ++i;
        }
        if (contour >= std::uint64_t(contours))
            return Fail("a glyph outline has more contours than it lists");
        // One past the contour's last point, which is where the next contour begins.
        nextStart = 1 + std::int64_t(mBytes.U16(endPoints + 2 * contour));
        ++contour;
    }
    return true;
}

// Combines the components one after another, each with its own placement, into one outline. The
// boxes are carried over by their corners, so the points of a component are not visited again.
bool FontCheck::CompositeOutline(std::uint64_t at, std::uint64_t end, int depth, Outline& outline)
{
    const Span glyph{at, end, true};
    std::uint64_t p = at + 10;
    for (bool more = true; more;)
    {
        if (!glyph.Holds(p, 4)) return Fail("a composite glyph runs past the end of its glyph");
        const std::uint32_t flags = mBytes.U16(p);
        const std::uint32_t component = mBytes.U16(p + 2);
        p += 4;
        double matrix[6] = {1, 0, 0, 1, 0, 0};
        if (!(flags & 2))
            return Fail("a composite glyph places a component by point matching, which the font library "
                        "does not read");
        const std::uint64_t argumentBytes = (flags & 1) ? 4 : 2;
        // At most one scale form is read, tried in this order: one factor for both axes, one for
        // each, or a full matrix of four.
        const std::uint64_t scaleBytes = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (!glyph.Holds(p, argumentBytes + scaleBytes))
            return Fail("a composite glyph runs past the end of its glyph");
        if (flags & 1)
        {
            matrix[4] = mBytes.S16(p);
            matrix[5] = mBytes.S16(p + 2);
        }
        else
        {
            matrix[4] = static_cast<std::int8_t>(mBytes.U8(p));
            matrix[5] = static_cast<std::int8_t>(mBytes.U8(p + 1));
        }
        p += argumentBytes;
        // A signed number with 14 bits of fraction: 16384 gives 1 and 24576 gives 1.5.
        const auto f2dot14 = [this](std::uint64_t place) { return mBytes.S16(place) / 16384.0; };
        if (flags & 8)
            matrix[0] = matrix[3] = f2dot14(p), matrix[1] = matrix[2] = 0;
        else if (flags & 64)
            matrix[0] = f2dot14(p), matrix[1] = matrix[2] = 0, matrix[3] = f2dot14(p + 2);
        else if (flags & 128)
            matrix[0] = f2dot14(p), matrix[1] = f2dot14(p + 2), matrix[2] = f2dot14(p + 4),
            matrix[3] = f2dot14(p + 6);
        p += scaleBytes;

        // Tested before the recursion, which would otherwise look the number up among the glyph
        // locations.
        if (component >= mGlyphCount)
            return Fail("a composite glyph refers to glyph " + std::to_string(component) +
                        " of a font with " + std::to_string(mGlyphCount));
        const Outline* part = nullptr;
        if (!TrueTypeOutline(component, depth + 1, part)) return false;
        outline.height = std::max(outline.height, part->height + 1);
        outline.vertices += part->vertices;
        if (outline.vertices > kMaxGlyphVertices) return Fail("a composite glyph has too many points");
        // A component without points has nothing to place, so its offset is not tested.
        if (part->vertices > 0)
        {
            // Placed as the library places it (x scaled by the length of the matrix's first column,
            // y by its second): a linear map, so the corners of a box bound what it makes of it.
            const double m = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1]);
            const double n = std::sqrt(matrix[2] * matrix[2] + matrix[3] * matrix[3]);
            const auto place = [&](const Box& from, Box& to)
            {
                if (!from.any) return true;
                for (double x : {from.minX, from.maxX})
                    for (double y : {from.minY, from.maxY})
                    {
                        // The length scales the offset as well as the point. With a scale of 0.5
                        // and no offset, m is 0.5 and an x of 100 lands on 25.
                        const double px = m * (matrix[0] * x + matrix[2] * y + matrix[4]);
                        const double py = n * (matrix[1] * x + matrix[3] * y + matrix[5]);
                        if (!(std::fabs(px) <= kMaxCoordinate && std::fabs(py) <= kMaxCoordinate))
                            return false;
                        // Drops the fraction, just as a conversion to int would.
                        to.Add(std::trunc(px), std::trunc(py));
                    }
                return true;
            };
            if (!place(part->stored, outline.stored) || !place(part->points, outline.points))
                return Fail("a composite glyph places a component outside the coordinate range");
        }
        more = (flags & 32) != 0;
    }
    return true;
}

// Builds the outline of a glyph, or returns the stored one, and calls CompositeOutline for glyphs
// made of others, which calls back here one level deeper. The pointer is set only when the result
// is true.
bool FontCheck::TrueTypeOutline(std::uint32_t glyph, int depth, const Outline*& outline)
{
    if (auto known = mOutlines.find(glyph); known != mOutlines.end())
    {
        // A stored outline may have been built nearer the top than it is used now. One of height 2
        // met again at depth 3 reaches down to depth 5, and that is what counts.
        if (depth + known->second.height > kMaxCompositeDepth)
            return Fail("its composite glyphs nest deeper than " + std::to_string(kMaxCompositeDepth));
        outline = &known->second;
        return true;
    }
    if (depth > kMaxCompositeDepth)
        return Fail("its composite glyphs nest deeper than " + std::to_string(kMaxCompositeDepth));
    // A glyph met again while it is still being built contains itself, directly or through others,
    // and the recursion would not end by itself.
    if (!mInProgress.insert(glyph).second) return Fail("a composite glyph contains itself");
    Outline made;
    std::uint64_t at = 0, end = 0;
    if (!GlyphData(glyph, at, end)) return false;
    if (at != end)
    {
        // A positive count is a glyph of its own points and a negative one a composite. With 0 the
        // outline stays empty.
        const int contours = mBytes.S16(at);
        if (contours > 0 && !SimpleOutline(at, end, contours, made)) return false;
        if (contours < 0 && !CompositeOutline(at, end, depth, made)) return false;
    }
    mInProgress.erase(glyph);
    outline = &mOutlines.emplace(glyph, made).first->second;
    return true;
}

bool FontCheck::CheckBox(std::uint32_t glyph, const Outline& outline, int x0, int y0, int x1, int y1)
{
    if (x0 > x1 || y0 > y1) return Fail("the box of glyph " + std::to_string(glyph) + " is upside down");
    const Box& p = outline.points;
    if (!p.any) return true;
    // Control points may lie a little outside the box; an outline reaching far beyond it is damaged,
    // and would cost the rasteriser work in proportion to how far.
    const double grow = std::max({double(x1) - x0, double(y1) - y0, double(mEmHeight)});
    // The margin is the largest of the box's width, its height and the em height, so small glyphs
    // are not judged too strictly. A box from 0 to 100 across with an em height of 1000 lets
    // points lie from -1000 to 1100.
    if (p.minX < x0 - grow || p.maxX > x1 + grow || p.minY < y0 - grow || p.maxY > y1 + grow)
        return Fail("the outline of glyph " + std::to_string(glyph) + " reaches far outside its box");
    return true;
}

// Tests the number first, since the metrics and location lookups index by it. CFF glyphs have no
// header box, so CheckBox applies to TrueType glyphs only.
bool FontCheck::CheckGlyph(std::uint32_t glyph)
{
    if (glyph >= mGlyphCount)
        return Fail("its character map (cmap) names glyph " + std::to_string(glyph) + " of a font with " +
                    std::to_string(mGlyphCount));
    if (!CheckHorizontalMetrics(glyph)) return false;
    if (mCff.present)
    {
        Outline outline;
        if (!mCffCheck.back().CheckGlyph(glyph, outline)) return false;
        mRangeVertices += outline.vertices;
    }
    else
    {
        const Outline* outline = nullptr;
        if (!TrueTypeOutline(glyph, 0, outline)) return false;
        std::uint64_t at = 0, end = 0;
        if (!GlyphData(glyph, at, end)) return false;
        if (at != end && !CheckBox(glyph, *outline, mBytes.S16(at + 2), mBytes.S16(at + 4),
                                   mBytes.S16(at + 6), mBytes.S16(at + 8)))
            return false;
        mRangeVertices += outline->vertices;
    }
    // A running total over the whole range: glyphs that each stay within their own limit can still
    // be too many together.
    if (mRangeVertices > kMaxRangeVertices) return Fail("its glyphs have too many points together");
    return true;
}

TrueTypeCheck FontCheck::Run()
{
    TrueTypeCheck result;
    if (ReadDirectory() && CheckTables() && SelectCharacterMap() && CheckKerning())
    {
        // The glyph of every code, and glyph 0, which stands in for the codes the font lacks.
        std::set<std::uint32_t> glyphs = {0};
        // Ends at the first refusal, because a failed lookup leaves no glyph to add.
        for (int code = mFirstCode; code < mEndCode && !Failed(); ++code)
        {
            std::uint32_t glyph = 0;
            if (GlyphForCode(code, glyph)) glyphs.insert(glyph);
        }
        // The set holds each glyph once, so codes that share a glyph do not count its points
        // twice.
        for (auto it = glyphs.begin(); it != glyphs.end() && !Failed(); ++it)
            CheckGlyph(*it);
    }
    result.fontOffset = static_cast<int>(mFontStart);
    // Empty means the font passed. The offset above is filled in either way, so it is of use only
    // together with an empty problem.
    result.problem = mVerdict.Problem();
    return result;
}
} // namespace

TrueTypeCheck CheckTrueTypeFont(std::string_view bytes, int firstCode, int endCode)
{
    return FontCheck(bytes, firstCode, endCode).Run();
}

} // namespace Kiv
