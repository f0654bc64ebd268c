/*
 * Pins down how JSON values are read into typed properties and how a PROP_MAP writes, reads and
 * compares them. The NumberRules tests go through ReadError, which reads into a one-property map
 * and hands back both the error text and the resulting value. That lets a test check the refusal
 * and the untouched target together. The PropMap tests work on whole maps, where absent and null
 * entries leave a property as it was.
 */
#include "engine/serializer/Serializable.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace Kiv;

namespace
{
// The message of the error a read raises, or "" when it succeeds.
template <class T> std::string ReadError(const json& j, T& out)
{
    // The property starts from the caller's value and is copied back on both paths, so a caller
    // can see whether a failed read changed anything. Exceptions other than json::exception pass
    // through.
    PROP_MAP map;
    Property<T> property("p", map);
    property.value = out;
    try
    {
        property.FromJson(j);
    }
    catch (const json::exception& e)
    {
        out = property.value;
        return e.what();
    }
    out = property.value;
    return "";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(NumberRules, IntegerTargets)
{
    struct Case
    {
        json input;
        int expectedInt;
        unsigned expectedUnsigned;
    };
    const Case cases[] = {
        {true, 1, 1u},
        {false, 0, 0u},
        {3.9, 3, 3u},
        {-3.9, -3, 0u}, // unsigned: refused, see below
        {-1, -1, 4294967295u},
        {json(std::uint64_t{0x1'0000'0005}), 5, 5u}, // an integer keeps its low 32 bits
    };
    for (const Case& c : cases)
    {
        // 42 is none of the expected results, so a read that silently did nothing would fail here.
        int i = 42;
        EXPECT_EQ(ReadError(c.input, i), "") << c.input;
        EXPECT_EQ(i, c.expectedInt) << c.input;
        // Only the -3.9 row is skipped: a negative float is refused for unsigned, while the
        // integer -1 goes on and wraps to 4294967295.
        if (c.input.is_number_float() && c.input.get<double>() < 0) continue;
        unsigned u = 42;
        EXPECT_EQ(ReadError(c.input, u), "") << c.input;
        EXPECT_EQ(u, c.expectedUnsigned) << c.input;
    }
}

TEST(NumberRules, FloatsOutsideTheTargetAreRefusedNotConverted)
{
    // 2147483648.0 is 2^31, one past the largest int, so it tests the exact upper limit.
    const json outside[] = {1e20, -1e20, 2147483648.0, std::numeric_limits<double>::quiet_NaN()};
    for (const json& j : outside)
    {
        int i = 7;
        EXPECT_TRUE(Contains(ReadError(j, i), "out_of_range")) << j;
        EXPECT_EQ(i, 7);
    }
    unsigned u = 7;
    EXPECT_NE(ReadError(json(-1.0), u), "");
    EXPECT_EQ(u, 7u);
    // The largest unsigned value is still accepted, and a double holds it exactly.
    EXPECT_EQ(ReadError(json(4294967295.0), u), "");
    EXPECT_EQ(u, 4294967295u);
}

TEST(NumberRules, TypeErrorsNameTheJsonType)
{
    float f = 0.5f;
    EXPECT_TRUE(Contains(ReadError(json("x"), f), "type must be number, but is string"));
    EXPECT_EQ(f, 0.5f);
    // A float target takes a boolean as 1 or 0, but the double target below refuses it.
    EXPECT_EQ(ReadError(json(true), f), "");
    EXPECT_EQ(f, 1.0f);

    double d = 2.0;
    EXPECT_TRUE(Contains(ReadError(json(true), d), "type must be number, but is boolean"));
    bool b = false;
    EXPECT_TRUE(Contains(ReadError(json(1), b), "type must be boolean, but is number"));
    std::string s = "keep";
    EXPECT_TRUE(Contains(ReadError(json(1), s), "type must be string, but is number"));
    EXPECT_EQ(s, "keep");
    std::vector<std::string> list{"a"};
    EXPECT_TRUE(Contains(ReadError(json("a"), list), "type must be array, but is string"));
    // The first element is valid and the second is not; the list must still hold only "a", with no
    // partial result.
    EXPECT_TRUE(Contains(ReadError(json::array({"b", 3}), list), "type must be string, but is number"));
    EXPECT_EQ(list, std::vector<std::string>{"a"});
}

TEST(NumberRules, VectorsRequireEveryKey)
{
    glm::vec3 v{1, 2, 3};
    // The missing z reads as null and fails the whole vector, so the good x and y are not applied
    // either.
    EXPECT_TRUE(Contains(ReadError(json{{"x", 4}, {"y", 5}}, v), "type must be number, but is null"));
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
    EXPECT_TRUE(Contains(ReadError(json::array(), v), "cannot use operator[] with array"));
    EXPECT_EQ(ReadError(json{{"x", 4}, {"y", 5}, {"z", true}}, v), "");
    EXPECT_EQ(v, glm::vec3(4, 5, 1));
}

TEST(PropMap, WritesEveryKeyAndReadsOnlyPresentOnes)
{
    PROP_MAP map;
    Property<float> speed("speed", map);
    Property<std::string> label("label", map);
    speed.value = 0.5f;
    label.value = "hero";

    json j;
    map.ToJson(j);
    EXPECT_EQ(j, (json{{"speed", 0.5}, {"label", "hero"}}));

    // A null counts as absent and an unknown key is ignored, so speed keeps 0.5 and nothing
    // throws.
    map.FromJson(json{{"speed", nullptr}, {"other", 3}});
    EXPECT_EQ(speed.value, 0.5f);
    map.FromJson(json{{"label", "villain"}});
    EXPECT_EQ(label.value, "villain");
    EXPECT_EQ(speed.value, 0.5f);

    json array = json::array();
    // A filled map writes by key, which an array cannot take; an empty map writes nothing and
    // leaves the array alone.
    EXPECT_THROW(map.ToJson(array), json::type_error);
    PROP_MAP empty;
    empty.ToJson(array);
    EXPECT_TRUE(array.is_array());
}

TEST(PropMap, EqualsComparesTypeAndValue)
{
    PROP_MAP map;
    Property<int> a("a", map);
    Property<unsigned> b("b", map);
    Property<int> c("c", map);
    a.value = 1;
    b.value = 1;
    c.value = 1;
    // Both hold 1, but int and unsigned are different property types.
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.Equals(c));
    // Map comparison yields false even for a map against itself, with no NaN in it yet.
    EXPECT_FALSE(map.Equals(map));

    Property<float> nan1("n1", map);
    nan1.value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan1.Equals(nan1));
}

TEST(PropMap, DataExceptionMessages)
{
    EXPECT_EQ(DataException(0).message, "File not found");
    EXPECT_EQ(DataException(1).message, "File could not be created");
    EXPECT_EQ(DataException(2).message, "");
    EXPECT_EQ(DataException(2).code, 2);
}
