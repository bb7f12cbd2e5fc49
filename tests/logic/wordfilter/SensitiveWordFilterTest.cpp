#include "logic/wordfilter/FilterWord.h"
#include "logic/wordfilter/SensitiveWordFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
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

// The rule as stated: greedy matches in the three lists, each replaced by "**", the scan starting
// again from position 1 after every change.
class RescanModel
{
public:
    void addWord(std::string word)
    {
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        for (char& byte : word)
            byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
        if (word.empty())
            return;
        // A star at the front binds the word's start, else one at the back its end.
        const bool left = word.front() == '*';
        const bool right = !left && word.back() == '*';
        (left ? m_leftBound : right ? m_rightBound : m_plain)
            .push_back(word.substr(left ? 1 : 0, word.size() - (left || right ? 1 : 0)));
    }

    std::string filter(std::string text) const
    {
        std::size_t position = 0;
        while (position < text.size())
        {
            std::string lowered = text;
            for (char& byte : lowered)
                byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
            const std::string rest = lowered.substr(position);
            const std::optional<std::size_t> match = greedyMatch(m_plain, rest);
            if (!match)
            {
                ++position;
                continue;
            }
            const std::size_t length = *match;
            const std::size_t end = position + length;
            const bool endsAtBoundary = end >= text.size() || boundary(text[end]);
            const bool startsAtBoundary = position == 0 || boundary(text[position - 1]);
            if ((!greedyMatch(m_rightBound, rest) || endsAtBoundary) &&
                (!greedyMatch(m_leftBound, rest) || startsAtBoundary))
            {
                text.replace(position, length, "**");
                position = 1;
                continue;
            }
            ++position;
        }
        return text;
    }

private:
    static bool boundary(char byte)
    {
        const auto value = static_cast<unsigned char>(byte);
        return value < 0x80 && (std::ispunct(value) != 0 || value == ' ');
    }
    // The trie's walk along the text: a match ends where the path of the words stops at a
    // word's end, at a leaf, or at the text's end on a word's end. Its length, or none.
    static std::optional<std::size_t> greedyMatch(const std::vector<std::string>& words, const std::string& text)
    {
        const auto prefixed = [&](std::size_t length, bool longer) {
            return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
                return (longer ? word.size() > length : word.size() >= length) &&
                       word.compare(0, length, text, 0, length) == 0;
            });
        };
        const auto ends = [&](std::size_t length) {
            return std::find(words.begin(), words.end(), text.substr(0, length)) != words.end();
        };
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (!prefixed(i + 1, false))
                return ends(i) ? std::optional<std::size_t>(i) : std::nullopt;
            if (!prefixed(i + 1, true) || (i + 1 == text.size() && ends(i + 1)))
                return i + 1;
            if (i + 1 == text.size())
                return std::nullopt;
        }
        return std::nullopt;
    }

    std::vector<std::string> m_plain;
    std::vector<std::string> m_rightBound;
    std::vector<std::string> m_leftBound;
};

TEST(SensitiveWordFilter, RandomListsAndTextsFollowTheRescanRule)
{
    std::mt19937 random(20270102);
    const char letters[] = "abAB* .";
    const auto pick = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += letters[random() % (sizeof letters - 1)];
        return text;
    };
    for (int round = 0; round < 3000; ++round)
    {
        SensitiveWordFilter filter;
        RescanModel model;
        const std::size_t words = random() % 4;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < words; ++i)
        {
            lines.push_back(pick(1 + random() % 4));
            filter.addWord(lines.back().c_str());
            model.addWord(lines.back());
        }
        const std::string text = pick(random() % 24);
        ZEPH::String filtered = text.c_str();
        const std::string expected = model.filter(text);
        SCOPED_TRACE(testing::PrintToString(lines) + " on '" + text + "'");
        EXPECT_EQ(filter.filter(filtered), expected != text);
        EXPECT_EQ(std::string(filtered.c_str()), expected);
    }
}

// Every match of a long text sends the scan back only a word's length: a chat line of a
// megabyte of matches is filtered at once.
TEST(SensitiveWordFilter, ALongTextOfMatchesIsFilteredWhole)
{
    SensitiveWordFilter filter;
    filter.addWord("bad");
    filter.addWord("bad*");
    std::string text;
    for (int i = 0; i < 250000; ++i)
        text += "Bad.";
    ZEPH::String filtered = text.c_str();
    EXPECT_TRUE(filter.filter(filtered));
    std::string expected;
    for (int i = 0; i < 250000; ++i)
        expected += "**.";
    EXPECT_EQ(std::string(filtered.c_str()), expected);
}
}
