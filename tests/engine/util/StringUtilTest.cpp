/*
 * Pins down the string helpers by example: comparing, trimming, replacing, splitting, formatting,
 * number and vector conversion, and character sets. Most tests walk a table of inputs and expected
 * results, with a trace that names the failing row. Where a helper stands in for a slower or more
 * general route, such as a standard stream or the formatter, the expected value is computed by
 * that route at run time. The conversions to local characters depend on a page position kept
 * between calls, so the order of rows matters there.
 */
#include "engine/util/StringUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <string>

namespace ZEPH
{
namespace
{
// Builds the expected result of a split. An empty list gives an empty vector, which differs from a
// vector holding one empty string.
StringVector pieces(std::initializer_list<const char*> texts)
{
    StringVector result;
    for (const char* text : texts)
        result.emplace_back(text);
    return result;
}
}

TEST(StringUtil, ComparisonAndSearch)
{
    EXPECT_TRUE(StringUtil::Equal("Abc", "Abc", true));
    EXPECT_FALSE(StringUtil::Equal("Abc", "abc", true));
    EXPECT_TRUE(StringUtil::Equal("Abc", "aBC", false));
    EXPECT_FALSE(StringUtil::Equal("Abc", "abcd", false));

    struct Case
    {
        const char* text;
        const char* prefix;
        // Lowers the text but not the prefix: with the flag set, "ABCdef" starts with "abc" and no
        // longer with "ABC". Callers therefore have to pass a prefix that is already in lower
        // case.
        bool lowerCase;
        bool expected;
    };
    const Case starts[] = {
        {"ABCdef", "abc", true, true}, {"ABCdef", "ABC", true, false}, {"ABCdef", "ABC", false, true},
        {"abc", "", false, false},     {"ab", "abc", false, false},
    };
    for (const Case& c : starts)
    {
        SCOPED_TRACE(String(c.text) + " / " + c.prefix);
        EXPECT_EQ(c.expected, StringUtil::StartWith(c.text, c.prefix, c.lowerCase));
    }

    EXPECT_TRUE(StringUtil::EndWith("file.png", ".png"));
    // An empty ending does not match, just as an empty prefix does not above, whereas Contains
    // finds the empty string in any text tried here. An ending longer than the text is a plain
    // false.
    EXPECT_FALSE(StringUtil::EndWith("file.png", ""));
    EXPECT_FALSE(StringUtil::EndWith("png", "a.png"));
    EXPECT_TRUE(StringUtil::Contains("abc", ""));
    // The search runs over the stored length, so "bc" is found behind the zero byte.
    EXPECT_TRUE(StringUtil::Contains(String("a\0bc", 4), "bc"));
    EXPECT_FALSE(StringUtil::Contains("abc", "cb"));
}

TEST(StringUtil, Trim)
{
    struct Case
    {
        const char* text;
        bool left;
        bool right;
        const char* expected;
    };
    // The two flags work separately, and with both off the text is left alone. A text of blanks
    // alone must shrink to nothing, and blanks between words stay, as in "x y".
    const Case cases[] = {
        {"  x \t", true, true, "x"}, {"   ", true, true, ""},      {"", true, true, ""},
        {" x ", true, false, "x "},  {" x ", false, true, " x"},   {"\r\nx y\r\n", true, true, "x y"},
        {"x", true, true, "x"},      {" x ", false, false, " x "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        String text(c.text);
        StringUtil::Trim(text, c.left, c.right, StringUtil::BLANKS);
        EXPECT_EQ(String(c.expected), text);
    }
}

TEST(StringUtil, ReplaceAndRemove)
{
    // The search goes on behind the inserted text. Each of the three letters is replaced once,
    // giving six; looking again at what was just inserted would find a new "a" every time and not
    // end.
    EXPECT_EQ(String("aaaaaa"), StringUtil::Replace("aaa", "a", "aa"));
    EXPECT_EQ(String("x-y-z"), StringUtil::Replace("x, y, z", ", ", "-"));
    EXPECT_EQ(String("abc"), StringUtil::Replace("abc", "b", "b"));
    EXPECT_EQ(String("ac"), StringUtil::Replace("abbc", "b", ""));

    String text("one two two");
    EXPECT_TRUE(StringUtil::ReplaceFirst(text, "two", "2"));
    EXPECT_EQ(String("one 2 two"), text);
    EXPECT_FALSE(StringUtil::ReplaceFirst(text, "three", "3"));
    // The result tells whether the text changed, not whether the pattern was found: "two" is
    // there, but replacing it with itself counts as no change.
    EXPECT_FALSE(StringUtil::ReplaceFirst(text, "two", "two"));
    EXPECT_EQ(String("one 2 two"), text);

    // Both stop at the first zero byte.
    EXPECT_EQ(String("a/b/c"), StringUtil::ReplaceChar("a\\b\\c", '\\', '/'));
    // The two differ in what becomes of the rest: ReplaceChar keeps the zero byte and what
    // follows, so the size stays 5, while RemoveChar drops both and returns just "ab".
    EXPECT_EQ(String("a_b\0a", 5), StringUtil::ReplaceChar(String("a b\0a", 5), ' ', '_'));
    EXPECT_EQ(String("abc"), StringUtil::RemoveChar("a b c", ' '));
    EXPECT_EQ(String("ab"), StringUtil::RemoveChar(String("a b\0c", 5), ' '));

    // A hex escape takes every hex digit that follows it, so the text after the mark must not
    // start with a digit or a letter from a to f. The 't' here ends the escape.
    String bom("\xEF\xBB\xBFtext");
    EXPECT_TRUE(StringUtil::RemoveBOM(bom));
    EXPECT_EQ(String("text"), bom);
    EXPECT_FALSE(StringUtil::RemoveBOM(bom));
    // Two of the mark's three bytes are not a mark, and a text this short must not be read past
    // its end.
    String shortText("\xEF\xBB");
    EXPECT_FALSE(StringUtil::RemoveBOM(shortText));
    EXPECT_EQ(String("x"), StringUtil::WithoutBOM("\xEF\xBB\xBFx"));
    EXPECT_EQ(String("x"), StringUtil::WithoutBOM("x"));
}

TEST(StringUtil, SplitExtension)
{
    struct Case
    {
        const char* name;
        const char* base;
        const char* extension;
    };
    // The last dot divides the name, and the dot itself goes to neither side. A leading dot leaves
    // the base empty, so ".hidden" is all extension.
    const Case cases[] = {{"a.b.c", "a.b", "c"}, {"abc", "abc", ""}, {".hidden", "", "hidden"}, {"dot.", "dot", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both outputs start with old content, so a name without a dot shows that the extension is
        // cleared and not merely left as it was.
        String base("old"), extension("old");
        StringUtil::SplitExtension(c.name, base, extension);
        EXPECT_EQ(String(c.base), base);
        EXPECT_EQ(String(c.extension), extension);
    }
}

TEST(StringUtil, Split)
{
    struct Case
    {
        const char* text;
        const char* delimiters;
        // Counts cuts, not pieces: 1 turns "a b c" into "a" and "b c", with the rest left whole. 0
        // sets no limit.
        unsigned maxSplits;
        bool keepEmpty;
        StringVector expected;
    };
    // Each character of the delimiters cuts by itself, so ", " splits "1, 2 ,3" at commas and at
    // blanks, and dropping the empty pieces leaves three numbers. With keepEmpty a delimiter at
    // either end adds an empty piece, yet an empty text gives no piece at all. Without delimiters
    // the text comes back as one piece.
    const Case cases[] = {
        {"a,,b", ",", 0, false, pieces({"a", "b"})},
        {"a,,b", ",", 0, true, pieces({"a", "", "b"})},
        {"a,b,", ",", 0, false, pieces({"a", "b"})},
        {"a,b,", ",", 0, true, pieces({"a", "b", ""})},
        {",a", ",", 0, false, pieces({"a"})},
        {",a", ",", 0, true, pieces({"", "a"})},
        {"a b c", " ", 1, false, pieces({"a", "b c"})},
        {"a b c", " ", 2, false, pieces({"a", "b", "c"})},
        {"1, 2 ,3", ", ", 0, false, pieces({"1", "2", "3"})},
        {",,,", ",", 0, false, pieces({})},
        {"", ",", 0, true, pieces({})},
        {"abc", "", 0, false, pieces({"abc"})},
        {"abc", ",", 0, false, pieces({"abc"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(c.text) + " max " + StringUtil::ToStringUInt(c.maxSplits) + (c.keepEmpty ? " keep" : ""));
        EXPECT_EQ(c.expected, StringUtil::Split(c.text, c.delimiters, c.maxSplits, c.keepEmpty));
    }
}

TEST(StringUtil, StripTextMarkup)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A marked piece runs from '&' to '&' and keeps what stands between its round brackets. The
    // lone '&' in "plain & text" survives, but in "x&$[ff&y" both are dropped even though the
    // broken piece itself stays.
    const Case cases[] = {
        {"go &$[ff0000](red)& now", "go red now"},
        {"&$[ff0000](a)&&$[00ff00](b)&", "ab"},
        {"plain & text", "plain & text"},
        {"x&$[ff]", "x"},   // the ']' is the last character: nothing is left of the piece
        {"x&$[ff](", "x"},  // the ']' is the second-last
        {"x&$[ff&y", "x$[ffy"}, // no ']': the piece stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.expected), StringUtil::StripTextMarkup(c.text));
    }
}

TEST(StringUtil, Format)
{
    EXPECT_EQ(String("7 x 0.5"), StringUtil::Format("%d %s %g", 7, "x", 0.5));
    const String exact = StringUtil::Format("%s", String(4092, 'a').c_str());
    EXPECT_EQ(4092u, exact.size());
    // A result that is too long keeps its first 4092 characters and gets three dots, 4095 in all.
    // The caller gets no other sign that the text was cut.
    const String cut = StringUtil::Format("%s", String(5000, 'b').c_str());
    ASSERT_EQ(4095u, cut.size());
    EXPECT_EQ(String(4092, 'b') + "...", cut);
}

// A join is a path's every look at the disk; it must give what the format it replaces gave.
TEST(StringUtil, FormatJoinedGivesWhatFormatGives)
{
    struct Case
    {
        String first;
        const char* separator;
        String second;
    };
    // Joined with itself by "/", this gives "ga/ga". AppendJoined must therefore cut the text it
    // already holds at the zero byte before it adds anything.
    const String withZero("ga\0me", 5);
    // With the separator counted, the three rows around the limit are 4092, 4093 and 4094
    // characters long. Sizes this close together catch a join whose limit is off by one from the
    // formatter's.
    const Case cases[] = {
        {"/game", "/", "hero.actor"},
        {"", "/", "hero.actor"},
        {"/game/", "", "hero.actor"},
        {"/game", "/", ""},
        {withZero, "/", withZero},          // each part ends at its zero byte
        {String(4000, 'a'), "/", String(91, 'b')}, // one short of the limit
        {String(4000, 'a'), "/", String(92, 'b')}, // at the limit, not cut
        {String(4000, 'a'), "/", String(93, 'b')}, // one past: cut
        {String(5000, 'a'), "/", "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first.size()) + c.separator + std::to_string(c.second.size()));
        // Only "/" and the empty separator are covered by these two formats. A row with another
        // one, say "-", would fall into the second branch and be compared with a text that lacks
        // its separator.
        const String formatted = std::strcmp(c.separator, "/") == 0
                                     ? StringUtil::Format("%s/%s", c.first.c_str(), c.second.c_str())
                                     : StringUtil::Format("%s%s", c.first.c_str(), c.second.c_str());
        EXPECT_EQ(formatted, StringUtil::FormatJoined(c.first, c.separator, c.second));
        String inPlace = c.first;
        StringUtil::AppendJoined(inPlace, c.separator, c.second);
        EXPECT_EQ(formatted, inPlace);
    }
}

TEST(StringUtil, NumbersAsText)
{
    // Hex text is padded with zeros to eight lower-case digits, with no prefix.
    EXPECT_EQ(String("000000ff"), StringUtil::ToHex(255));
    EXPECT_EQ(String("deadbeef"), StringUtil::ToHex(0xDEADBEEFu));
    EXPECT_EQ(String("00000000"), StringUtil::ToHex(0));
    EXPECT_EQ(String("yes"), StringUtil::ToStringBool(true, true));
    EXPECT_EQ(String("no"), StringUtil::ToStringBool(false, true));
    EXPECT_EQ(String("true"), StringUtil::ToStringBool(true, false));
    EXPECT_EQ(String("false"), StringUtil::ToStringBool(false, false));

    EXPECT_EQ(String("-42"), StringUtil::ToStringInt(-42, 0, ' '));
    EXPECT_EQ(String("  -42"), StringUtil::ToStringInt(-42, 5, ' '));
    EXPECT_EQ(String("00042"), StringUtil::ToStringUInt(42, 5, '0'));
    // As a stream pads: the fill goes before the sign, and a narrow width cuts nothing.
    EXPECT_EQ(String("00-42"), StringUtil::ToStringInt(-42, 5, '0'));
    EXPECT_EQ(String("12345"), StringUtil::ToStringInt(12345, 3, ' '));
    // The lowest 64-bit value has no positive counterpart, so a conversion that first negates the
    // number would overflow here.
    EXPECT_EQ(String("-9223372036854775808"), StringUtil::ToStringInt64(INT64_MIN, 0, ' '));
    EXPECT_EQ(String("18446744073709551615"), StringUtil::ToStringUInt64(UINT64_MAX, 0, ' '));

    struct FloatCase
    {
        float value;
        // Counts significant digits while fixed is false, so 1234567 at 6 becomes 1.23457e+06 and
        // 0.5 gets no trailing zeros. With fixed set it counts the digits after the point: 2.5 at
        // 3 gives 2.500.
        unsigned precision;
        bool fixed;
        const char* expected;
    };
    const FloatCase floats[] = {
        {0.5f, 6, false, "0.5"},     {1.0f / 3.0f, 6, false, "0.333333"}, {1234567.0f, 6, false, "1.23457e+06"},
        {2.5f, 3, true, "2.500"},    {100.0f, 6, false, "100"},           {-0.25f, 2, false, "-0.25"},
    };
    for (const FloatCase& c : floats)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(String(c.expected), StringUtil::ToStringFloat(c.value, c.precision, 0, ' ', c.fixed));
    }
    EXPECT_EQ(String("**1.5"), StringUtil::ToStringFloat(1.5f, 6, 5, '*', false));
}

// Floats read without a stream give exactly what a classic stream reads, fallback included.
TEST(StringUtil, ParseFloatReadsAsAClassicStream)
{
    const char* texts[] = {"0",       "-0",     "+1.25",   "  \t3.5",  "2.",     ".5x",    "1e5x",   "1e",
                           "1e+",     "-",      ".",       "1.5.2",    "12345678901234567890", "3.4028236e38",
                           "1e-40",   "1e-50",  "-2.5E-3", "0x1A",     "inf",    "nan",    "7 8",    "1,5",
                           "0.1",     "16777217", "1.17549435e-38"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        // The expected value is read afresh by the standard library in use, so odd texts such as
        // "1e" need no hand-written answer. The classic locale keeps the decimal point a point
        // whatever the global locale is.
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        float expected = 0.0f;
        stream >> expected;
        // A failed read can still store a number, so the fallback replaces it on the strength of
        // the stream's state. The value -99 is not among the texts, which keeps a fallback
        // distinct from a parsed number.
        if (stream.fail())
            expected = -99.0f;
        const float parsed = StringUtil::ParseFloat(text, -99.0f);
        // Bytes are compared because == would take -0 for 0 and would call two equal NaNs
        // different.
        EXPECT_EQ(std::memcmp(&parsed, &expected, sizeof(float)), 0) << parsed << " vs " << expected;
    }
}

// Whole numbers read without a stream give exactly what a classic stream reads.
TEST(StringUtil, ParseIntegersReadAsAClassicStream)
{
    const char* texts[] = {"0", "-0", "+7", " \t-12px", "2147483647", "2147483648", "-2147483648", "-2147483649",
                           "4294967295", "4294967296", "-1", "-4294967295", "32767", "32768", "-32769", "65535",
                           "65536", "abc", "", "-", "+", "12.5", "0x10", "99999999999999999999999"};
    // The type of the fallback decides which integer the stream reads, and with it the range. That
    // is why the calls below spell out std::int16_t(99) and the like: a bare 99 would read an int
    // and accept 32768 where the short parser must fall back.
    const auto streamed = [](const char* text, auto fallback) {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        decltype(fallback) read{};
        stream >> read;
        return stream.fail() ? fallback : read;
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(StringUtil::ParseInt(text, 99), streamed(text, std::int32_t(99)));
        // A minus sign is no failure for an unsigned read: "-1" wraps round to 4294967295, and the
        // parser has to do likewise.
        EXPECT_EQ(StringUtil::ParseUInt(text, 99u), streamed(text, std::uint32_t(99)));
        EXPECT_EQ(StringUtil::ParseShort(text, 99), streamed(text, std::int16_t(99)));
        EXPECT_EQ(StringUtil::ParseUShort(text, 99), streamed(text, std::uint16_t(99)));
    }
}

TEST(StringUtil, ParseScalars)
{
    struct BoolCase
    {
        const char* text;
        bool defaultValue;
        bool expected;
    };
    // Where a word or digit is recognised, the default is the opposite of the expected result, so
    // returning the default cannot pass. For "2", the empty text and " true" the default comes
    // back; the leading blank is not trimmed.
    const BoolCase bools[] = {
        {"YES", false, true}, {"No", true, false}, {"2", true, true},   {"1", false, true},
        {"0", true, false},   {"TRUE", false, true}, {"", true, true},  {" true", false, false},
    };
    for (const BoolCase& c : bools)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, StringUtil::ParseBool(c.text, c.defaultValue));
    }

    EXPECT_FLOAT_EQ(7.0f, StringUtil::ParseFloat("abc", 7.0f));
    EXPECT_FLOAT_EQ(1.5f, StringUtil::ParseFloat("1.5abc", 0.0f));
    EXPECT_FLOAT_EQ(-2.0f, StringUtil::ParseFloat("  -2", 0.0f));
    EXPECT_FLOAT_EQ(3.0f, StringUtil::ParseFloat("", 3.0f));

    EXPECT_EQ(-12, StringUtil::ParseInt("-12px", 0));
    EXPECT_EQ(5, StringUtil::ParseInt("x", 5));
    // A number out of range gives the default and is not clamped to the nearest limit.
    EXPECT_EQ(5, StringUtil::ParseInt("99999999999", 5)); // out of range
    EXPECT_EQ(4000000000u, StringUtil::ParseUInt("4000000000", 0));
    EXPECT_EQ(-7, StringUtil::ParseShort("-7", 0));
    EXPECT_EQ(3, StringUtil::ParseShort("40000", 3)); // out of range
    EXPECT_EQ(65535, StringUtil::ParseUShort("65535", 0));
}

TEST(StringUtil, VectorsColoursAndQuaternions)
{
    EXPECT_EQ(String("1 0.5 0 1"), StringUtil::ToStringVec4(Vector4(1.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_EQ(String("0.25 1 0 0.5"), StringUtil::ToStringVec4(Color(0.25f, 1.0f, 0.0f, 0.5f)));
    EXPECT_EQ(String("1.5 -2"), StringUtil::ToStringVec2(Vector2(1.5f, -2.0f)));
    // Components carry six significant digits, so a vector written as text and read back may
    // differ slightly: a third becomes 0.333333. The sign of a negative zero is kept.
    EXPECT_EQ(String("0.333333 1e+07 -0"), StringUtil::ToStringVec3(Vector3(1.0f / 3.0f, 1e7f, -0.0f)));

    struct Case
    {
        const char* text;
        Vector3 expected;
    };
    // The number of components must be exactly three, otherwise the whole vector is zero. A
    // component that is not a number becomes 0 by itself and leaves its neighbours alone: "a 2 3"
    // gives 0, 2, 3. Commas and blanks both separate, and runs of them count as one.
    const Case vectors[] = {
        {"1, 2, 3", {1, 2, 3}}, {"1 2 3", {1, 2, 3}}, {"1,2", {0, 0, 0}},     {"1 2 3 4", {0, 0, 0}},
        {"", {0, 0, 0}},        {"a 2 3", {0, 2, 3}}, {" 4  5,6 ", {4, 5, 6}},
    };
    for (const Case& c : vectors)
    {
        SCOPED_TRACE(c.text);
        const Vector3 parsed = StringUtil::ParseVec3(c.text);
        EXPECT_EQ(c.expected.x, parsed.x);
        EXPECT_EQ(c.expected.y, parsed.y);
        EXPECT_EQ(c.expected.z, parsed.z);
    }

    const Vector2 v2 = StringUtil::ParseVec2("0.5,-1");
    EXPECT_EQ(0.5f, v2.x);
    EXPECT_EQ(-1.0f, v2.y);
    const Vector4 v4 = StringUtil::ParseVec4(StringUtil::ToStringVec4(Vector4(1.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_EQ(0.5f, v4.y);
    EXPECT_EQ(1.0f, v4.w);
    const Vector4 noVec4 = StringUtil::ParseVec4("1 2 3");
    EXPECT_EQ(0.0f, noVec4.w);

    const Color colour = StringUtil::ParseColor("0.1, 0.2, 0.3, 0.4");
    EXPECT_FLOAT_EQ(0.1f, colour.r);
    EXPECT_FLOAT_EQ(0.4f, colour.a);
    // With a wrong number of components a colour falls back to an alpha of 1, unlike Vector4,
    // whose w becomes 0.
    const Color noColour = StringUtil::ParseColor("1 0 0");
    EXPECT_EQ(0.0f, noColour.r);
    EXPECT_EQ(1.0f, noColour.a);

    // The text has w first, then x, y and z, so the first number lands in w and the last in z. An
    // empty text gives the identity and not four zeros.
    const Quaternion q = StringUtil::ParseQuaternion("0.5 0.1 0.2 0.3");
    EXPECT_FLOAT_EQ(0.5f, q.w);
    EXPECT_FLOAT_EQ(0.3f, q.z);
    const Quaternion identity = StringUtil::ParseQuaternion("");
    EXPECT_EQ(1.0f, identity.w);
    EXPECT_EQ(0.0f, identity.x);
}

TEST(StringUtil, GuiDimensionsAndIntegerPairs)
{
    EXPECT_EQ(String("{0.5,-10}"), StringUtil::ToStringScaleOffset(UDim(0.5f, -10.0f)));
    const UDim dim = StringUtil::ParseScaleOffset("{ 0.25, 4 }");
    EXPECT_EQ(0.25f, dim.scale);
    EXPECT_EQ(4.0f, dim.offset);
    // A missing offset is read as 0, and the scale before it still counts.
    const UDim half = StringUtil::ParseScaleOffset("{0.75}");
    EXPECT_EQ(0.75f, half.scale);
    EXPECT_EQ(0.0f, half.offset);

    const URect rect(UDim(0, 1), UDim(0.5f, 2), UDim(1, -3), UDim(0.25f, 4));
    const String rectText = StringUtil::ToStringURect(rect);
    EXPECT_EQ(String("{{0,1},{0.5,2},{1,-3},{0.25,4}}"), rectText);
    EXPECT_EQ(rect, StringUtil::ParseURect(rectText));
    EXPECT_EQ(rect, StringUtil::ParseURect(" { { 0 , 1 } , { 0.5 , 2 } , { 1 , -3 } , { 0.25 , 4 } }"));
    // Text that breaks off keeps the numbers read so far: 1, 2 and 3 fill the first dimension and
    // the scale of the second, and the rest stay 0.
    const URect partial = StringUtil::ParseURect("{{1,2},{3");
    EXPECT_EQ(URect(UDim(1, 2), UDim(3, 0), UDim(), UDim()), partial);

    EXPECT_EQ(IntPair(3, -4), StringUtil::ParseIntPair("{3,-4}"));
    EXPECT_EQ(IntPair(3, 0), StringUtil::ParseIntPair("{3}"));
    IntPair first, second;
    EXPECT_TRUE(StringUtil::ParseIntRect("{{1,2},{3,4}}", first, second));
    EXPECT_EQ(IntPair(1, 2), first);
    EXPECT_EQ(IntPair(3, 4), second);
    // Unlike ParseURect, this one reports an incomplete text: three numbers out of four give
    // false. A caller must check the result before using the pairs.
    EXPECT_FALSE(StringUtil::ParseIntRect("{{1,2},{3}}", first, second));
}

// The system character set is pinned to ASCII for this executable (SystemLocaleForTests.cpp).
TEST(StringUtil, Utf8ToLocalCyclesThroughTheDoubleBytePages)
{
    struct Case
    {
        const char* utf8;
        const char* local; // in the first page of the cycle that holds every character
    };
    // The page reached by one call is where the next call starts, so these rows cannot be
    // reordered or run alone. The katakana row forces page 932 wherever the cycle stood before.
    // After that the same character gives other bytes depending on the page: 中 is 92 86 in 932 but
    // F1 E9 once 한 has moved the cycle to 949.
    const Case cases[] = {
        {"plain/ascii.txt", "plain/ascii.txt"},
        {"\xEF\xBD\xB1", "\xB1"},                // half-width katakana: only 932 holds it
        {"\xE4\xB8\xAD", "\x92\x86"},            // 中 stays in 932, where the cycle now is
        {"\xED\x95\x9C", "\xC7\xD1"},            // 한: 949 is the next page that holds it
        {"\xE4\xB8\xAD", "\xF1\xE9"},            // 中 in 949
        {"\xE5\x9C\x8B", "\xCF\xD0"},            // 國 in 949 too
        {"\xE4\xB8\xAA", "\xB8\xF6"},            // 个: not in 949 or 1361, so on round to 936
        {"\xED\x95\x9C", "\xC7\xD1"},            // 한: past 950 and 932 to 949 again
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(String(c.local), StringUtil::Utf8ToLocal(c.utf8));
    }
    // The cast selects the overload for C strings; a null pointer there gives an empty string.
    EXPECT_EQ(String(), StringUtil::Utf8ToLocal(static_cast<const char*>(nullptr)));
    EXPECT_EQ(String(), StringUtil::Utf8ToLocal(String()));
    // No page holds the emoji: the system's page writes its substitute.
    EXPECT_EQ(String("a?"), StringUtil::Utf8ToLocal("a\xF0\x9F\x98\x80"));
}

// ASCII text is its own local form in the pinned ASCII set; a text with any other byte, wherever
// it stands, still goes through the pages.
TEST(StringUtil, Utf8ToLocalKeepsAsciiAndConvertsEverythingElse)
{
    std::string everyAscii;
    // Starts at 1 because the text passes through c_str(), which would end at a zero byte. The
    // zero byte is covered just below, with an explicit length.
    for (int c = 1; c < 0x80; ++c)
        everyAscii.push_back(static_cast<char>(c));
    EXPECT_EQ(String(everyAscii.c_str()), StringUtil::Utf8ToLocal(String(everyAscii.c_str())));
    const String withNull("a\0b", 3);
    EXPECT_EQ(withNull, StringUtil::Utf8ToLocal(withNull));
    struct Case
    {
        const char* utf8;
        const char* local;
    };
    const Case cases[] = {
        // Characters no page holds, so that the answer is the same wherever the cycle stands.
        {"dir\\\xF0\x9F\x98\x80.wav", "dir\\?.wav"}, // an emoji at the end of an ASCII path
        {"\x7F\x80", "\x7F?"},                          // a lone continuation byte after the last ASCII one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(String(c.local), StringUtil::Utf8ToLocal(c.utf8));
    }
}

TEST(StringUtil, LocalToUtf8UsesTheLanguagesPage)
{
    // The pinned C locale is English: the system page, ASCII, in which bytes of 0x80 or more
    // are no character.
    EXPECT_EQ(String("abc"), StringUtil::LocalToUtf8("abc"));
    // Each of the two bytes becomes its own replacement character, EF BF BD. Taken as a
    // double-byte pair, C4 E3 would be a single character, as in the DoubleByteToUtf8 test below.
    EXPECT_EQ(String("a\xEF\xBF\xBD\xEF\xBF\xBD"), StringUtil::LocalToUtf8("a\xC4\xE3"));
    EXPECT_EQ(String(), StringUtil::LocalToUtf8(static_cast<const char*>(nullptr)));
    EXPECT_EQ(String(), StringUtil::LocalToUtf8(""));
}

TEST(StringUtil, DoubleByteToUtf8)
{
    const char source[] = "a\xC4\xE3\xBA\xC3";
    // A double-byte character can grow from two bytes to three, so twice the source size leaves
    // room for the result and its closing zero: 12 bytes here, of which 8 are used.
    char output[sizeof(source) * 2];
    std::uint32_t length = 99;
    // The length passed in leaves out the closing zero. The length that comes back does too: one
    // byte for "a" and three for each of the two characters make 7, replacing the 99 put there
    // beforehand.
    StringUtil::DoubleByteToUtf8(source, 5, output, length);
    EXPECT_EQ(7u, length);
    EXPECT_STREQ("a\xE4\xBD\xA0\xE5\xA5\xBD", output);
}
}
