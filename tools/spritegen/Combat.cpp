// The pictures of the fights: the HUD's health bar and the plate behind it, the blood splat that
// bursts at the bar's end at every loss (a sprite sheet of six frames in a row), and the spikes
// that line a floor.
#include "Pictures.hpp"

#include <algorithm>
#include <cmath>

namespace SpriteGen
{
namespace
{
// Deep red at the bottom to bright red at the top, with a pale shine along the top edge.
Image HealthBarFill()
{
    const int w = 256, h = 32;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
    {
        const float up = 1.0f - y / static_cast<float>(h - 1); // 1 at the top row
        const float shine = y >= 3 && y <= 6 ? 0.35f : 0.0f;
        for (int x = 0; x < w; ++x)
            image.At(x, y) = Rgba{Byte(130 + 110 * up + 80 * shine), Byte(18 + 30 * up + 160 * shine),
                                  Byte(24 + 20 * up + 150 * shine), 255};
    }
    return image;
}

// A dark plate with a gold rim, a little larger than the bar it frames.
Image HealthPlate()
{
    const int w = 272, h = 48, rim = 3;
    Image image(w, h, Rgba{22, 14, 20, 230});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < rim || y < rim || x >= w - rim || y >= h - rim) image.At(x, y) = Rgba{172, 132, 70, 255};
    return image;
}

// Frame f of six: a burst of drops that flies apart, grows and fades.
void PaintSplatFrame(Image& image, int f)
{
    const int cell = 64;
    const float t = f / 5.0f;
    const float cx = f * cell + cell / 2.0f, cy = cell / 2.0f;
    const float spread = 4.0f + 22.0f * t;
    const float alpha = 1.0f - 0.8f * t * t;
    for (int drop = 0; drop < 7; ++drop)
    {
        const float angle = drop * 0.9f + 0.4f;
        const float radius = (drop == 0 ? 10.0f : 5.0f + (drop % 3)) * (1.0f - 0.3f * t);
        const float dx = drop == 0 ? 0.0f : std::cos(angle) * spread;
        const float dy = drop == 0 ? 0.0f : std::sin(angle) * spread;
        for (int y = 0; y < cell; ++y)
            for (int x = f * cell; x < (f + 1) * cell; ++x)
            {
                const float cover = DiscCoverage(x, y, cx + dx, cy + dy, radius) * alpha;
                Rgba& pixel = image.At(x, y);
                if (cover * 255.0f <= pixel.a) continue;
                pixel = Rgba{Byte(200 - 40 * t), Byte(20), Byte(28), Byte(cover * 255.0f)};
            }
    }
}

Image HealthSplatSheet()
{
    Image image(6 * 64, 64, Rgba{200, 20, 28, 0});
    for (int f = 0; f < 6; ++f)
        PaintSplatFrame(image, f);
    return image;
}

// Four steel spikes on a dark base; the picture tiles along a floor.
Image Spikes()
{
    const int w = 128, h = 64, base = 10, teeth = 4;
    Image image(w, h, Rgba{0, 0, 0, 0});
    const int tooth = w / teeth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (y >= h - base)
            {
                image.At(x, y) = Rgba{54, 48, 56, 255};
                continue;
            }
            const float across = (x % tooth + 0.5f) / tooth; // 0..1 over one tooth
            const float height = (h - base) * (1.0f - std::abs(across - 0.5f) * 2.0f);
            if (h - base - y > height) continue;
            const float light = across < 0.5f ? 1.0f : 0.7f;
            image.At(x, y) = Rgba{Byte(190 * light), Byte(196 * light), Byte(206 * light), 255};
        }
    return image;
}
} // namespace

std::vector<Picture> CombatPictures()
{
    return {{"HUD/health_bar.png", HealthBarFill()},
            {"HUD/health_plate.png", HealthPlate()},
            {"HUD/health_splat.png", HealthSplatSheet()},
            {"Combat/spikes.png", Spikes()}};
}

} // namespace SpriteGen
