/*
 * Pins down GUIString, a string of 16-bit units that is built from UTF-8 and encoded back through
 * c_str. The tests cover decoding of whole and damaged input, the move between the inline buffer
 * and the heap, the cache behind c_str, comparison and the errors raised. unitsOf and fromUnits
 * pass by the UTF-8 code, so a decoding mistake cannot be hidden by a matching encoding mistake.
 * At the end a Python script supplies reference bytes for the 16-bit range.
 */
#include "engine/gui/GUIString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using ZEPH::GUIString;
using Units = std::vector<std::uint16_t>;

Units unitsOf(const GUIString& text)
{
    return Units(text.begin(), text.end());
}

// Pushes the units one at a time without decoding, so lone surrogates and zero can be placed in a
// string too.
GUIString fromUnits(const Units& units)
{
    GUIString text;
    for (std::uint16_t unit : units)
        text.push_back(unit);
    return text;
}

// Copies up to the first zero byte, so a text with a zero unit inside would be cut here.
std::string bytesOf(const char* text)
{
    return std::string(text);
}

TEST(GUIString, DecodesUtf8AsTheEngineDoes)
{
    struct Case
    {
        const char* name;
        // A std::string and not a char pointer, since one case has a zero byte in the middle and
        // needs its true length.
        std::string bytes;
        Units expected;
    };
    // Missing bytes count as zero bits: E4 B8 gives 0x4000 + 0xE00 = 0x4E00. A stray continuation
    // byte is read as the lead of two bytes: 80 41 gives (0 << 6) + 1 = 0x01, and BF alone gives
    // 0x1F << 6 = 0x7C0.
    const Case cases[] = {
        {"ascii", "abc", {'a', 'b', 'c'}},
        {"empty", "", {}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes become a space", "\xF0\x9F\x98\x80!", {0x20, '!'}},
        {"three bytes cut short", std::string("a\xE4\xB8"), {'a', 0x4E00}},
        {"two bytes cut short", "\xC3", {0xC0}},
        {"four bytes cut short", "\xF0\x9F", {0x20}},
        {"stray continuation byte takes the next", "\x80\x41\x42", {0x01, 0x42}},
        {"stray continuation byte at the end", "\xBF", {0x7C0}},
        {"continuation bytes are not checked", "\xE4\x41\x42", {0x4042}},
        {"zero byte inside", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIString text;
        text.assign(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(unitsOf(text), c.expected);
        // A zero unit follows the text in data() and is not part of length().
        EXPECT_EQ(text.data()[text.length()], 0);
    }
    // The count ends the input, whatever follows it in memory.
    GUIString cut;
    cut.assign("\xE4\xB8\xAD", 2);
    EXPECT_EQ(unitsOf(cut), Units{0x4E00});
}

TEST(GUIString, ShortTextsStayInsideTheObject)
{
    GUIString abc("abc");
    EXPECT_EQ(abc.length(), 3u);
    EXPECT_TRUE(abc.isInline());

    // The inline buffer has 32 units and one is kept for the terminator, so 31 is the longest text
    // it can hold.
    GUIString text(std::string(31, 'x').c_str());
    EXPECT_TRUE(text.isInline());
    EXPECT_EQ(text.capacity(), 32u);
    text.push_back('y');
    EXPECT_FALSE(text.isInline());
    EXPECT_EQ(text.capacity(), 33u); // exactly n + 1, no spare room
    EXPECT_EQ(text, (std::string(31, 'x') + "y").c_str());

    // The argument counts units without the terminator. Room for 10 is already there, so nothing
    // changes; 40 gives a capacity of 41. The length stays as it was.
    text.grow(10);
    EXPECT_EQ(text.capacity(), 33u);
    text.grow(40);
    EXPECT_EQ(text.capacity(), 41u);
    EXPECT_EQ(text.length(), 32u);
}

TEST(GUIString, TrimGivesBackSpareRoom)
{
    GUIString text(std::string(40, 'a').c_str());
    // Erasing leaves the capacity alone; it is trim that gives the room back, here to 35 units and
    // the terminator.
    text.erase(35);
    text.trim();
    EXPECT_EQ(text.capacity(), 36u);
    text.erase(10);
    // Ten units fit the inline buffer again, so trim moves the text back into the object instead
    // of making a smaller heap buffer.
    text.trim();
    EXPECT_TRUE(text.isInline());
    EXPECT_EQ(text.capacity(), 32u);
    EXPECT_EQ(text, "aaaaaaaaaa");
    text.grow(5); // growing never returns to the inline buffer, and nothing here shrinks
    EXPECT_EQ(text.capacity(), 32u);
}

TEST(GUIString, EncodesUtf8IntoItsOwnCache)
{
    EXPECT_EQ(bytesOf(fromUnits({0x4E2D}).c_str()), "\xE4\xB8\xAD");
    EXPECT_EQ(bytesOf(GUIString().c_str()), "");
    // The units on both sides of each change in length: 0x7F takes one byte, 0x80 and 0x7FF take
    // two, 0x800 and 0xFFFF take three.
    EXPECT_EQ(bytesOf(fromUnits({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}).c_str()),
              "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");

    GUIString text(std::string(100, 'z').c_str());
    // The pointer stays the same after the text changes, but its bytes are replaced by the next
    // c_str call. A caller who needs the old text has to copy it.
    const char* cache = text.c_str();
    text = "short";
    EXPECT_EQ(text.c_str(), cache); // reused: the cache never shrinks
    EXPECT_STREQ(cache, "short");

    // A copy encodes into a cache of its own, so using it does not disturb the pointer taken from
    // the original.
    const GUIString copy(text);
    EXPECT_NE(copy.c_str(), text.c_str());
    EXPECT_STREQ(copy.c_str(), "short");
    EXPECT_EQ(text.c_str(), cache);
}

TEST(GUIString, AppendsAndConcatenates)
{
    GUIString twice("abc");
    twice.append(twice);
    EXPECT_EQ(twice, "abcabc");

    // Appending to itself across the move to a heap buffer reads the units after growing.
    GUIString grown(std::string(20, 'q').c_str());
    grown.append(grown);
    EXPECT_EQ(grown, std::string(40, 'q').c_str());
    // Start index and count: two units from index 1 of "0123" are "12".
    grown.append(GUIString("0123"), 1, 2);
    grown.append("\xC3\xA9");
    EXPECT_EQ(grown.substr(40), "12\xC3\xA9");

    const GUIString ab("ab");
    struct Case
    {
        const char* name;
        GUIString result;
        const char* expected;
    };
    // A single value_type is added as a unit, so 0xE9 comes out as two bytes, while a char pointer
    // is decoded as UTF-8 first. A substring may start at the very end and is then empty.
    const Case cases[] = {
        {"string + string", ab + GUIString("c"), "abc"},
        {"string + unit", ab + GUIString::value_type(0xE9), "ab\xC3\xA9"},
        {"string + utf8", ab + "\xE4\xB8\xAD", "ab\xE4\xB8\xAD"},
        {"unit + string", GUIString::value_type('x') + ab, "xab"},
        {"utf8 + string", "pre" + ab, "preab"},
        {"unit followed by a string", GUIString(GUIString::value_type('y'), ab), "yab"},
        {"substring", GUIString("hello").substr(1, 3), "ell"},
        {"substring to the end", GUIString("hello").substr(2), "llo"},
        {"substring at the end", GUIString("hello").substr(5), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.result.c_str()), c.expected);
    }

    GUIString source("source text that is longer than the inline buffer");
    GUIString moved(std::move(source));
    EXPECT_EQ(moved, "source text that is longer than the inline buffer");
    // The moved-from string is read on purpose: it has to be empty and back on its inline buffer,
    // without a share in the heap buffer it gave away.
    EXPECT_TRUE(source.empty());
    EXPECT_TRUE(source.isInline());
}

TEST(GUIString, ComparesUnitsAndUtf8Text)
{
    struct Case
    {
        GUIString left;
        const char* right;
        // Exactly -1, 0 or 1, as compare is held to these values and not only to the sign.
        int expected;
    };
    // The right side is compared as it decodes: a four-byte sequence becomes a space, so it equals
    // "x ".
    const Case cases[] = {
        {"ab", "abc", -1},
        {"ab", "ab", 0},
        {"b", "abc", 1},
        {"", "", 0},
        {"", "a", -1},
        {fromUnits({0xE9}), "\xC3\xA9", 0},
        {"x\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x80", 0},
        {"x\xF0\x9F\x98\x80", "x ", 0},
        {fromUnits({0xFFFF}), "a", 1}, // units compare unsigned
        {"a\xE4\xB8", "a\xE4\xB8", 0},  // a cut-short tail compares as it decodes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.right);
        // Each pair goes through both overloads, the one for a decoded string and the one that
        // takes UTF-8 directly, and they must agree.
        EXPECT_EQ(c.left.compare(GUIString(c.right)), c.expected);
        EXPECT_EQ(c.left.compare(c.right), c.expected);
        EXPECT_EQ(c.left == c.right, c.expected == 0);
        EXPECT_EQ(c.left != c.right, c.expected != 0);
        EXPECT_EQ(c.left == GUIString(c.right), c.expected == 0);
        EXPECT_EQ(c.left < GUIString(c.right), c.expected < 0);
    }

    const GUIString text("abcdef");
    EXPECT_EQ(text.compare(1, 2, GUIString("xbcx"), 1, 2), 0);
    EXPECT_EQ(text.compare(1, GUIString::npos, GUIString("bcdef")), 0);
    EXPECT_EQ(text.compare(0, 3, "abcdef", 3), 0);
    // The first three units of "abcdef" against four: equal as far as they go, so the shorter side
    // is less. The next line is the reverse.
    EXPECT_EQ(text.compare(0, 3, "abcdef", 4), -1);
    EXPECT_EQ(text.compare(0, 4, "abcdef", 3), 1);
    // A code-point count beyond the text ends with the text.
    EXPECT_EQ(text.compare(0, 2, "ab", 10), 0);
}

TEST(GUIString, FastLessCompareOrdersByLengthThenMemory)
{
    const GUIString::FastLessCompare less;
    // The length decides first: two units come before three, whatever the letters are.
    EXPECT_TRUE(less(GUIString("zz"), GUIString("aaa")));
    EXPECT_FALSE(less(GUIString("aaa"), GUIString("zz")));
    // In memory 0x0100 is 00 01 and 0x00FF is FF 00.
    EXPECT_TRUE(less(fromUnits({0x0100}), fromUnits({0x00FF})));
    // Equal strings are not less than each other, which std::map needs to recognise a key it
    // already has.
    EXPECT_FALSE(less(GUIString("ab"), GUIString("ab")));
    // Longer arrays are compared a word at a time; the order must stay the bytes' order.
    const Units prefix = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
    // With four units to an eight-byte word, these are the first and the last unit of the first
    // word, and the ninth unit, which lies past two whole words.
    for (std::size_t at : {std::size_t(0), std::size_t(3), std::size_t(8)})
    {
        SCOPED_TRACE(at);
        Units low = prefix;
        Units high = prefix;
        // 0x0100 is the larger number but has the smaller first byte in memory. Comparing whole
        // little-endian words as integers would put these two the wrong way round.
        low[at] = 0x0100;
        high[at] = 0x00FF;
        EXPECT_TRUE(less(fromUnits(low), fromUnits(high)));
        EXPECT_FALSE(less(fromUnits(high), fromUnits(low)));
        EXPECT_FALSE(less(fromUnits(low), fromUnits(low)));
    }

    std::map<GUIString, int, GUIString::FastLessCompare> keyed{{"aaa", 1}, {"zz", 2}, {"b", 3}};
    std::string order;
    for (const auto& entry : keyed)
        order += std::string(entry.first.c_str()) + ",";
    // Not alphabetical: one unit, then two, then three.
    EXPECT_EQ(order, "b,zz,aaa,");
}

// Equality compares words, the last one overlapping: a unit changed anywhere, in texts inside
// the object and on the heap, of every length around a word's, is seen.
TEST(GUIString, SameUnitsSeesAChangeAtEveryPosition)
{
    // Lengths up to 31 stay in the inline buffer and the rest go to the heap, so both kinds of
    // storage are compared.
    for (std::size_t length = 0; length <= 40; ++length)
    {
        Units units;
        for (std::size_t i = 0; i < length; ++i)
            units.push_back(static_cast<std::uint16_t>('a' + i % 26));
        const GUIString text = fromUnits(units);
        EXPECT_TRUE(text.sameUnits(fromUnits(units))) << length;
        EXPECT_TRUE(text.sameUnits(units.data(), length)) << length;
        for (std::size_t at = 0; at < length; ++at)
        {
            Units changed = units;
            // 0x0100 is none of the letters used to fill the text, so this changes the unit at
            // every position.
            changed[at] = 0x0100;
            EXPECT_FALSE(text.sameUnits(fromUnits(changed))) << length << " at " << at;
            EXPECT_FALSE(text.sameUnits(changed.data(), length)) << length << " at " << at;
        }
    }
    // Equal over the first four units, but the lengths differ.
    EXPECT_FALSE(GUIString("abcd").sameUnits(GUIString("abcde")));
}

TEST(GUIString, RangeAndLengthErrorsLeaveTheStringAlone)
{
    using Operation = std::function<void(GUIString&)>;
    const GUIString three("abc");
    struct Case
    {
        const char* name;
        Operation operation;
        // Tells which type is expected: std::length_error when true, std::out_of_range when false.
        bool lengthError;
        const char* message;
    };
    // An index equal to the length is accepted for ranges, so these cases go one further: 6 for
    // "hello" and 4 for "abc". at needs an existing unit and already refuses 5.
    const Case cases[] = {
        {"assign npos", [](GUIString& s) { s.assign("x", GUIString::npos); }, true,
         "Length for utf8 encoded string can not be 'npos'"},
        {"compare npos", [](GUIString& s) { s.compare(0, 1, "x", GUIString::npos); }, true,
         "Length for utf8 encoded string can not be 'npos'"},
        {"grow too far", [](GUIString& s) { s.grow(GUIString::MaxLength + 1); }, true,
         "Resulting CEGUI::GUIString would be too big"},
        {"append index", [&](GUIString& s) { s.append(three, 4); }, false,
         "Index is out of range for CEGUI::GUIString"},
        {"assignSubstring index", [&](GUIString& s) { s.assignSubstring(three, 4); }, false,
         "Index was out of range for CEGUI::GUIString object"},
        {"substr index", [](GUIString& s) { (void)s.substr(6); }, false,
         "Index is out of range for this CEGUI::GUIString"},
        {"compare index", [&](GUIString& s) { s.compare(6, 1, three); }, false,
         "Index is out of range for CEGUI::GUIString"},
        {"compare other index", [&](GUIString& s) { s.compare(0, 1, three, 4); }, false,
         "Index is out of range for CEGUI::GUIString"},
        {"compare utf8 index", [](GUIString& s) { s.compare(6, 1, "x", 1); }, false,
         "Index is out of range for CEGUI::GUIString"},
        {"erase index", [](GUIString& s) { s.erase(6); }, false, "Index is out of range for CEGUI::GUIString"},
        {"unit index", [](GUIString& s) { (void)s.at(5); }, false, "Index is out of range for CEGUI::GUIString"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIString text("hello");
        try
        {
            c.operation(text);
            // Reached only if the operation returned normally.
            ADD_FAILURE() << "no error raised";
        }
        catch (const std::length_error& error)
        {
            EXPECT_TRUE(c.lengthError);
            EXPECT_STREQ(error.what(), c.message);
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_FALSE(c.lengthError);
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(text, "hello");
        // Still the inline capacity, so the operation that failed had not moved the text to a
        // larger buffer first.
        EXPECT_EQ(text.capacity(), 32u);
    }
}

// Python's own codecs judge both directions over the whole 16-bit range.
class GUIStringPythonCodecs : public ::testing::Test
{
protected:
    // Runs the reference script, which writes its bytes to a temporary file named after the mode.
    // If that fails, the result is usually empty, which is why the callers check for that before
    // they compare.
    std::string pythonBytes(const std::string& mode)
    {
        const std::string path = ::testing::TempDir() + "gui_string_" + mode + ".bin";
        const std::string command = std::string("python3 '") + PELORIN_UTF8_REFERENCE + "' " + mode + " '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        return bytes;
    }

    static Units unitRange(std::uint32_t first, std::uint32_t last, bool skipSurrogates)
    {
        Units units;
        // The counter is wider than a unit: a 16-bit one would wrap from 0xFFFF to 0, and the loop
        // would never end.
        for (std::uint32_t unit = first; unit <= last; ++unit)
        {
            // Surrogates are not valid in strict UTF-8, so the plain reference leaves them out and
            // they get a test of their own.
            if (!skipSurrogates || unit < 0xD800 || unit > 0xDFFF)
                units.push_back(static_cast<std::uint16_t>(unit));
        }
        return units;
    }

    static void expectSameUnits(const Units& actual, const Units& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        // Stops at the first difference, so that one early slip does not report tens of thousands
        // of units.
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "at unit " << i;
    }
};

TEST_F(GUIStringPythonCodecs, EveryUnitRoundTrips)
{
    const std::string plain = pythonBytes("plain");
    ASSERT_FALSE(plain.empty());
    GUIString text;
    text.assign(plain.data(), plain.size());
    expectSameUnits(unitsOf(text), unitRange(0, 0xFFFF, true));
    // The range starts with unit 0, so the length is passed explicitly; a plain C string would end
    // at the first byte.
    EXPECT_EQ(std::string(text.c_str(), plain.size()), plain);
    EXPECT_EQ(text.c_str()[plain.size()], '\0');
}

TEST_F(GUIStringPythonCodecs, SurrogatesEncodeAsSurrogatepass)
{
    const std::string surrogates = pythonBytes("surrogates");
    ASSERT_FALSE(surrogates.empty());
    // The range places 0xDBFF directly before 0xDC00, which would form a valid pair. They must
    // still be encoded as two sequences of three bytes and not joined into one of four.
    const Units units = unitRange(0xD800, 0xDFFF, false);
    EXPECT_EQ(bytesOf(fromUnits(units).c_str()), surrogates);
    GUIString decoded;
    decoded.assign(surrogates.data(), surrogates.size());
    expectSameUnits(unitsOf(decoded), units);
}
}
