// The hero's pictures: its soft drop shadow, the five stages of the special meter on the HUD, and
// the props of its movement course (the shrine it prays at, the checkpoint banner, the water).
#include "Pictures.hpp"

#include <algorithm>
#include <cmath>

namespace SpriteGen
{
namespace
{
std::uint8_t Level(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// White, opaque at the centre of a flat ellipse and clear at its rim: tinted, a contact shadow.
Image ShadowBlob()
{
    const int w = 128, h = 64;
    Image image(w, h, Rgba{255, 255, 255, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f);
            const float dy = (y + 0.5f - h / 2.0f) / (h / 4.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d) * (3.0f - 2.0f * (1.0f - d));
            image.At(x, y).a = Level(alpha * 255.0f);
        }
    return image;
}

// A bar of four cells in a dark frame; the first `lit` of them glow gold, all four brighter.
Image MeterStage(int lit)
{
    const int w = 136, h = 32, cell = 30, gap = 4, left = 6;
    Image image(w, h, Rgba{20, 16, 24, 220});
    for (int x = 0; x < w; ++x)
        for (int y : {0, 1, h - 2, h - 1})
            image.At(x, y) = Rgba{150, 120, 70, 255};
    for (int y = 0; y < h; ++y)
        for (int x : {0, 1, w - 2, w - 1})
            image.At(x, y) = Rgba{150, 120, 70, 255};
    const Rgba gold = lit == 4 ? Rgba{255, 236, 140, 255} : Rgba{232, 180, 60, 255};
    for (int i = 0; i < 4; ++i)
        for (int y = 6; y < h - 6; ++y)
            for (int x = left + i * (cell + gap); x < left + i * (cell + gap) + cell; ++x)
            {
                const float shine = 1.0f - 0.3f * (y - 6) / static_cast<float>(h - 12);
                const Rgba base = i < lit ? gold : Rgba{60, 52, 64, 255};
                image.At(x, y) =
                    Rgba{Level(base.r * shine), Level(base.g * shine), Level(base.b * shine), 255};
            }
    return image;
}

// A small stone shrine with a lit candle.
Image Shrine()
{
    const int w = 48, h = 64;
    Image image(w, h, Rgba{0, 0, 0, 0});
    for (int y = 16; y < h; ++y)
        for (int x = 6; x < w - 6; ++x)
        {
            const bool arch = y < 40 && x > 16 && x < w - 16 && y > 22;
            image.At(x, y) =
                arch ? Rgba{30, 26, 36, 255} : Rgba{Level(150 - y), Level(146 - y), Level(140 - y), 255};
        }
    for (int y = 8; y < 16; ++y)
        for (int x = 10 + (16 - y); x < w - 10 - (16 - y); ++x)
            image.At(x, y) = Rgba{110, 104, 100, 255};
    for (int y = 28; y < 38; ++y)
        for (int x = 22; x < 26; ++x)
            image.At(x, y) = y < 31 ? Rgba{255, 210, 90, 255} : Rgba{240, 236, 220, 255};
    return image;
}

// A pole with a red banner: the checkpoint.
Image Banner()
{
    const int w = 32, h = 96;
    Image image(w, h, Rgba{0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 4; x < 7; ++x)
            image.At(x, y) = Rgba{120, 90, 60, 255};
    for (int y = 6; y < 40; ++y)
    {
        const int reach = 28 - std::abs(y - 23) / 3;
        for (int x = 7; x < reach; ++x)
            image.At(x, y) = Rgba{180, 40, 50, 255};
    }
    return image;
}

// Dark water with pale ripples; tiles across.
Image Water()
{
    const int w = 64, h = 32;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float ripple = std::sin(x / 64.0f * 6.2831853f * 2.0f + y * 0.6f);
            const float depth = y / static_cast<float>(h);
            image.At(x, y) = Rgba{Level(30 + 20 * ripple - 10 * depth), Level(70 + 25 * ripple - 30 * depth),
                                  Level(110 + 30 * ripple - 40 * depth), 230};
        }
    return image;
}
} // namespace

std::vector<Picture> HeroPictures()
{
    std::vector<Picture> pictures = {{"light2.png", ShadowBlob()}};
    for (int stage = 0; stage <= 4; ++stage)
        pictures.push_back({"HUD/Stage" + std::to_string(stage) + ".png", MeterStage(stage)});
    pictures.push_back({"Hero/shrine.png", Shrine()});
    pictures.push_back({"Hero/banner.png", Banner()});
    pictures.push_back({"Hero/water.png", Water()});
    return pictures;
}

} // namespace SpriteGen
