/*
 * Checks the conversion between UTF-8 and UTF-16 both ways: valid text survives the round trip,
 * malformed text is refused.
 */
#include "logic/scriptlib/misc/Utf16Text.h"

#include <gtest/gtest.h>

using QUADRON::Utf16Text;

TEST(Utf16Text, RoundTripsValidText)
{
    // Sequences of one to four bytes, up to the last code point U+10FFFF; the four-byte ones need
    // a surrogate pair.
    for (const std::string text : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
    {
        SCOPED_TRACE(text);
        std::u16string wide;
        std::string back;
        ASSERT_TRUE(Utf16Text::fromUtf8(text, wide));
        ASSERT_TRUE(Utf16Text::toUtf8(wide, back));
        EXPECT_EQ(back, text);
    }
}

TEST(Utf16Text, RefusesMalformedText)
{
    std::u16string wide;
    // Overlong forms, an encoded surrogate, a value past U+10FFFF, cut sequences and stray bytes.
    for (const std::string bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80",
                                  "\xFF", "a\xC3"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Utf16Text::fromUtf8(bad, wide));
    }
    std::string utf8;
    const char16_t low = 0xDC00;
    const char16_t high = 0xD800;
    // Lone halves, a high half without its low one, and a pair in the wrong order.
    for (const std::u16string& bad : {std::u16string(1, low), std::u16string(1, high), std::u16string{high, u'x'},
                                      std::u16string{low, high}})
        EXPECT_FALSE(Utf16Text::toUtf8(bad, utf8));
}
