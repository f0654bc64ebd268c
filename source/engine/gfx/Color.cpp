/*
 * Converts a colour to and from a JSON object holding one number per channel, and compares two
 * colours. Reading goes through one helper per key, so a partial object changes just the channels
 * it gives a value for.
 */
#include "engine/gfx/Color.hpp"

namespace Kiv
{
namespace
{
void ReadChannel(const json& j, const char* key, float& channel)
{
    const json& value = JsonRules::Member(j, key);
    if (!value.is_null()) channel = JsonRules::ReadFloat(value);
}
} // namespace

void Color::ToJson(json& j) const
{
    JsonRules::MakeObject(j);
    j["red"] = static_cast<double>(r);
    j["green"] = static_cast<double>(g);
    j["blue"] = static_cast<double>(b);
    j["alpha"] = static_cast<double>(a);
}

Color& Color::FromJson(const json& j)
{
    ReadChannel(j, "red", r);
    ReadChannel(j, "green", g);
    ReadChannel(j, "blue", b);
    ReadChannel(j, "alpha", a);
    return *this;
}

bool Color::operator==(const Color& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

} // namespace Kiv
