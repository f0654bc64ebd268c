#pragma once
// RGBA colour of the skeletal-animation runtime: four floats in [0, 1], with the
// hex-string form used by skeleton files.
#include <optional>
#include <string_view>

namespace KivSpine
{

struct Color
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    Color& set(float red, float green, float blue, float alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
        return *this;
    }

    // Moves every channel toward `to` by `alpha` (0 keeps this colour, 1 takes `to`).
    void blendToward(const Color& to, float alpha)
    {
        r += (to.r - r) * alpha;
        g += (to.g - g) * alpha;
        b += (to.b - b) * alpha;
        a += (to.a - a) * alpha;
    }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    // "RRGGBBAA" or "RRGGBB" (alpha 1); anything else gives no value.
    static std::optional<Color> fromHex(std::string_view hex);
};

} // namespace KivSpine
