/*
 * Checks the packed GBK lists, the lookup table built from them and the conversion to UTF-8 that
 * uses the table. The lists hold pairs (code, code point) and runs (first code, last code, first
 * code point), and getCodePoint answers 0 for a code without a character. The packing tests
 * compare lists and table in both directions, so a change to either list also needs the expected
 * figures here changed.
 */
#include "engine/util/CharsetEncoding.h"

#include "engine/util/GbkCodeList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
std::string convert(const std::string& gbk)
{
    // Two GBK bytes become at most three UTF-8 bytes, and an ASCII byte stays one, so half as much
    // again, rounded up, plus one byte for the terminator is enough: 3 bytes get 6. The 0x7F
    // filling makes the check of the closing null depend on the converter having written it.
    std::vector<char> output(gbk.size() + (gbk.size() + 1) / 2 + 1, '\x7F');
    std::uint32_t length = 12345;
    CharsetEncoding::gbkToUtf8(gbk.data(), static_cast<std::uint32_t>(gbk.size()), output.data(), length);
    EXPECT_EQ('\0', output[length]);
    return std::string(output.data(), length);
}
}

TEST(CharsetEncoding, PackedListHasItsFigures)
{
    ASSERT_EQ(15512u, kGbkCodePairWords);
    ASSERT_EQ(7797u, kGbkCodeRunWords);
    const std::size_t pairs = kGbkCodePairWords / 2;
    const std::size_t runs = kGbkCodeRunWords / 3;
    EXPECT_EQ(7756u, pairs);
    EXPECT_EQ(2599u, runs);

    EXPECT_EQ(0x8140, kGbkCodePairs[0]);
    EXPECT_EQ(0x4E02, kGbkCodePairs[1]);
    EXPECT_EQ(0x8141, kGbkCodeRuns[0]);
    EXPECT_EQ(0x8143, kGbkCodeRuns[1]);
    EXPECT_EQ(0x4E04, kGbkCodeRuns[2]);

    std::size_t largest = 0, runCodes = 0;
    std::uint16_t largestFirst = 0, largestLast = 0, largestPoint = 0;
    for (std::size_t i = 0; i < kGbkCodeRunWords; i += 3)
    {
        // Both ends belong to the run: 0x8141 to 0x8143 is three codes, standing for 0x4E04 to
        // 0x4E06.
        const std::size_t length = kGbkCodeRuns[i + 1] - kGbkCodeRuns[i] + 1u;
        runCodes += length;
        if (length > largest)
        {
            largest = length;
            largestFirst = kGbkCodeRuns[i];
            largestLast = kGbkCodeRuns[i + 1];
            largestPoint = kGbkCodeRuns[i + 2];
        }
    }
    // Together with the 7756 pairs this makes the 21874 codes counted from the table in the next
    // test.
    EXPECT_EQ(14118u, runCodes);
    EXPECT_EQ(115u, largest);
    EXPECT_EQ(0x9983, largestFirst);
    EXPECT_EQ(0x99F5, largestLast);
    EXPECT_EQ(0x6AAD, largestPoint);
}

// Every longest stretch of consecutive codes with consecutive code points is one run; each other
// code is a pair; no code is listed twice. Checked on the table the lists build.
TEST(CharsetEncoding, PackingIsCanonical)
{
    std::vector<int> listed(0x10000, 0);
    for (std::size_t i = 0; i < kGbkCodePairWords; i += 2)
    {
        ++listed[kGbkCodePairs[i]];
        if (i > 0)
        {
            EXPECT_LT(kGbkCodePairs[i - 2], kGbkCodePairs[i]);
        }
    }
    for (std::size_t i = 0; i < kGbkCodeRunWords; i += 3)
    {
        EXPECT_LT(kGbkCodeRuns[i], kGbkCodeRuns[i + 1]) << "a run has two codes or more";
        for (unsigned code = kGbkCodeRuns[i]; code <= kGbkCodeRuns[i + 1]; ++code)
            ++listed[code];
        // Held as unsigned so that the code after 0xFFFF is 0x10000 and fails the bound instead of
        // wrapping to 0. For the first run, 0x8144 must not map to 0x4E07, or the run should have
        // included it.
        const unsigned next = kGbkCodeRuns[i + 1] + 1u;
        EXPECT_FALSE(next < 0x10000 && CharsetEncoding::getCodePoint(static_cast<std::uint16_t>(next)) ==
                                           kGbkCodeRuns[i + 2] + (next - kGbkCodeRuns[i]))
            << "run at " << std::hex << kGbkCodeRuns[i] << " could go on";
    }
    std::size_t codes = 0;
    for (unsigned code = 0x8000; code < 0x10000; ++code)
    {
        EXPECT_LE(listed[code], 1) << std::hex << code;
        const bool bHasCharacter = CharsetEncoding::getCodePoint(static_cast<std::uint16_t>(code)) != 0;
        // Ties the two sides together: a listed code must have a character, and a code with a
        // character must be listed.
        EXPECT_EQ(listed[code] == 1, bHasCharacter) << std::hex << code;
        codes += bHasCharacter;
    }
    EXPECT_EQ(21874u, codes);
    for (std::size_t i = 0; i < kGbkCodePairWords; i += 2)
    {
        const unsigned code = kGbkCodePairs[i];
        const unsigned point = kGbkCodePairs[i + 1];
        // 0x8140 maps to 0x4E02 while 0x8141 maps to 0x4E04, not 0x4E03, so 0x8140 rightly stands
        // alone as a pair.
        EXPECT_FALSE(CharsetEncoding::getCodePoint(static_cast<std::uint16_t>(code + 1)) == point + 1)
            << "pair " << std::hex << code << " continues into its neighbour";
    }
}

TEST(CharsetEncoding, TableHoldsTheCodePageAndPrivateUseCodes)
{
    struct Case
    {
        std::uint16_t code;
        std::uint16_t codePoint;
    };
    const Case cases[] = {
        {0xA1A1, 0x3000}, {0xA1A4, 0x00B7}, {0xA1AA, 0x2014}, {0xB0A1, 0x554A}, {0xC4E3, 0x4F60},
        {0xA8BC, 0xE7C7}, {0xA8BF, 0xE7C8}, {0xFE50, 0xE815}, {0xFE7F, 0xE844}, {0xFEA0, 0xE865},
        {0x8000, 0},      {0x810A, 0},      {0xFF41, 0},      {0xAAA1, 0}, // user-defined area
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.codePoint, CharsetEncoding::getCodePoint(c.code));
    }

    unsigned below0x800 = 0, lowest = 0xFFFF, highest = 0;
    for (unsigned code = 0x8000; code < 0x10000; ++code)
    {
        const unsigned point = CharsetEncoding::getCodePoint(static_cast<std::uint16_t>(code));
        if (point == 0)
            continue;
        // Code points below 0x800 take two UTF-8 bytes instead of three. The comparison adds 0 or
        // 1.
        below0x800 += point < 0x800;
        lowest = std::min(lowest, point);
        highest = std::max(highest, point);
    }
    EXPECT_EQ(157u, below0x800);
    EXPECT_EQ(0x00A4u, lowest);
    EXPECT_EQ(0xFFE5u, highest);
}

TEST(CharsetEncoding, GbkToUtf8)
{
    struct Case
    {
        // A std::string, not a char pointer, because two cases hold a zero byte; those are built
        // with an explicit length to keep it.
        std::string gbk;
        std::string utf8;
    };
    // For 0x81 0x41 the code 0x8141 gives 0x4E04, written as E4 B8 84. A code without a character
    // gives no output but still uses up both bytes, so B0 00 followed by x leaves just x.
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"\xA1\xA4", "\xC2\xB7"},
        {"\x81\x41", "\xE4\xB8\x84"}, // an ASCII trail byte belongs to its lead byte
        {"\x81\x0A", ""},             // no character: the line feed goes with the lead byte
        {"\x80\x41", ""},
        {"\xFF\x41", ""},
        {"\xFE\x7F", "\xEE\xA1\x84"},
        {"\xA8\xBC", "\xEE\x9F\x87"},
        {"a\xB0", "a"}, // a lead byte at the end
        {std::string("\xB0\x00x", 3), "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.gbk));
        EXPECT_EQ(c.utf8, convert(c.gbk));
    }
}

TEST(CharsetEncoding, LoadTwiceChangesNothing)
{
    loadDoubleByteTables();
    const std::uint16_t before = CharsetEncoding::getCodePoint(0xB0A1);
    CharsetEncoding::load();
    EXPECT_EQ(before, CharsetEncoding::getCodePoint(0xB0A1));
    char output[8];
    std::uint32_t length = 0;
    doubleByteToUtf8("\xB0\xA1", 2, output, length);
    // 0xB0A1 maps to 0x554A, which is E5 95 8A in UTF-8.
    EXPECT_EQ(std::string("\xE5\x95\x8A"), std::string(output, length));
}
}
