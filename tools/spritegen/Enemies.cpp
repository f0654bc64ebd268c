// The enemies' pictures: the flying sword and its shards, the swarm units and the flock's birds,
// the nymph's water orb and its trail, hit sparks, the boss's smoke, splat and bar, the tank's
// dust and rock chips, and the summoner's marker. Particle pictures fade out with their alpha;
// the ones meant to be tinted are pale.
#include "Pictures.hpp"

#include <algorithm>
#include <cmath>

namespace SpriteGen
{
namespace
{
// A pixel centre's distance from a point, in units of `radius`.
float Radial(int x, int y, float cx, float cy, float radius)
{
    return std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
}

// 1 at the centre falling smoothly to 0 at the rim.
float Falloff(float d)
{
    const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A glow for additive particles: colour and alpha both fall off, so it adds light and no dark.
Image Glow(int size, Rgba color, float (*shape)(float dx, float dy))
{
    Image image(size, size, Rgba{0, 0, 0, 0});
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float v = std::clamp(shape((x + 0.5f - half) / half, (y + 0.5f - half) / half), 0.0f, 1.0f);
            const Rgba core = Mix(color, Rgba{255, 255, 255, 255}, v * v);
            image.At(x, y) = {Byte(core.r * v), Byte(core.g * v), Byte(core.b * v), Byte(255 * v)};
        }
    return image;
}

// A four-pointed star with a round core.
Image HitSpark()
{
    return Glow(32, Rgba{255, 214, 120, 255},
                [](float dx, float dy)
                {
                    const float ax = std::fabs(dx), ay = std::fabs(dy);
                    const float arms = 1.0f - (std::min(ax, ay) * 6.0f + std::max(ax, ay));
                    return std::max(arms, Falloff(std::hypot(dx, dy) * 2.2f));
                });
}

// A water orb with a tapering tail behind it, pointing along +x (the bullet's rotation aims it).
Image MavkaBullet()
{
    Image image(64, 32, Rgba{0, 0, 0, 0});
    const Rgba edge{70, 190, 250, 255}, core{235, 252, 255, 255};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // Radius grows from the tail (x 6) to the head (x 46).
            const float t = std::clamp((px - 6.0f) / 40.0f, 0.0f, 1.0f);
            const float along = std::clamp(px, 6.0f, 46.0f);
            const float radius = 2.0f + 11.0f * t * t;
            const float d = std::hypot(px - along, py - 16.0f);
            const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const float inner = std::clamp(1.0f - d / radius, 0.0f, 1.0f);
            Rgba c = Mix(edge, core, inner * t);
            c.a = Byte(255 * coverage * (0.45f + 0.55f * t));
            image.At(x, y) = c;
        }
    return image;
}

Image MavkaTrail()
{
    return Glow(16, Rgba{150, 226, 255, 255}, [](float dx, float dy) { return Falloff(std::hypot(dx, dy)); });
}

// A small bat-like bird, wings spread, in dusk violet: pale enough for a red flash to show.
Image FlockBird()
{
    Image image(32, 32, Rgba{0, 0, 0, 0});
    const Rgba body{124, 100, 150, 255}, rim{70, 54, 90, 255};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float wings =
                std::min(SegmentDistance(px, py, 16, 17, 3, 9), SegmentDistance(px, py, 16, 17, 29, 9));
            const float tips =
                std::min(SegmentDistance(px, py, 3, 9, 7, 16), SegmentDistance(px, py, 29, 9, 25, 16));
            const float shape = std::min({wings - 3.2f, tips - 2.0f, Radial(x, y, 16, 17, 1) - 5.0f});
            if (shape > 0.8f) continue;
            Blend(image.At(x, y), shape > -0.8f ? rim : body, std::clamp(0.8f - shape, 0.0f, 1.0f));
        }
    for (int ex : {14, 18})
        image.At(ex, 15) = Rgba{255, 120, 90, 255};
    return image;
}

// A sliver of blade with a glowing edge: what a swarm is made of.
Image SwarmUnit()
{
    Image image(24, 24, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const float dx = std::fabs(x + 0.5f - 12.0f) / 11.0f, dy = std::fabs(y + 0.5f - 12.0f) / 5.0f;
            const float inside = 1.0f - (dx + dy);
            if (inside <= 0.0f) continue;
            const Rgba c =
                Mix(Rgba{200, 170, 255, 255}, Rgba{150, 150, 176, 255}, std::min(inside * 3.0f, 1.0f));
            Blend(image.At(x, y), c, inside * 8.0f);
        }
    return image;
}

// The flying sword, pointing along +x: pommel, grip, guard and a long blade with a dark fuller,
// wrapped in a violet haze.
Image FlyingSword()
{
    Image image(256, 64, Rgba{0, 0, 0, 0});
    const Rgba steel{198, 204, 220, 255}, fuller{120, 126, 150, 255}, gold{196, 160, 80, 255};
    const Rgba grip{70, 44, 60, 255}, haze{170, 110, 255, 255};
    auto blade = [](float px, float py)
    {
        // Half width 9 up to x 210, narrowing to the tip at x 250.
        if (px < 70.0f || px > 250.0f) return -100.0f;
        const float half = px < 210.0f ? 9.0f : 9.0f * (250.0f - px) / 40.0f;
        return half - std::fabs(py - 32.0f);
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float b = blade(px, py);
            const bool guard = px >= 60.0f && px < 70.0f && std::fabs(py - 32.0f) < 22.0f;
            const bool handle = px >= 22.0f && px < 60.0f && std::fabs(py - 32.0f) < 5.0f;
            const bool pommel = Radial(x, y, 16.0f, 32.0f, 1.0f) < 7.0f;
            Rgba& out = image.At(x, y);
            // The haze first, everything solid over it.
            const float near = std::max({b, guard ? 1.0f : -100.0f, handle ? 1.0f : -100.0f});
            if (near > -12.0f) Blend(out, haze, 0.45f * Falloff(-std::min(near, 0.0f) / 12.0f));
            if (b > 0.0f)
                Blend(out,
                      std::fabs(py - 32.0f) < 2.0f && px < 220.0f ? fuller
                                                                  : Shade(steel, py < 32.0f ? 1.1f : 0.85f),
                      std::min(b + 0.5f, 1.0f));
            if (guard || pommel) Blend(out, Shade(gold, py < 32.0f ? 1.1f : 0.85f), 1.0f);
            if (handle) Blend(out, grip, 1.0f);
        }
    return image;
}

// A broken piece of the sword's steel.
Image SwordShard()
{
    Image image(16, 16, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The triangle (2, 13), (14, 10), (6, 2).
            const float px = x + 0.5f, py = y + 0.5f;
            auto side = [&](float ax, float ay, float bx, float by)
            { return ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / std::hypot(bx - ax, by - ay); };
            const float a = side(2, 13, 14, 10), b = side(14, 10, 6, 2), c = side(6, 2, 2, 13);
            // Inside lies on the same side of all three edges, whichever way they run.
            const float inside = std::max(std::min({a, b, c}), std::min({-a, -b, -c}));
            if (inside < -0.5f) continue;
            Blend(image.At(x, y), inside < 1.0f ? Rgba{200, 170, 255, 255} : Rgba{190, 196, 214, 255},
                  inside + 0.5f);
        }
    return image;
}

// A soft round cloud made of a few overlapping puffs, pale so the emitter's colours tint it.
Image Cloud(int size, Rgba color, unsigned seed)
{
    Image image(size, size, Rgba{0, 0, 0, 0});
    const float s = size / 64.0f;
    const struct
    {
        float x, y, r;
    } puffs[] = {{32, 36, 20}, {20, 30, 13}, {44, 28, 14}, {30, 20, 12}, {40, 42, 12}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float density = 0.0f;
            for (const auto& p : puffs)
                density = std::max(density, Falloff(Radial(x, y, p.x * s, p.y * s, p.r * s)));
            if (density <= 0.0f) continue;
            Rgba c = Shade(color, 1.0f + 0.08f * Grain(x, y, seed));
            c.a = Byte(255 * density * 0.85f);
            image.At(x, y) = c;
        }
    return image;
}

// A lumpy chip of stone.
Image RockChip()
{
    Image image(16, 16, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float angle = std::atan2(y + 0.5f - 8.0f, x + 0.5f - 8.0f);
            const float radius = 6.0f + 1.5f * std::sin(3.0f * angle + 1.0f);
            const float coverage = std::clamp(radius - Radial(x, y, 8, 8, 1) + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const Rgba stone = Shade(Rgba{128, 116, 98, 255}, (y < 8 ? 1.1f : 0.85f) + 0.1f * Grain(x, y, 4));
            Blend(image.At(x, y), stone, coverage);
        }
    return image;
}

// A white ring seen from the side: the summoner's marker, tinted by its colour.
Image SummonerMarker()
{
    Image image(64, 32, Rgba{255, 255, 255, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float d = std::hypot((x + 0.5f - 32.0f) / 30.0f, (y + 0.5f - 16.0f) / 14.0f);
            image.At(x, y).a = Byte(255 * Falloff(std::fabs(d - 0.8f) * 6.0f));
        }
    return image;
}

// A blot of river water with a few drops round it, placed where the boss's bar shrinks.
Image VodyanoySplat()
{
    Image image(32, 32, Rgba{0, 0, 0, 0});
    const struct
    {
        float x, y, r;
    } blots[] = {{16, 16, 9}, {5, 8, 2.5f}, {27, 10, 3}, {25, 26, 2}, {6, 25, 3}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (const auto& b : blots)
            {
                const float coverage = DiscCoverage(x, y, b.x, b.y, b.r);
                if (coverage > 0.0f)
                    Blend(image.At(x, y), Shade(Rgba{80, 150, 96, 255}, y < 16 ? 1.1f : 0.9f), coverage);
            }
    return image;
}

// The boss's health bar: river green, lighter on top, with a dark rim.
Image VodyanoyBar()
{
    Image image(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool rim = x < 1 || y < 1 || x > 62 || y > 14;
            image.At(x, y) = rim ? Rgba{20, 40, 30, 255}
                                 : Mix(Rgba{120, 200, 130, 255}, Rgba{40, 110, 70, 255}, y / 15.0f);
        }
    return image;
}

} // namespace

std::vector<Picture> EnemyPictures()
{
    return {{"Enemies/hit_spark.png", HitSpark()},
            {"Enemies/mavka_bullet.png", MavkaBullet()},
            {"Enemies/mavka_trail.png", MavkaTrail()},
            {"Enemies/flock_bird.png", FlockBird()},
            {"Enemies/swarm_unit.png", SwarmUnit()},
            {"Enemies/sword.png", FlyingSword()},
            {"Enemies/sword_shard.png", SwordShard()},
            {"Enemies/smoke_puff.png", Cloud(64, Rgba{170, 186, 168, 255}, 5)},
            {"Enemies/dust_puff.png", Cloud(48, Rgba{156, 128, 90, 255}, 6)},
            {"Enemies/rock_chip.png", RockChip()},
            {"Enemies/summoner_marker.png", SummonerMarker()},
            {"Enemies/vodyanoy_splat.png", VodyanoySplat()},
            {"Enemies/vodyanoy_bar.png", VodyanoyBar()}};
}

} // namespace SpriteGen
