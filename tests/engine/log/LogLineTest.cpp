/*
 * Checks the pure helpers behind log output: composing a line, choosing a console attribute by
 * level and spotting script messages. They work from their arguments alone, so each test is a
 * table of inputs and expected results.
 */
#include "engine/log/LogLine.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
TEST(LogLine, ComposesTagStampLevelAndText)
{
    std::tm stamp = {};
    // std::tm counts years from 1900 and months from 0, so tm_mon 2 is printed as 03.
    stamp.tm_year = 2024 - 1900;
    stamp.tm_mon = 2;
    stamp.tm_mday = 5;
    stamp.tm_hour = 7;
    stamp.tm_min = 8;
    stamp.tm_sec = 9;
    struct Case
    {
        const std::tm* stamp;
        LogLevel level;
        const char* text;
        const char* line;
    };
    // A null stamp drops its brackets altogether, and empty text still leaves the colon and blank.
    // "x %d" must come out unchanged, as the text is not a format string here.
    const Case cases[] = {
        {&stamp, LogLevels::Info, "hello", "(Main) [2024-03-05 07:08:09] [INFO]: hello\n"},
        {nullptr, LogLevels::Warning, "hello", "(Main) [WARNING]: hello\n"},
        {nullptr, LogLevels::Fatal, "", "(Main) [FATAL]: \n"},
        {nullptr, LogLevel{42, "CUSTOM"}, "x %d", "(Main) [CUSTOM]: x %d\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LogLine::compose("Main", c.stamp, c.level, c.text), c.line);
    }
}

TEST(LogLine, ConsoleAttributesByLevel)
{
    struct Case
    {
        LogLevel level;
        std::uint8_t attribute;
    };
    // Levels without an attribute of their own, such as Contract or a custom one, share that of
    // Info.
    const Case cases[] = {
        {LogLevels::Debug, 0x0A}, {LogLevels::Info, 0x0F},        {LogLevels::Warning, 0x0E},
        {LogLevels::Error, 0x0C}, {LogLevels::Fatal, 0x0C},       {LogLevel{42, "OTHER"}, 0x0F},
        {LogLevels::Contract, 0x0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level.name);
        EXPECT_EQ(LogLine::consoleAttributeOf(c.level), c.attribute);
    }
}

TEST(LogLine, ScriptMessagesHoldTheLuaMarkAnywhere)
{
    struct Case
    {
        const char* text;
        bool script;
    };
    // The whole mark counts, with its closing bracket and exact case, wherever it stands in the
    // text.
    const Case cases[] = {
        {"[Lua] error", true}, {"at line 3 [Lua]", true}, {"[Lua]", true}, {"[Lua", false},
        {"[lua] error", false}, {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LogLine::isScriptMessage(c.text), c.script);
    }
}
}
}
