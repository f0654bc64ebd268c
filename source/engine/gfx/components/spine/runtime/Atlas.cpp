/*
 * Parses atlas text into pages and regions, has the loader fetch the page images and derives
 * texture coordinates from the page sizes. Control runs from fromFile, which loads the file into
 * memory, to fromText, which runs AtlasReader, then the loader, then computeUVs. That order is
 * needed because the loader may set the page sizes that computeUVs divides by. A parse error is
 * kept as a string in the reader, and fromText turns it into a null return with a message. Regions
 * refer to their page by raw pointer, which stays valid because the atlas holds pages through
 * unique_ptr.
 */
#include "Atlas.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace KivSpine
{
namespace
{
// Returns a view into `s`, so the caller's text must outlive the result. Carriage returns count as
// blanks, which lets files with CRLF line ends parse the same way; blank input gives an empty
// view.
std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// 'text' (built by appending: g++ 12 misreports "'" + std::string(...) under -O2).
std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// Returns at least one element: "4, 8" gives {"4", "8"}, "4," gives {"4", ""} and empty input
// gives {""}. Callers rely on this when they read values[0] without checking the size.
std::vector<std::string_view> splitValues(std::string_view s)
{
    std::vector<std::string_view> values;
    size_t start = 0;
    while (true)
    {
        const size_t comma = s.find(',', start);
        values.push_back(trim(s.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) return values;
        start = comma + 1;
    }
}

// Casts the index of the matching name to the enum, so the table must list its names in the enum's
// declaration order, starting at value 0. Matching is case-sensitive, and `out` keeps its old
// value when nothing matches.
template <typename Enum, size_t N>
bool parseName(std::string_view text, const char* const (&names)[N], Enum& out)
{
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
        {
            out = static_cast<Enum>(i);
            return true;
        }
    return false;
}

// Largest magnitude of a page size or a region's position, size, margin or nine-patch
// value: 64 times the largest picture side the engine loads (16384), and small enough that
// a position plus a size, or any sum of two such values, stays far inside an int.
constexpr int kLargestCoordinate = 1 << 20;

// Order must follow AtlasFormat: "RGB565" at index 3 becomes AtlasFormat::RGB565.
const char* const kFormatNames[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                    "RGBA4444", "RGB888",    "RGBA8888"};
// Order must follow AtlasFilter, for the same reason.
const char* const kFilterNames[] = {"Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};
} // namespace

// Reads the text format line by line. A line without ':' names a page (at the start or
// after a blank line) or a region of the current page; "key: values" lines describe
// the latest page or region. Keys are matched by name, so optional lines (split, pad,
// a page without size) need no positional guessing; unknown keys are ignored.
class AtlasReader
{
public:
    // Neither the text nor the directory is copied, so both must stay alive until read() has
    // returned.
    AtlasReader(Atlas& atlas, std::string_view text, const std::string& directory)
        : atlas(atlas), text(text), directory(directory)
    {
    }

    // Stops at the first failing line. Pages and regions added before it stay in the atlas, so the
    // caller has to discard the atlas when this returns false.
    bool read(std::string& error)
    {
        size_t pos = 0;
        // With `<=`, a last line without a newline is still read, after which pos becomes size + 1
        // and ends the loop. Text ending in a newline yields one extra empty line, which only
        // resets the current page and region.
        while (pos <= text.size() && ok())
        {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++lineNumber;
            readLine(trim(text.substr(pos, end - pos)));
            pos = end + 1;
        }
        if (ok() && atlas.pages.empty()) fail("no pages");
        error = problem;
        return ok();
    }

private:
    bool ok() const { return problem.empty(); }

    // Keeps the first message and ignores later ones, so the reported line is the one where
    // parsing first went wrong.
    void fail(const std::string& message)
    {
        if (ok()) problem = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + message : message;
    }

    void readLine(std::string_view line)
    {
        if (line.empty())
        {
            page = nullptr;
            region = nullptr;
            return;
        }
        // Splits at the first colon, so further colons stay in the values, and a page or region
        // name that contains a colon would be taken for a key.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return readName(line);
        const std::string_view key = trim(line.substr(0, colon));
        const auto values = splitValues(line.substr(colon + 1));
        // The region is tested first because `page` stays set while its regions are read; testing
        // `page` first would send a region's "size" to the page.
        if (region)
            readRegionValue(key, values);
        else if (page)
            readPageValue(key, values);
        else
            fail(quoted(key) + " outside a page");
    }

    // After a blank line, the names "hero.png", "head", "arm" give one page and two regions on it.
    // The raw pointers kept here survive growth of the vectors, since only the unique_ptrs move.
    void readName(std::string_view name)
    {
        if (!page)
        {
            auto newPage = std::make_unique<AtlasPage>();
            newPage->name = std::string(name);
            newPage->texturePath = directory.empty() ? newPage->name : directory + "/" + newPage->name;
            page = newPage.get();
            atlas.pages.push_back(std::move(newPage));
            return;
        }
        auto newRegion = std::make_unique<AtlasRegion>();
        newRegion->page = page;
        newRegion->name = std::string(name);
        region = newRegion.get();
        // Without this reset, a region lacking "orig" would keep zero original sizes if the region
        // before it had one.
        regionHasOrig = false;
        atlas.regions.push_back(std::move(newRegion));
    }

    // Whole numbers of at most `largest` in magnitude, checked as read: later sums of them
    // (a region's position plus its size) must not overflow.
    bool numbers(std::string_view key, const std::vector<std::string_view>& values, size_t count, int* out,
                 int largest = kLargestCoordinate)
    {
        // Surplus values are accepted and ignored; only too few is an error.
        if (values.size() < count)
        {
            fail(quoted(key) + " needs " + std::to_string(count) + " values");
            return false;
        }
        for (size_t i = 0; i < count; ++i)
        {
            const auto v = values[i];
            // Parsing must consume the whole value: "12.5" stops at the dot and is refused. An
            // empty value does reach its end but reports invalid_argument. An overflowing number
            // also consumes its digits, so it passes this test and gets the range message below.
            const auto result = std::from_chars(v.data(), v.data() + v.size(), out[i]);
            if (result.ptr != v.data() + v.size() ||
                (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
            {
                fail(quoted(key) + " has a value that is not a whole number: " + quoted(v));
                return false;
            }
            // The error code is tested before out[i], because from_chars leaves the output
            // unwritten on overflow and callers pass uninitialised arrays.
            if (result.ec == std::errc::result_out_of_range || out[i] < -largest || out[i] > largest)
            {
                fail(quoted(key) + " has a value out of range: " + quoted(v) + " (at most " +
                     std::to_string(largest) + " either way)");
                return false;
            }
        }
        return true;
    }

    void readPageValue(std::string_view key, const std::vector<std::string_view>& values)
    {
        int size[2];
        // When numbers() fails, the chain goes on to the other keys, but none of them equals
        // "size", so nothing is stored and the recorded failure ends the read.
        if (key == "size" && numbers(key, values, 2, size))
        {
            page->width = std::abs(size[0]);
            page->height = std::abs(size[1]);
        }
        else if (key == "format")
        {
            if (!parseName(values[0], kFormatNames, page->format))
                fail("unknown page format " + quoted(values[0]));
        }
        else if (key == "filter")
        {
            if (values.size() < 2 || !parseName(values[0], kFilterNames, page->minFilter) ||
                !parseName(values[1], kFilterNames, page->magFilter))
                fail("bad page filter");
        }
        else if (key == "repeat")
        {
            const auto r = values[0];
            if (r != "none" && r != "x" && r != "y" && r != "xy") fail("bad page repeat " + quoted(r));
            // "none" contains neither letter and clamps both axes; "xy" repeats both.
            page->uWrap = r.find('x') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            page->vWrap = r.find('y') != std::string_view::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
        }
    }

    // Accepts the words true and false as well as 0 and 90; other angles fail the read, since the
    // coordinate code handles just the quarter turn.
    void readRotation(std::string_view value)
    {
        if (value == "true")
            region->degrees = 90;
        else if (value == "false")
            region->degrees = 0;
        else
        {
            int degrees = 0;
            if (!numbers("rotate", {value}, 1, &degrees)) return;
            if (degrees != 0 && degrees != 90)
                return fail("unsupported region rotation " + std::string(value));
            region->degrees = degrees;
        }
        // Keeps the flag in step with the angle; computeUVs looks only at the flag.
        region->rotate = region->degrees == 90;
    }

    // The array is read only after numbers() has returned true, as it starts uninitialised.
    // "index" gets a wider limit than the coordinates because it takes no part in their sums.
    void readRegionValue(std::string_view key, const std::vector<std::string_view>& values)
    {
        int v[4];
        if (key == "rotate")
            readRotation(values[0]);
        else if (key == "xy" && numbers(key, values, 2, v))
            region->x = v[0], region->y = v[1];
        else if (key == "size" && numbers(key, values, 2, v))
        {
            region->width = std::abs(v[0]);
            region->height = std::abs(v[1]);
            // Makes "size" and "orig" independent of order: size 10,20 alone gives an original of
            // 10x20, while an earlier orig 12,24 is kept.
            if (!regionHasOrig)
                region->originalWidth = region->width, region->originalHeight = region->height;
        }
        else if (key == "orig" && numbers(key, values, 2, v))
        {
            region->originalWidth = std::abs(v[0]);
            region->originalHeight = std::abs(v[1]);
            regionHasOrig = true;
        }
        else if (key == "offset" && numbers(key, values, 2, v))
            region->offsetX = v[0], region->offsetY = v[1];
        else if (key == "index" && numbers(key, values, 1, v, std::numeric_limits<int>::max()))
            region->index = v[0];
        else if (key == "split" && numbers(key, values, 4, v))
            region->splits.assign(v, v + 4);
        else if (key == "pad" && numbers(key, values, 4, v))
            region->pads.assign(v, v + 4);
    }

    Atlas& atlas;
    std::string_view text;
    const std::string& directory;
    // Null means that the next name starts a page.
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool regionHasOrig = false; // orig given for the current region (else it follows size)
    size_t lineNumber = 0;
    // Doubles as the status: empty means no failure so far.
    std::string problem;
};

namespace
{
// Texture coordinates need the page size, which the loader may only learn from the image,
// so they are worked out after every page has been loaded.
bool computeUVs(Atlas& atlas, std::string& error)
{
    for (const auto& region : atlas.getRegions())
    {
        const AtlasPage& page = *region->page;
        // Checked per region, so a page without a size is an error only if a region lies on it.
        if (page.width <= 0 || page.height <= 0)
        {
            error = "page " + quoted(page.name) + " has no size";
            return false;
        }
        const float w = static_cast<float>(page.width);
        const float h = static_cast<float>(page.height);
        // Region sizes are in unrotated orientation, so a turned region swaps them to get its
        // extent on the page. With x 10, width 30, height 20 and rotate set on a page 100 wide, u
        // is 0.1 and u2 is (10 + 20) / 100 = 0.3.
        const int spanX = region->rotate ? region->height : region->width;
        const int spanY = region->rotate ? region->width : region->height;
        region->u = static_cast<float>(region->x) / w;
        region->v = static_cast<float>(region->y) / h;
        region->u2 = static_cast<float>(region->x + spanX) / w;
        region->v2 = static_cast<float>(region->y + spanY) / h;
    }
    return true;
}
} // namespace

std::unique_ptr<Atlas> Atlas::fromText(std::string_view text, const std::string& directory,
                                       TextureLoader* loader, bool createTexture, std::string* error)
{
    std::unique_ptr<Atlas> atlas(new Atlas());
    std::string problem;
    AtlasReader reader(*atlas, text, directory);
    if (reader.read(problem))
    {
        if (createTexture && loader)
        {
            // Stored before loading starts, so that if computeUVs fails, destroying the atlas
            // still unloads the textures already loaded.
            atlas->textureLoader = loader;
            for (auto& page : atlas->pages)
                loader->load(*page, page->texturePath);
        }
        if (computeUVs(*atlas, problem)) return atlas;
    }
    if (error) *error = "Atlas: " + problem;
    return nullptr;
}

std::unique_ptr<Atlas> Atlas::fromFile(const std::string& path, TextureLoader* loader, bool createTexture,
                                       std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error) *error = "Atlas: cannot open '" + path + "'";
        return nullptr;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // Accepts both slash styles: "data/hero.atlas" gives "data", and a bare file name gives an
    // empty directory, which leaves page names unprefixed.
    const size_t slash = path.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // The temporary string lives until this full expression ends, which covers the reader's views
    // into it.
    auto atlas = fromText(contents.str(), directory, loader, createTexture, error);
    if (!atlas && error) *error += " (in '" + path + "')";
    return atlas;
}

// The loader is not owned and must outlive the atlas. It is null when no textures were requested,
// and then there is nothing to release.
Atlas::~Atlas()
{
    if (!textureLoader) return;
    for (auto& page : pages)
        if (page->getRendererObject()) textureLoader->unload(page->getRendererObject());
}

// Linear search in file order, with exact, case-sensitive comparison. The atlas keeps ownership of
// the result.
AtlasRegion* Atlas::findRegion(std::string_view name)
{
    for (auto& region : regions)
        if (region->name == name) return region.get();
    return nullptr;
}

} // namespace KivSpine
