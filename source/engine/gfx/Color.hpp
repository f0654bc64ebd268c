#pragma once
// The RGBA colour every colour property, panel and uniform uses, and its JSON form
// {"red", "green", "blue", "alpha"}.
#include "engine/serializer/Serializable.hpp"

#include <glm/vec4.hpp>

namespace Kiv
{

struct Color
{
    // Nominally 0 to 1; never clamped (additive tints and lights go past 1).
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit constexpr Color(const glm::vec4& rgba) : r(rgba.r), g(rgba.g), b(rgba.b), a(rgba.a) {}

    glm::vec4 ToVec4() const { return {r, g, b, a}; }

    // Sets the four channels as floating-point numbers; a null value becomes an object first.
    void ToJson(json& j) const;
    // Reads "red", "green", "blue" and "alpha" in that order. An absent or null key leaves its channel
    // alone; a boolean reads as 0 or 1. A value of another type raises "type must be number, but is
    // ..." and the channels read before it keep their new values; a value that is not an object
    // raises "cannot use operator[] with ...".
    Color& FromJson(const json& j);

    // Exact comparison, channel by channel; a NaN channel never equals anything.
    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const { return !(*this == other); }
};

template <> struct JsonTraits<Color>
{
    static void Write(json& j, const Color& c) { c.ToJson(j); }
    static void Read(const json& j, Color& c) { c.FromJson(j); }
    static bool Equal(const Color& a, const Color& b) { return a == b; }
};

} // namespace Kiv
