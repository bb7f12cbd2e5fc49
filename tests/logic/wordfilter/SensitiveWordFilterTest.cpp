#include "logic/wordfilter/FilterWord.h"
#include "logic/wordfilter/SensitiveWordFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using QUADRON::SensitiveWordFilter;

TEST(SensitiveWordFilter, ListLinesAndTexts)
{
    struct Case
    {
        std::vector<const char*> lines;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {{"Bad"}, "so BAD!", "so **!"},
        {{"ab", "ab*"}, "abc ab", "abc **"},
        {{"ab", "*ab"}, "xab ab", "xab **"},
        {{"ab", "*ab", "ab*"}, "xab ab abx ab.", "xab ** abx **."},
        {{"ab*"}, "ab ab", "ab ab"},           // the plain list lacks 'ab'
        {{"x*y"}, "ax*yb", "a**b"},            // '*' inside a word is a character
        {{"abc\r"}, "xabcx", "x**x"},          // the carriage return is dropped
        {{"a\rb"}, "ab", "**"},                // only that one, wherever it stands
        {{"ab", "abcd"}, "abcx abc", "abcx abc"}, // greedy: no backing off to 'ab'
        {{"ab"}, "abab", "****"},              // rescans from position 1 after each change
        {{"AB"}, "xAbY", "x**Y"},              // the text outside keeps its case
        {{}, "hello", "hello"},
        {{"", "\r"}, "hello", "hello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SensitiveWordFilter filter;
        for (const char* line : c.lines)
            filter.addWord(line);
        ZEPH::String text = c.text;
        EXPECT_EQ(filter.filter(text), std::string(c.text) != c.expected);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(SensitiveWordFilter, CheckingLeavesTheTextAndClearingEmptiesTheFilter)
{
    SensitiveWordFilter* filter = SensitiveWordFilter::create();
    EXPECT_FALSE(filter->containsSensitiveWord("hello"));
    filter->addWord("ell");
    const ZEPH::String text = "hello";
    EXPECT_TRUE(filter->containsSensitiveWord(text));
    EXPECT_EQ(filter->filterCopy(text), "h**o");
    // The script class "FilterWord" empties both word trees.
    QUADRON::FilterWord::unloadSetting();
    EXPECT_FALSE(filter->containsSensitiveWord(text));
    SensitiveWordFilter::destroy();
}
}
