#pragma once
// The pictures spritegen paints: small RGBA images described by code, so the game's default
// pictures and the demo's sprites can be made again exactly.
#include <cstdint>
#include <string>
#include <vector>

namespace SpriteGen
{

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Image
{
    Image(int w, int h, Rgba fill = {});
    Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }

    int width;
    int height;
    std::vector<Rgba> pixels; // row 0 is the top row, as in the PNG
};

struct Picture
{
    std::string path; // relative to the Sprites folder
    Image image;
};

// Painting helpers shared by the picture families.
std::uint8_t Byte(float v); // clamped to 0..255
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);
// Source-over of a colour with coverage (0..1) onto a pixel.
void Blend(Rgba& dst, Rgba src, float coverage);
// A repeatable grain in -1..1 for pixel (x, y).
float Grain(int x, int y, unsigned seed);
// Coverage of a disc at a pixel centre, with one pixel of soft edge.
float DiscCoverage(int x, int y, float cx, float cy, float radius);
// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);

// The enemies' pictures (Enemies.cpp): sprites and particle pictures under "Enemies/".
std::vector<Picture> EnemyPictures();

// The menu pictures (Menus.cpp).
std::vector<Picture> MenuPictures();
// The level props' pictures (Props.cpp), under "Props/".
std::vector<Picture> PropsPictures();

// Every picture, in the order they are written.
std::vector<Picture> AllPictures();

// The hero's shadow, the meter stages of the HUD and its course's props (Hero.cpp).
std::vector<Picture> HeroPictures();

} // namespace SpriteGen
