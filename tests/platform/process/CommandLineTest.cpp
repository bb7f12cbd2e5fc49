/*
 * Checks that a parameter string is split into arguments by Windows quoting rules, with shell
 * characters left as plain text.
 */
#include "platform/process/CommandLine.h"

#include <gtest/gtest.h>

using Platform::CommandLine;

TEST(CommandLine, SplitsByWindowsRules)
{
    struct Case
    {
        const char* parameters;
        std::vector<std::string> arguments;
    };
    // Backslashes matter only before a quote: a\\b keeps both, while in a\\"b c" the pair becomes
    // one and the quote still groups, giving a\b c.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"\"two words\" x", {"two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"; rm -rf / | $(x)", {";", "rm", "-rf", "/", "|", "$(x)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(CommandLine::split(c.parameters), c.arguments);
    }
}
