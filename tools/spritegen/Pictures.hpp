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

// Every picture, in the order they are written.
std::vector<Picture> AllPictures();

// The hero's shadow, the meter stages of the HUD and its course's props (Hero.cpp).
std::vector<Picture> HeroPictures();

} // namespace SpriteGen
