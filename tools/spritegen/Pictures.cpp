/*
 * Paints pictures in memory from arithmetic alone and gathers them, with those of the hero, the
 * menus, the props and the enemies, into one list of paths and images. The pixel tools come first
 * and are shared with the other painters: shapes are measured as distances from pixel centres,
 * turned into coverage, and laid down by Blend or written straight into the image. Row 0 is the
 * top of a picture. The painters here keep no state and their noise is a hash of the coordinates,
 * so a repeated run paints the same pixels.
 */
#include "Pictures.hpp"

#include <algorithm>
#include <cmath>

namespace SpriteGen
{

std::uint8_t Byte(float v)
{
    // The clamp must come before the cast, since converting a float outside the range of the type
    // is undefined. The fraction is dropped, not rounded: 138.7 becomes 138.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

Rgba Mix(Rgba a, Rgba b, float t)
{
    // Alpha is mixed like the colours. t itself is not clamped: values outside 0..1 run past a or
    // b until Byte stops them.
    return {Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t), Byte(a.b + (b.b - a.b) * t),
            Byte(a.a + (b.a - a.a) * t)};
}

Rgba Shade(Rgba c, float factor)
{
    return {Byte(c.r * factor), Byte(c.g * factor), Byte(c.b * factor), c.a};
}

void Blend(Rgba& dst, Rgba src, float coverage)
{
    // Source-over blending on colours that are not premultiplied. Clamping the coverage here lets
    // callers pass a raw distance such as 5 - d.
    const float a = src.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    const float da = dst.a / 255.0f;
    const float out = a + da * (1.0f - a);
    // Nothing is visible in either pixel; leaving now avoids a division by zero and keeps the
    // colour stored in dst.
    if (out <= 0.0f) return;
    // Dividing by the resulting alpha keeps soft edges from darkening: opaque white at coverage
    // 0.5 over clear black gives (255 * 0.5) / 0.5 = 255 with alpha 127, not a grey.
    auto mix = [&](std::uint8_t s, std::uint8_t d) { return Byte((s * a + d * da * (1.0f - a)) / out); };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), Byte(out * 255.0f)};
}

float Grain(int x, int y, unsigned seed)
{
    // A hash in place of a random generator: the same x, y and seed give the same grain, and
    // another seed gives another pattern. The products may overflow, which for unsigned values
    // simply wraps. The low 16 bits, 0 to 65535, are then mapped to -1..1.
    unsigned h =
        static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffff) / 32767.5f - 1.0f;
}

float DiscCoverage(int x, int y, float cx, float cy, float radius)
{
    const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
    // The edge is one pixel wide and centred on the radius: for radius 4, a distance of 3.5 gives
    // 1, 4 gives 0.5 and 4.5 gives 0. A test for more than 0.5 therefore means inside the radius.
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    // t is the foot of the perpendicular along the segment, held to its ends so that strokes get
    // round caps. From (12, 13) to (12, 20), the point (12, 24) gives 11 / 7, clamped to 1, and a
    // distance of 4. The two ends must differ, because the squared length is the divisor.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

namespace
{
// The fallback of every renderable: opaque white keeps tints exact.
Image DefaultPicture()
{
    return Image(4, 4, Rgba{255, 255, 255, 255});
}

// White, with an alpha that falls smoothly from the centre to nothing at the rim: a light adds its
// colour weighted by this alpha.
Image LightPicture()
{
    const int size = 128;
    Image image(size, size, Rgba{255, 255, 255, 0});
    const float radius = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius) / radius;
            // With s = 1 - d this is s * s * (3 - 2 * s), which is flat at the centre and at the
            // rim. The cut at 1 is needed because the curve turns positive again beyond it: in the
            // corners, where d is about 1.4, it would give roughly 0.6.
            const float falloff = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d) * (3.0f - 2.0f * (1.0f - d));
            image.At(x, y).a = Byte(falloff * 255.0f);
        }
    return image;
}

Image Sky()
{
    Image image(4, 64);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.At(x, y) = Mix(Rgba{12, 14, 44, 255}, Rgba{84, 52, 104, 255}, y / 63.0f);
    return image;
}

Image Moon()
{
    const int size = 64;
    Image image(size, size, Rgba{236, 230, 200, 0});
    const float c = size / 2.0f;
    const struct
    {
        float x, y, r;
    } craters[] = {{24, 22, 6}, {40, 36, 8}, {26, 42, 4}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            Rgba& p = image.At(x, y);
            p.a = Byte(DiscCoverage(x, y, c, c, 28.0f) * 255.0f);
            // Craters come after the alpha and carry it over, so they recolour the disc without
            // changing its outline.
            for (const auto& crater : craters)
                if (DiscCoverage(x, y, crater.x, crater.y, crater.r) > 0.5f) p = Rgba{206, 200, 172, p.a};
        }
    return image;
}

Image Hills()
{
    Image image(128, 64, Rgba{0, 0, 0, 0});
    for (int x = 0; x < image.width; ++x)
    {
        const float t = x / 128.0f * 6.2831853f;
        // The waves make one and three whole turns across the width, so the ridge meets itself
        // when the picture repeats sideways. Its row stays between 11 and 41, which leaves sky
        // above and hill below in every column.
        const float ridge = 26.0f + 10.0f * std::sin(t) + 5.0f * std::sin(3.0f * t + 1.0f);
        for (int y = 0; y < image.height; ++y)
        {
            const float depth = y - ridge; // rows below the ridge line are hill
            if (depth < 0.0f) continue;
            const Rgba base =
                Mix(Rgba{44, 72, 60, 255}, Rgba{20, 34, 30, 255}, std::min(depth / 30.0f, 1.0f));
            image.At(x, y) = Shade(base, 1.0f + 0.06f * Grain(x, y, 3));
        }
    }
    return image;
}

// Staggered blocks with dark mortar; tiles seamlessly, so a floor repeats it.
Image Stone()
{
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const int row = y / 8;
            // Odd rows move by half a block: the upright joints lie at x 15 and 31 in even rows
            // and at 7 and 23 in odd ones. Two blocks across and an even number of rows make the
            // pattern fit at the borders, so a new size must keep both.
            const int shifted = (x + (row % 2) * 8) % 32;
            const bool mortar = y % 8 == 7 || shifted % 16 == 15;
            const Rgba stone{128, 124, 118, 255};
            image.At(x, y) = mortar ? Rgba{52, 48, 46, 255} : Shade(stone, 1.0f + 0.12f * Grain(x, y, 1));
        }
    return image;
}

Image Crate()
{
    Image image(32, 32);
    const Rgba wood{150, 98, 52, 255};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool frame = x < 3 || y < 3 || x > 28 || y > 28;
            const bool brace = std::abs(x - y) < 2 || std::abs(x + y - 31) < 2;
            const bool seam = !frame && y % 7 == 0;
            // Halving x gives pairs of neighbouring pixels the same grain. The tests below replace
            // this colour in turn, so a seam also cuts across the braces, while the frame stays
            // whole.
            Rgba c = Shade(wood, 1.0f + 0.1f * Grain(x / 2, y, 2));
            if (frame || brace) c = Shade(wood, 0.7f);
            if (seam) c = Shade(wood, 0.55f);
            image.At(x, y) = c;
        }
    return image;
}

// A pale gem shaded light to dark: tints give it its colour.
Image Gem()
{
    Image image(16, 16, Rgba{255, 255, 255, 0});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float dx = std::abs(x + 0.5f - 8.0f);
            const float dy = std::abs(y + 0.5f - 8.0f);
            // The sum of both distances makes a diamond instead of a circle. Its quarters are then
            // lit from full at the top left down to 0.8 * 0.85 = 0.68 at the bottom right.
            if (dx + dy > 7.5f) continue;
            const float light = (x < 8 ? 1.0f : 0.8f) * (y < 8 ? 1.0f : 0.85f);
            image.At(x, y) = Rgba{Byte(255 * light), Byte(255 * light), Byte(255 * light), 255};
        }
    return image;
}

// A runner in eight poses on a sheet of 4 columns by 2 rows of 24 x 32 cells. Frame i lies in
// column i mod 4 and row i div 4, row 0 being the bottom of the picture (the way the engine counts
// sheet rows), so the first four poses are painted in the lower half.
Image RunnerSheet()
{
    constexpr int kCellW = 24, kCellH = 32, kColumns = 4;
    Image image(kCellW * kColumns, kCellH * 2, Rgba{0, 0, 0, 0});
    const Rgba cloak{226, 196, 150, 255};
    const Rgba dark{120, 84, 64, 255};
    for (int frame = 0; frame < 8; ++frame)
    {
        const int left = (frame % kColumns) * kCellW;
        const int top = (1 - frame / kColumns) * kCellH;
        // The eight poses cover one full turn, so the last leads back into the first. The legs are
        // widest apart at frames 2 and 6, where the body also rises by 1.5 pixels.
        const float swing = std::sin(frame / 8.0f * 6.2831853f) * 0.7f;
        const float bob = std::abs(std::sin(frame / 8.0f * 6.2831853f)) * 1.5f;
        struct Limb
        {
            float ax, ay, bx, by;
            Rgba color;
        };
        const float hipY = 20.0f - bob, shoulderY = 13.0f - bob;
        // Painted in this order, later limbs over earlier ones. Each arm swings against the leg of
        // its own colour, as in a real stride.
        const Limb limbs[] = {
            {12, shoulderY, 12, hipY, cloak},
            {12, hipY, 12 + std::sin(swing) * 11, hipY + std::cos(swing) * 11, cloak},
            {12, hipY, 12 - std::sin(swing) * 11, hipY + std::cos(swing) * 11, dark},
            {12, shoulderY, 12 - std::sin(swing) * 8, shoulderY + std::cos(swing) * 8, cloak},
            {12, shoulderY, 12 + std::sin(swing) * 8, shoulderY + std::cos(swing) * 8, dark},
        };
        // The loops stop at the cell's borders, so a foot that reaches past the bottom is cut off
        // instead of spilling into another frame.
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x)
            {
                const float px = x + 0.5f, py = y + 0.5f;
                Rgba& out = image.At(left + x, top + y);
                for (const Limb& limb : limbs)
                    if (SegmentDistance(px, py, limb.ax, limb.ay, limb.bx, limb.by) < 1.7f) out = limb.color;
                if (DiscCoverage(x, y, 12.0f, 7.0f - bob, 4.0f) > 0.5f) out = cloak;
            }
    }
    return image;
}

// A soft white dot whose colour falls off with its alpha: additive particles fade with it.
Image Spark()
{
    const int size = 8;
    Image image(size, size, Rgba{0, 0, 0, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot(x + 0.5f - 4.0f, y + 0.5f - 4.0f) / 4.0f;
            const float v = std::clamp(1.0f - d, 0.0f, 1.0f);
            image.At(x, y) = Rgba{Byte(255 * v), Byte(255 * v), Byte(255 * v), Byte(255 * v)};
        }
    return image;
}
} // namespace

// The width is widened before the multiplication, so the pixel count is not computed in int.
Image::Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

std::vector<Picture> AllPictures()
{
    std::vector<Picture> pictures = {{"Default.png", DefaultPicture()},
                                     {"Light2.png", LightPicture()},
                                     {"Demo/sky.png", Sky()},
                                     {"Demo/moon.png", Moon()},
                                     {"Demo/hills.png", Hills()},
                                     {"Demo/stone.png", Stone()},
                                     {"Demo/crate.png", Crate()},
                                     {"Demo/gem.png", Gem()},
                                     {"Demo/runner_sheet.png", RunnerSheet()},
                                     {"Demo/spark.png", Spark()}};
    // Each list is a temporary that lives until its loop ends, so its pictures can be moved out
    // and their pixels need no copy. An exception from the menu font passes through here, and no
    // partial list is returned.
    for (Picture& picture : HeroPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : MenuPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : PropsPictures())
        pictures.push_back(std::move(picture));
    for (Picture& picture : EnemyPictures())
        pictures.push_back(std::move(picture));
    return pictures;
}

} // namespace SpriteGen
