#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

namespace Platform
{
TEST(CodePage, ConvertsBothWays)
{
    struct Case
    {
        unsigned codePage;
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {CodePage::Utf8, "a\xE4\xB8\xAD", u"a\u4E2D"},
        {CodePage::Utf8, "\xF0\x9F\x98\x80", u"\U0001F600"}, // a surrogate pair: two units
        {CodePage::SimplifiedChinese, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
        {CodePage::TraditionalChinese, "\xB0\xEA", u"\u570B"},
        {CodePage::Japanese, "\x82\xA0\xB1", u"\u3042\uFF71"},
        {CodePage::Korean, "\xC7\xD1", u"\uD55C"},
        {CodePage::KoreanJohab, "\xD0\x65", u"\uD55C"},
        {CodePage::Utf8, "", u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codePage);
        std::u16string wide = u"old";
        ASSERT_TRUE(CodePage::toWide(c.codePage, c.bytes, wide));
        EXPECT_EQ(c.wide, wide);
        std::string bytes = "old";
        bool usedDefault = true;
        ASSERT_TRUE(CodePage::fromWide(c.codePage, c.wide, bytes, usedDefault));
        EXPECT_EQ(c.bytes, bytes);
        EXPECT_FALSE(usedDefault);
    }
}

TEST(CodePage, CharactersWithoutMappingBecomeSubstitutes)
{
    struct Case
    {
        unsigned codePage;
        std::u16string wide;
        std::string bytes;
    };
    const Case cases[] = {
        {CodePage::SimplifiedChinese, u"a\uD55Cb", "a?b"},          // Hangul is not in GBK
        {CodePage::Japanese, u"\U0001F600!", "?!"},                 // one substitute for the pair
        {CodePage::Korean, u"\uFF71", "?"},
        {CodePage::Utf8, std::u16string(1, char16_t(0xD800)) + u"x", "?x"}, // a lone surrogate
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codePage);
        std::string bytes;
        bool usedDefault = false;
        ASSERT_TRUE(CodePage::fromWide(c.codePage, c.wide, bytes, usedDefault));
        EXPECT_EQ(c.bytes, bytes);
        EXPECT_TRUE(usedDefault);
    }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    struct Case
    {
        unsigned codePage;
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {CodePage::Utf8, "a\xFF" "b", u"a\uFFFDb"},
        {CodePage::Utf8, "a\xE4\xB8", u"a\uFFFD\uFFFD"}, // cut short at the end
        {CodePage::SimplifiedChinese, "x\xFF", u"x\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codePage);
        std::u16string wide;
        ASSERT_TRUE(CodePage::toWide(c.codePage, c.bytes, wide));
        EXPECT_EQ(c.wide, wide);
    }
}

TEST(CodePage, UnknownPagesAreRefused)
{
    EXPECT_FALSE(CodePage::isAvailable(12345));
    EXPECT_TRUE(CodePage::isAvailable(CodePage::System));
    std::u16string wide;
    EXPECT_FALSE(CodePage::toWide(12345, "a", wide));
    std::string bytes;
    bool usedDefault = false;
    EXPECT_FALSE(CodePage::fromWide(12345, u"a", bytes, usedDefault));
}

TEST(CodePage, LongTextGrowsTheOutput)
{
    const std::u16string wide(10000, u'\u4E2D');
    std::string bytes;
    bool usedDefault = false;
    ASSERT_TRUE(CodePage::fromWide(CodePage::Utf8, wide, bytes, usedDefault));
    EXPECT_EQ(30000u, bytes.size());
    std::u16string back;
    ASSERT_TRUE(CodePage::toWide(CodePage::Utf8, bytes, back));
    EXPECT_EQ(wide, back);
}
}
