/*
 * Checks how the log configuration is read from text and which defaults apply. parseText() writes
 * a case to a temporary file and passes it to LogConfig::parseFile(), so the real file path is
 * exercised. There are two sets of defaults: a plain LogConfig has a fixed file name, while
 * parseFile() starts from a dated name with all sinks on, even when the file is missing. A line
 * that is not understood leaves those values alone.
 */
#include "engine/log/LogConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

namespace ZEPH
{
namespace
{
// Tests only the shape, such as ZephLog_0305_070809.txt, because the digits change from run to
// run.
bool isDatedName(const String& name)
{
    return std::regex_match(name.c_str(), std::regex(R"(ZephLog_\d{4}_\d{6}\.txt)"));
}

LogConfig parseText(const std::string& text)
{
    // ctest runs the tests of this suite in parallel processes: one file each.
    const std::string path = ::testing::TempDir() + "LogConfigTest_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
    {
        // Binary mode keeps "\r\n" and tabs as the case wrote them. The scope closes the file
        // before it is parsed.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }
    LogConfig config = LogConfig::parseFile(path.c_str());
    std::remove(path.c_str());
    return config;
}

TEST(LogConfig, ParsesConfigurationLines)
{
    // "LOGLEVEL=ERROR" has 14 characters, so the blanks pad the lines to exactly 255 and 256,
    // either side of the reading limit.
    const std::string line255 = "LOGLEVEL=ERROR" + std::string(255 - 14, ' ');
    const std::string line256 = "LOGLEVEL=ERROR" + std::string(256 - 14, ' ');
    struct Case
    {
        const char* what;
        std::string text;
        const char* fileName; // null: the dated name stays
        LogLevel level;
        bool timestamp;
        bool append;
    };
    // Two outcomes are easy to confuse. An unknown level name gives Info, while a line that is
    // skipped leaves Debug. So "LOGLEVEL=ERROR=1" gives Info because its value is everything after
    // the first '='. In the 256-character case the line before the long one counts, but the long
    // line and the one after it do not: append is true, the level stays Debug and the time stamp
    // stays on.
    const Case cases[] = {
        {"lower case, blanks", "loglevel = warning\n", nullptr, LogLevels::Warning, true, false},
        {"tabs and CRLF", "\tLogLevel\t=\tFatal\r\n", nullptr, LogLevels::Fatal, true, false},
        {"unknown level", "LOGLEVEL=verbose\n", nullptr, LogLevels::Info, true, false},
        {"value holding '='", "LOGLEVEL=ERROR=1\n", nullptr, LogLevels::Info, true, false},
        {"file name upper-cased", "LOGFILE = my_log.txt\n", "MY_LOG.TXT", LogLevels::Debug, true, false},
        {"empty file name", "LOGFILE=  \n", nullptr, LogLevels::Debug, true, false},
        {"time stamp true any case", "TIMESTAMP=True\n", nullptr, LogLevels::Debug, true, false},
        {"time stamp other", "TIMESTAMP=yes\n", nullptr, LogLevels::Debug, false, false},
        {"append", "LOGAPPEND= TRUE \n", nullptr, LogLevels::Debug, true, true},
        {"append other", "LOGAPPEND=1\n", nullptr, LogLevels::Debug, true, false},
        {"comment", "#LOGLEVEL=ERROR\n", nullptr, LogLevels::Debug, true, false},
        {"blank before '#' is no comment", " #LOGLEVEL=ERROR\n", nullptr, LogLevels::Debug, true, false},
        {"no '='", "LOGLEVEL ERROR\n", nullptr, LogLevels::Debug, true, false},
        {"unknown key", "COLOUR=red\n\nLOGAPPEND=TRUE\n", nullptr, LogLevels::Debug, true, true},
        {"later line wins", "LOGLEVEL=ERROR\nLOGLEVEL=INFO\n", nullptr, LogLevels::Info, true, false},
        {"last line without line end", "LOGLEVEL=ERROR", nullptr, LogLevels::Error, true, false},
        {"255 characters are read", line255 + "\n", nullptr, LogLevels::Error, true, false},
        {"256 characters end the file", "LOGAPPEND=TRUE\n" + line256 + "\nTIMESTAMP=FALSE\n", nullptr,
         LogLevels::Debug, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const LogConfig config = parseText(c.text);
        if (c.fileName != nullptr)
        {
            EXPECT_EQ(config.fileName, c.fileName);
        }
        else
        {
            EXPECT_TRUE(isDatedName(config.fileName)) << config.fileName;
        }
        EXPECT_EQ(config.level, c.level) << config.level.name;
        EXPECT_EQ(config.timestamp, c.timestamp);
        EXPECT_EQ(config.append, c.append);
        // None of the cases names an appender, so all three sinks keep their starting state.
        EXPECT_TRUE(config.console && config.vsConsole && config.file);
    }
}

// Naming one sink does not switch the others off, and an empty list switches nothing off. Parsing
// starts with all three on, so these lines cannot change the result; unknown and empty items are
// passed over.
TEST(LogConfig, AppenderItemsOnlySwitchSinksOn)
{
    for (const char* text : {"APPENDER=CONSOLE\n", "APPENDER = file , vsconsole,unknown,\n", "APPENDER=\n"})
    {
        SCOPED_TRACE(text);
        const LogConfig config = parseText(text);
        EXPECT_TRUE(config.console);
        EXPECT_TRUE(config.vsConsole);
        EXPECT_TRUE(config.file);
    }
}

TEST(LogConfig, MissingFileGivesTheDatedDefaults)
{
    const LogConfig config = LogConfig::parseFile((::testing::TempDir() + "no/such/ZephLog.cfg").c_str());
    EXPECT_TRUE(isDatedName(config.fileName)) << config.fileName;
    EXPECT_EQ(config.name, "ZephLog");
    EXPECT_EQ(config.level, LogLevels::Debug);
    EXPECT_TRUE(config.console && config.vsConsole && config.file && config.timestamp);
    EXPECT_FALSE(config.append);
}

// Code that builds a LogConfig itself does not get what parseFile() gives: the name carries no
// date and vsConsole is off.
TEST(LogConfig, PlainDefaultsDifferFromTheDatedOnes)
{
    const LogConfig config;
    EXPECT_EQ(config.fileName, "zephlog.txt");
    EXPECT_FALSE(config.vsConsole);
    EXPECT_TRUE(config.console && config.file && config.timestamp);
}

// parseLevel() compares case, so "debug" falls back to Info like any unknown name. Lower case
// still works in a file, where "loglevel = warning" gives Warning, so the value is upper-cased
// before it gets here.
TEST(LogConfig, LevelNamesAreExact)
{
    struct Case
    {
        const char* name;
        LogLevel level;
    };
    const Case cases[] = {
        {"DEBUG", LogLevels::Debug}, {"INFO", LogLevels::Info},   {"WARNING", LogLevels::Warning},
        {"ERROR", LogLevels::Error}, {"FATAL", LogLevels::Fatal}, {"debug", LogLevels::Info},
        {"", LogLevels::Info},       {"WARN", LogLevels::Info},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogConfig::parseLevel(c.name), c.level);
    }
}
}
}
