/*
 * Converts parsed JSON values to C++ numbers, bools, strings and glm vectors, and writes the
 * vectors back. A reader decides by the type the value is stored as and either converts it or
 * throws through ThrowNotA. Floats bound for an integer go through TruncateChecked, and ReadInt
 * and ReadUnsigned share ReadInt32. The vector readers chain Member into ReadFloat, so an absent
 * component arrives as null and ends in an error.
 */
#include "engine/serializer/JsonRules.hpp"

#include <cmath>
#include <limits>

namespace Kiv::JsonRules
{
namespace
{
// Being noreturn lets a reader end its switch here without a dummy return value. A null passed to
// ReadInt gives "type must be number, but is null".
[[noreturn]] void ThrowNotA(const char* what, const json& j)
{
    ThrowTypeError(302, std::string("type must be ") + what + ", but is " + j.type_name());
}

// Truncates a floating-point value toward zero, refusing values the target cannot hold instead of
// converting them with undefined behaviour.
template <class Int> Int TruncateChecked(double value)
{
    // Truncating before the range test accepts fractions just outside the limits: 2147483647.9
    // fits int as 2147483647, and -0.5 fits unsigned as 0.
    const double truncated = std::trunc(value);
    const double low = static_cast<double>(std::numeric_limits<Int>::min());
    // The upper bound is exclusive: max() + 1 is a power of two and exact as a double.
    const double high = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    // Written as a negated conjunction so that NaN, which fails both comparisons, is refused too.
    // For 64-bit targets max() already rounds up to the power of two and the added 1.0 is lost in
    // rounding, so the bound holds there as well.
    if (!(truncated >= low && truncated < high))
        throw json::out_of_range::create(
            406, "number " + std::to_string(value) + " does not fit the property", nullptr);
    return static_cast<Int>(truncated);
}

// Integers keep their low 32 bits, as a two's-complement conversion would.
template <class Int32> Int32 ReadInt32(const json& j)
{
    switch (j.type())
    {
    case json::value_t::boolean:
        return j.get<bool>() ? 1 : 0;
    case json::value_t::number_integer:
        // Going through the unsigned types drops the high bits: a stored -1 reads as 4294967295
        // for unsigned and stays -1 for int.
        return static_cast<Int32>(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(j.get<std::int64_t>())));
    case json::value_t::number_unsigned:
        return static_cast<Int32>(static_cast<std::uint32_t>(j.get<std::uint64_t>()));
    case json::value_t::number_float:
        return TruncateChecked<Int32>(j.get<double>());
    default:
        ThrowNotA("number", j);
    }
}
} // namespace

void ThrowTypeError(int id, const std::string& text)
{
    throw json::type_error::create(id, text, nullptr);
}

void MakeObject(json& j)
{
    if (j.is_null())
        j = json::object();
    else if (!j.is_object())
        ThrowTypeError(305, std::string("cannot use operator[] with ") + j.type_name());
}

const json& Member(const json& j, const char* key)
{
    // Static because the function returns a reference, which must outlive the call. A found member
    // is returned by reference into j and is valid only while j is.
    static const json null;
    // Unlike MakeObject, null is refused here, since a const document cannot be turned into an
    // object.
    if (!j.is_object()) ThrowTypeError(305, std::string("cannot use operator[] with ") + j.type_name());
    auto it = j.find(key);
    return it == j.end() ? null : *it;
}

float ReadFloat(const json& j)
{
    switch (j.type())
    {
    case json::value_t::boolean:
        return j.get<bool>() ? 1.0f : 0.0f;
    case json::value_t::number_integer:
        // A float holds 24 significant bits, so larger integers are rounded: 16777217 reads as
        // 16777216.
        return static_cast<float>(j.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return static_cast<float>(j.get<std::uint64_t>());
    case json::value_t::number_float:
        return static_cast<float>(j.get<double>());
    default:
        ThrowNotA("number", j);
    }
}

int ReadInt(const json& j)
{
    return ReadInt32<int>(j);
}

unsigned ReadUnsigned(const json& j)
{
    return ReadInt32<unsigned>(j);
}

std::uint64_t ReadUint64(const json& j)
{
    switch (j.type())
    {
    case json::value_t::boolean:
        return j.get<bool>() ? 1 : 0;
    case json::value_t::number_integer:
        // A negative integer wraps, so -1 gives 18446744073709551615, while the float -1.0 is
        // refused by TruncateChecked below.
        return static_cast<std::uint64_t>(j.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return j.get<std::uint64_t>();
    case json::value_t::number_float:
        return TruncateChecked<std::uint64_t>(j.get<double>());
    default:
        ThrowNotA("number", j);
    }
}

std::int64_t ReadInt64(const json& j)
{
    switch (j.type())
    {
    case json::value_t::boolean:
        return j.get<bool>() ? 1 : 0;
    case json::value_t::number_integer:
        return j.get<std::int64_t>();
    case json::value_t::number_unsigned:
        return static_cast<std::int64_t>(j.get<std::uint64_t>());
    case json::value_t::number_float:
        return TruncateChecked<std::int64_t>(j.get<double>());
    default:
        ThrowNotA("number", j);
    }
}

double ReadDouble(const json& j)
{
    switch (j.type())
    {
    case json::value_t::number_integer:
        return static_cast<double>(j.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return static_cast<double>(j.get<std::uint64_t>());
    case json::value_t::number_float:
        return j.get<double>();
    default:
        ThrowNotA("number", j);
    }
}

bool ReadBool(const json& j)
{
    // Strict in this direction: 0 and 1 are refused, although ReadInt accepts true and false.
    if (!j.is_boolean()) ThrowNotA("boolean", j);
    return j.get<bool>();
}

std::string ReadString(const json& j)
{
    if (!j.is_string()) ThrowNotA("string", j);
    return j.get<std::string>();
}

const json& RequireArray(const json& j)
{
    if (!j.is_array()) ThrowNotA("array", j);
    return j;
}

} // namespace Kiv::JsonRules

namespace Kiv
{

void Vec2ToJson(json& j, const glm::vec2& v)
{
    JsonRules::MakeObject(j);
    // Widening to double is exact, so ReadFloat narrows it back to the same float. Other keys
    // already in j are kept.
    j["x"] = static_cast<double>(v.x);
    j["y"] = static_cast<double>(v.y);
}

void Vec3ToJson(json& j, const glm::vec3& v)
{
    JsonRules::MakeObject(j);
    j["x"] = static_cast<double>(v.x);
    j["y"] = static_cast<double>(v.y);
    j["z"] = static_cast<double>(v.z);
}

void Vec2FromJson(const json& j, glm::vec2& out)
{
    // Components go to a local first, so when "y" is missing the exception leaves out unchanged.
    glm::vec2 v;
    v.x = JsonRules::ReadFloat(JsonRules::Member(j, "x"));
    v.y = JsonRules::ReadFloat(JsonRules::Member(j, "y"));
    out = v;
}

void Vec3FromJson(const json& j, glm::vec3& out)
{
    glm::vec3 v;
    v.x = JsonRules::ReadFloat(JsonRules::Member(j, "x"));
    v.y = JsonRules::ReadFloat(JsonRules::Member(j, "y"));
    v.z = JsonRules::ReadFloat(JsonRules::Member(j, "z"));
    out = v;
}

} // namespace Kiv
