/*
 * Runs each text through a PropertyText reader and the matching StringUtil parse function and
 * expects the same result, for numbers, booleans, colours, vectors, areas and scale-offset pairs.
 * The StringUtil result is the expected value, so malformed texts are held to the same agreement
 * as well-formed ones and no expected numbers are written down. The fallbacks passed to StringUtil
 * are 0 for numbers and false for booleans.
 */
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/util/StringUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

using namespace ZEPH;

namespace
{
// The plain forms are read without the engine's parse functions; every text must still read as
// they read it, to the bit.
void expectSameFloat(const std::string& text)
{
    SCOPED_TRACE(text);
    // Comparing bit patterns is stricter than comparing floats: "-0" read as plain 0 would pass
    // with ==, yet the sign bit differs. It also lets a NaN match a NaN of the same pattern, which
    // == never does.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PropertyText::readFloat(text.c_str())),
              std::bit_cast<std::uint32_t>(StringUtil::ParseFloat(text.c_str(), 0.0f)));
}
}

TEST(GUIWindowPropertyText, NumbersReadAsTheEnginesParseReadsThem)
{
    for (const char* text : {"0", "-0", "0.5", ".5", "5.", "-.25", "1234567", "12345678", "0.1", "0.3", "16777217",
                             "3.14159265", "1e5", "1E-3", "-1e+2", "1e40", "1e-50", "1e-40", "+2", " 2", "2 ", "2x",
                             "x", "", "-", ".", "inf", "nan", "0x10", "--1", "1.2.3", "9999999", "0.0000001"})
        expectSameFloat(text);
    // The fixed seed repeats the same 20000 texts on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        const std::string digits = std::to_string(random() % 10000000);
        // The point may stand before the first digit or after the last: "1234" gives ".1234" at 0,
        // "12.34" at 2 and "1234." at 4.
        const std::size_t point = random() % (digits.size() + 1);
        expectSameFloat((random() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point));
    }

    // 2147483647 is the largest 32-bit int; the two texts after it lie one past either end of the
    // range.
    for (const char* text : {"42", "-7", "007", "+5", " 5", "5x", "2147483647", "2147483648", "-2147483649", "x", ""})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(PropertyText::readInt(text), StringUtil::ParseInt(text, 0));
    }
    for (const char* text : {"true", "false", "TRUE", "yes", "0", "1", "maybe", ""})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(PropertyText::readBool(text), StringUtil::ParseBool(text, false));
    }
}

TEST(GUIWindowPropertyText, ListsAndAreasReadAsTheEnginesParseReadsThem)
{
    for (const char* text : {"1 0.5 0 1", "1,0.5,0,1", "1, 0.5, 0, 1", "1  0.5 0 1", "1 0.5 0", "1 0.5 0 1 1",
                             " 1 0.5 0 1", "1 0.5 0 1 ", "a b c d", "1 2 3 x"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(PropertyText::readColour(text), StringUtil::ParseColor(text));
        const Vector4 four = PropertyText::readFloats4(text);
        const Vector4 engine = StringUtil::ParseVec4(text);
        EXPECT_TRUE(four.x == engine.x && four.y == engine.y && four.z == engine.z && four.w == engine.w);
    }
    for (const char* text : {"1 2", "1,2", "1 2 3", "1", "1, 2"})
    {
        SCOPED_TRACE(text);
        const Vector2 two = PropertyText::readFloats2(text);
        EXPECT_TRUE(two.x == StringUtil::ParseVec2(text).x && two.y == StringUtil::ParseVec2(text).y);
    }
    for (const char* text : {"{{0,10},{0.5,0},{1,-10},{0,40}}", " { { 0 , 10 } , {0.5,0},{1,-10},{0,40}}",
                             "{{0,10},{0.5,0},{1,-10},{0,40}}x", "{{0,10},{0.5,0}}", "{{0,10},{0.5,0},{1,-10},{0,4e1}}",
                             "{{0,10},{0.5,0},{1,-10},{0,40}", "{{0,10,{0.5,0},{1,-10},{0,40}}", "", "{}"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(PropertyText::readArea(text), StringUtil::ParseURect(text));
    }
    for (const char* text : {"{0.5,12}", "{ 0.5, 12 }", "{0.5}", "{0.5,12}x", "0.5,12"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(PropertyText::readUDim(text), StringUtil::ParseScaleOffset(text));
    }
}
