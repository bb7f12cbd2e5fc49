/*
 * Checks the text form of property values in both directions: the exact text written for each
 * type, and what reading gives for full, partial and malformed text. Reading reports no failure
 * here; numbers that cannot be parsed and vector parts that are not given come out as zero. The
 * last test writes values and reads them back, tying the two halves together.
 */
#include "logic/classdb/PropertyText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
template <typename T>
T readText(const char* text)
{
    // Starts from a value-initialised T, so a reader that leaves its output untouched shows up as
    // that value.
    T value{};
    QUADRON::PropertyText::read(text, value);
    return value;
}

enum class Shade
{
    Light = 0,
    Dark = 7,
};
}

TEST(PropertyText, WritesTheFixedForms)
{
    using QUADRON::PropertyText::write;
    EXPECT_EQ(write(true), "true");
    EXPECT_EQ(write(false), "false");
    EXPECT_EQ(write(std::int32_t{-12}), "-12");
    EXPECT_EQ(write(0.5f), "0.5");
    EXPECT_EQ(write(std::int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(write(ZEPH::Vector2(1.5f, -2.0f)), "x:1.5 y:-2");
    EXPECT_EQ(write(ZEPH::Vector3(1.0f, 2.0f, 3.25f)), "x:1 y:2 z:3.25");
    EXPECT_EQ(write(ZEPH::Color(0.25f, 0.5f, 1.0f, 0.75f)), "r:0.25 g:0.5 b:1 a:0.75");
    // The constructor takes w first, while the text puts it last.
    EXPECT_EQ(write(ZEPH::Quaternion(1.0f, 0.0f, 0.5f, 0.0f)), "x:0 y:0.5 z:0 w:1");
    EXPECT_EQ(write(Shade::Dark), "7");
    // Peers read unsigned values through the signed form with the same bits.
    EXPECT_EQ(write(std::numeric_limits<std::uint64_t>::max()), "-1");
}

TEST(PropertyText, ReadsBooleansFromTheExactTextOnly)
{
    // Unlike numbers, booleans allow no leading blank: anything but the exact lower-case word
    // reads as false.
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"true", true}, {"TRUE", false}, {" true", false}, {"true ", false},
                 {"1", false},   {"yes", false},  {"", false},      {"false", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readText<bool>(c.text), c.expected);
    }
}

TEST(PropertyText, ReadsNumbersWithLeadingBlanksAndZeroOtherwise)
{
    EXPECT_EQ(readText<std::int32_t>("  42"), 42);
    EXPECT_EQ(readText<std::int32_t>("abc"), 0);
    EXPECT_EQ(readText<std::int64_t>(" 1099511627776"), std::int64_t{1} << 40);
    EXPECT_EQ(readText<std::int64_t>("x12"), 0);
    EXPECT_FLOAT_EQ(readText<float>(" 2.5"), 2.5f);
    EXPECT_FLOAT_EQ(readText<float>("nope"), 0.0f);
    // The signed -1 has all 64 bits set, which is the maximum when taken as unsigned, so the
    // written form reads back unchanged.
    EXPECT_EQ(readText<std::uint64_t>("-1"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(readText<Shade>("7"), Shade::Dark);
    EXPECT_EQ(readText<ZEPH::String>("  as is "), "  as is ");
}

TEST(PropertyText, ReadsPartialVectorsColoursAndQuaternions)
{
    const ZEPH::Vector3 partial = readText<ZEPH::Vector3>("x:1 y:2");
    EXPECT_EQ(partial, ZEPH::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(readText<ZEPH::Vector3>(" x:1 y:2 z:3"), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    // Without the labels no component is recognised, so the digits are ignored.
    EXPECT_EQ(readText<ZEPH::Vector3>("1 2 3"), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(readText<ZEPH::Vector2>("x:4"), ZEPH::Vector2(4.0f, 0.0f));

    const ZEPH::Color opaque = readText<ZEPH::Color>("r:0.5 g:0.25 b:1 a:1");
    EXPECT_EQ(opaque, ZEPH::Color(0.5f, 0.25f, 1.0f, 1.0f));
    const ZEPH::Color noAlpha = readText<ZEPH::Color>("r:0.5 g:0.25 b:1");
    // A missing alpha reads as 0, not as the opaque 1.
    EXPECT_EQ(noAlpha, ZEPH::Color(0.5f, 0.25f, 1.0f, 0.0f));

    // A short quaternion keeps the identity in what it does not give.
    const ZEPH::Quaternion shortText = readText<ZEPH::Quaternion>("x:0.5 y:0.25");
    EXPECT_EQ(shortText, ZEPH::Quaternion(1.0f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(readText<ZEPH::Quaternion>(""), ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(PropertyText, WrittenTextsReadBack)
{
    using QUADRON::PropertyText::write;
    const ZEPH::Vector3 vector(-1.5f, 1e-3f, 250.0f);
    EXPECT_EQ(readText<ZEPH::Vector3>(write(vector).c_str()), vector);
    // Tenths have no exact binary form, so the written text needs enough digits for the read value
    // to compare equal.
    const ZEPH::Color colour(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(readText<ZEPH::Color>(write(colour).c_str()), colour);
    const ZEPH::Quaternion rotation(0.5f, 0.5f, -0.5f, 0.5f);
    EXPECT_EQ(readText<ZEPH::Quaternion>(write(rotation).c_str()), rotation);
    // The minimum has no positive counterpart in 64 bits, so parsing the digits first and negating
    // afterwards would overflow.
    EXPECT_EQ(readText<std::int64_t>(write(std::numeric_limits<std::int64_t>::min()).c_str()),
              std::numeric_limits<std::int64_t>::min());
}
