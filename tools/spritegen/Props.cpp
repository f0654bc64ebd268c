// The level props' pictures: levers, doors (lever-driven, key and breakable), a container and the
// item it drops, clouds and platforms, the level map and the ending's attack sheet.
#include "Pictures.hpp"

#include <algorithm>
#include <cmath>

namespace SpriteGen
{
namespace
{
// Paints the props picture by picture: one function per picture sizes an image, covers it with a
// ground or leaves it transparent, then lays details on top. Pixels are overwritten rather than
// blended, so a later step wins and the order of calls inside a painter matters. Texture comes
// from a hash of pixel position and a fixed seed, so there is no shared state and a rerun gives
// the same pixels. PropsPictures runs the painters and pairs each result with its path.
std::uint8_t Channel(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Factors above 1 brighten, which the grain relies on; alpha passes through unchanged.
Rgba Darker(Rgba c, float factor)
{
    return {Channel(c.r * factor), Channel(c.g * factor), Channel(c.b * factor), c.a};
}

// A repeatable -1..1 wobble for wood grain and stone.
float Noise(int x, int y, unsigned seed)
{
    unsigned h =
        static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed * 83492791u;
    // Folding the high bits down before multiplying spreads small changes in x or y over the whole
    // word; unsigned overflow just wraps.
    h = (h ^ (h >> 15)) * 2654435761u;
    // Takes 16 bits, 0..65535, so 0 gives -1 and 65535 gives 1.
    return static_cast<float>((h >> 8) & 0xffff) / 32767.5f - 1.0f;
}

// x1 and y1 are exclusive, and the rectangle is clipped to the image, so callers may pass
// coordinates beyond its edges. Alpha is replaced along with the colour.
void FillRect(Image& image, int x0, int y0, int x1, int y1, Rgba color)
{
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            image.At(x, y) = color;
}

// Soft-edged coverage of an ellipse at a pixel centre.
float EllipseCoverage(int x, int y, float cx, float cy, float rx, float ry)
{
    const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
    const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
    const float d = std::sqrt(dx * dx + dy * dy);
    // d is 1 on the rim, so scaling by the smaller radius turns the rest into roughly pixels:
    // coverage climbs from 0 at the rim to 1 about one pixel inside. Both radii must be above
    // zero.
    return std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
}

// A solid disc: the pixels more than half covered.
void FillDisc(Image& image, float cx, float cy, float radius, Rgba color)
{
    // With radius 10 the coverage is 10 minus the distance, so pixels whose centres lie less than
    // 9.5 from the middle are filled.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (EllipseCoverage(x, y, cx, cy, radius, radius) > 0.5f) image.At(x, y) = color;
}

// Vertical planks with dark gaps.
void Planks(Image& image, Rgba wood, int plank, unsigned seed)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const bool gap = x % plank == 0;
            // Dividing x by 3 gives three neighbouring columns the same noise, while each row
            // draws a new value. The grain factor stays within 0.88..1.12.
            image.At(x, y) = gap ? Darker(wood, 0.45f) : Darker(wood, 1.0f + 0.12f * Noise(x / 3, y, seed));
        }
}

Image Lever()
{
    Image image(24, 96, Rgba{0, 0, 0, 0});
    FillRect(image, 9, 16, 15, 96, Rgba{120, 82, 48, 255});
    // Painted after the stick so that the knob covers its upper end.
    FillDisc(image, 12, 12, 10, Rgba{196, 60, 48, 255});
    return image;
}

Image LeverBase()
{
    Image image(64, 24, Rgba{90, 90, 100, 255});
    FillRect(image, 0, 0, 64, 4, Rgba{130, 130, 140, 255});
    return image;
}

Image DoorClosed()
{
    Image image(96, 192);
    Planks(image, Rgba{132, 88, 50, 255}, 16, 4);
    for (int band : {30, 160})
        FillRect(image, 0, band, 96, band + 10, Rgba{70, 70, 78, 255});
    return image;
}

Image DoorOpen()
{
    Image image(96, 192, Rgba{20, 16, 14, 255});
    FillRect(image, 0, 0, 8, 192, Rgba{70, 70, 78, 255});
    FillRect(image, 88, 0, 96, 192, Rgba{70, 70, 78, 255});
    return image;
}

Image KeyDoor()
{
    Image image(96, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 96; ++x)
        {
            // Courses are 24 rows high and blocks 48 wide. Odd courses shift by half a block:
            // joints fall at x = 0 and 48 in the first course, at 24 and 72 in the second.
            const bool joint = y % 24 == 0 || (x + (y / 24 % 2) * 24) % 48 == 0;
            image.At(x, y) = joint ? Rgba{50, 48, 52, 255}
                                   : Darker(Rgba{120, 118, 126, 255}, 1.0f + 0.1f * Noise(x, y, 7));
        }
    return image;
}

Image BreakableDoor()
{
    Image image(96, 192);
    Planks(image, Rgba{150, 110, 70, 255}, 24, 9);
    // Cracks: a zig-zag of dark pixels down the middle planks.
    for (int y = 0; y < 192; ++y)
    {
        // The crack swings up to 10 pixels either side of the centre column 48, one full wave
        // taking about 42 rows.
        const int x = 48 + static_cast<int>(10.0f * std::sin(static_cast<float>(y) * 0.15f));
        FillRect(image, x - 1, y, x + 1, y + 1, Rgba{40, 26, 16, 255});
    }
    return image;
}

Image Chest()
{
    Image image(64, 48);
    // The plank width equals the image width, so only column 0 becomes a gap and the front reads
    // as one board.
    Planks(image, Rgba{150, 98, 52, 255}, 64, 2);
    FillRect(image, 0, 14, 64, 18, Rgba{200, 170, 60, 255});
    FillRect(image, 28, 18, 36, 28, Rgba{200, 170, 60, 255});
    return image;
}

Image Potion()
{
    Image image(24, 32, Rgba{0, 0, 0, 0});
    FillRect(image, 9, 0, 15, 8, Rgba{160, 130, 100, 255});
    FillDisc(image, 12, 20, 11, Rgba{200, 40, 70, 230});
    return image;
}

Image Cloud()
{
    // Transparent but white: only alpha is changed below, so the soft edges keep white colour when
    // the picture is filtered or scaled.
    Image image(192, 96, Rgba{255, 255, 255, 0});
    const struct
    {
        float x, y, rx, ry;
    } puffs[] = {{60, 58, 44, 30}, {104, 44, 52, 38}, {144, 60, 40, 28}, {96, 68, 80, 24}};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 192; ++x)
        {
            float cover = 0.0f;
            // Taking the largest coverage, not the sum, keeps overlapping puffs from showing
            // denser seams; alpha tops out at 230.
            for (const auto& puff : puffs)
                cover = std::max(cover, EllipseCoverage(x, y, puff.x, puff.y, puff.rx, puff.ry));
            image.At(x, y).a = Channel(cover * 230.0f);
        }
    return image;
}

Image Platform()
{
    Image image(192, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 192; ++x)
            image.At(x, y) =
                y < 6 ? Rgba{90, 140, 70, 255} : Darker(Rgba{110, 96, 80, 255}, 1.0f + 0.1f * Noise(x, y, 5));
    return image;
}

// The level seen from above: rooms as pale boxes joined by corridors on a dark ground.
Image LevelMap()
{
    Image image(320, 180, Rgba{24, 28, 36, 255});
    const Rgba room{180, 170, 140, 255};
    FillRect(image, 20, 110, 90, 150, room);
    FillRect(image, 130, 90, 210, 150, room);
    FillRect(image, 240, 40, 300, 150, room);
    // The corridors span exactly the gaps between rooms, x 90..130 and 210..240, so moving a room
    // means moving these too.
    FillRect(image, 90, 125, 130, 135, room);
    FillRect(image, 210, 125, 240, 135, room);
    FillRect(image, 50, 125, 60, 135, Rgba{220, 60, 50, 255}); // where the journey starts
    return image;
}

// Eight frames of a sweeping slash on 4 columns by 2 rows of 128 x 128 cells; frame i lies in
// column i mod 4 and row i div 4, row 0 being the bottom of the picture.
Image AttackSheet()
{
    constexpr int kCell = 128, kColumns = 4;
    Image image(kCell * kColumns, kCell * 2, Rgba{255, 255, 255, 0});
    for (int frame = 0; frame < 8; ++frame)
    {
        const int left = (frame % kColumns) * kCell;
        // Image rows count from the top, so the row is flipped: frame 0 starts at (0, 128) and
        // frame 5 at (128, 0).
        const int top = (1 - frame / kColumns) * kCell;
        // The leading edge's angle in radians, from -2.2 in frame 0 to 1.65 in frame 7. As y
        // points down, growing angles turn clockwise on screen.
        const float sweep = -2.2f + 0.55f * static_cast<float>(frame);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
            {
                const float dx = static_cast<float>(x) + 0.5f - 64.0f,
                            dy = static_cast<float>(y) + 0.5f - 64.0f;
                const float r = std::hypot(dx, dy);
                const float a = std::atan2(dy, dx);
                // Keeps a ring 40..58 pixels from the cell's centre and the 1.2 radians behind the
                // leading edge. An outer radius below 64 stops a frame from spilling into its
                // neighbours.
                if (r < 40.0f || r > 58.0f || a < sweep - 1.2f || a > sweep) continue;
                // Runs from 1 at the leading edge to 0 at the tail; halfway, 0.5 gives green 115,
                // blue 80 and alpha 127, so the trail reddens as it fades.
                const float fresh = 1.0f - (sweep - a) / 1.2f;
                image.At(left + x, top + y) =
                    Rgba{255, Channel(230 * fresh), Channel(160 * fresh), Channel(255 * fresh)};
            }
    }
    return image;
}
} // namespace

std::vector<Picture> PropsPictures()
{
    return {{"Props/lever.png", Lever()},
            {"Props/lever_base.png", LeverBase()},
            {"Props/door_closed.png", DoorClosed()},
            {"Props/door_open.png", DoorOpen()},
            {"Props/key_door.png", KeyDoor()},
            {"Props/breakable_door.png", BreakableDoor()},
            {"Props/chest.png", Chest()},
            {"Props/potion.png", Potion()},
            {"Props/cloud.png", Cloud()},
            {"Props/platform.png", Platform()},
            {"Props/map.png", LevelMap()},
            {"Props/atk_sheet.png", AttackSheet()}};
}

} // namespace SpriteGen
