#include "client/shell/LauncherArguments.h"
#include "client/shell/RunArguments.h"
#include "client/shell/RunParam.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLog.h"

#include "tests/client/start/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Pelorin
{
namespace
{
void resetShellState()
{
    g_isEditor = false;
    g_configFromFile = false;
    g_startParam = GameClient::StartParameter();
    pcArgs = PcArgs();
}
}

TEST(RunParam, KeysTakeTheNextArgument)
{
    RunParam options;
    options.parse({"pelorin", "--a", "-b", "plain", "--a", "second", "--last"});
    EXPECT_EQ(options.get("--a"), "-b");
    EXPECT_EQ(options.get("-b"), ""); // consumed as a value
    EXPECT_EQ(options.get("--last"), "");
    EXPECT_EQ(options.get("plain"), "");
    options.parse({"pelorin"});
    EXPECT_EQ(options.get("--a"), "");
}

TEST(RunArguments, CommandLines)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool editor;
        const char* gameName;
        const char* gameRootDir;
        const char* lang;
        const char* launcherUserId;
    };
    const Case cases[] = {
        {{"pelorin", "--editor", "editor", "--root", "./games", "--game", "my game"}, true, "my game", "./games", "",
         ""},
        {{"pelorin", "--editor", "Editor", "--game", "ignored", "--pc", "?userId=5&lang=x"}, false, "sample", "./game",
         "", "5"},
        {{"pelorin", "-p", "?userId=11&lang=en", "--lang", "de"}, false, "sample", "./game", "de", "11"},
        {{"pelorin", "--pc", "", "-p", "?userId=12&lang=en"}, false, "sample", "./game", "", "12"},
        {{"pelorin", "-p", "?userId=12&lang=en", "--pc", "?userId=13&lang=en"}, false, "sample", "./game", "", "13"},
        {{"pelorin", "--pc", "--lang", "en_US"}, false, "sample", "./game", "", ""},
        {{"pelorin", "--lang", "fr", "--lang", "it"}, false, "sample", "./game", "fr", "untouched"}, // no launcher text
        {{"pelorin", "--editor", "editor"}, true, "", "", "", ""},
        {{"pelorin", "--game", "\xE6\x88\x91\xE7\x9A\x84 \xE6\xB8\xB8\xE6\x88\x8F", "--editor", "editor"}, true,
         "\xE6\x88\x91\xE7\x9A\x84 \xE6\xB8\xB8\xE6\x88\x8F", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(commandLineText(c.arguments));
        ScratchFolder folder;
        resetShellState();
        pcArgs.userId = "untouched";
        EXPECT_TRUE(parseRunArguments(c.arguments));
        g_logStream.close();
        EXPECT_EQ(g_isEditor, c.editor);
        EXPECT_EQ(g_startParam.platformId, c.editor ? 2u : 1u);
        EXPECT_EQ(g_startParam.gameName, c.gameName);
        EXPECT_EQ(g_startParam.gameRootDir, c.gameRootDir);
        EXPECT_EQ(g_startParam.lang, c.lang);
        EXPECT_EQ(pcArgs.userId, c.editor ? "untouched" : c.launcherUserId);
        EXPECT_FALSE(g_configFromFile);
        EXPECT_EQ(g_startParam.port, 19130);
    }
}

// Only a missing "gameconfig.json" is a launcher start; a broken one stops the start with its
// reason, also in the shell log.
TEST(RunArguments, ABrokenGameConfigIsNoLauncherStart)
{
    ScratchFolder folder;
    resetShellState();
    folder.write("gameconfig.json", R"({"gtype": "pelsample", "dataDir": )");
    std::string failure;
    EXPECT_FALSE(parseRunArguments({"pelorin"}, &failure));
    g_logStream.close();
    EXPECT_EQ(failure, "gameconfig.json, line 1, column 35: Invalid value.");
    EXPECT_FALSE(g_configFromFile);
    EXPECT_NE(folder.read("logs/client/korvex_pc.log").find("] [ERROR] " + failure + "\n"), std::string::npos);

    std::filesystem::remove("gameconfig.json");
    failure.clear();
    EXPECT_TRUE(parseRunArguments({"pelorin"}, &failure));
    g_logStream.close();
    EXPECT_EQ(failure, "");
}

TEST(RunArguments, ShellLogWithTheCommandLineMasked)
{
    ScratchFolder folder;
    resetShellState();
    parseRunArguments({"pelorin", "--pc", "\"c.exe?userId=1&token=secret&lang=en\"", "--lang", "en"});
    g_logStream.close();
    const std::string log = folder.read("logs/client/korvex_pc.log");
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_NE(log.find("] ./logs/client/korvex_pc.log opened\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] lpCmdLine:--pc \"c.exe?userId=1&token=***&lang=en\" --lang en\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("] [INFO] startParam.platformId=1, configFromFile=0\n"), std::string::npos) << log;
    EXPECT_EQ(pcArgs.token, "secret");

    // "LOGAPPEND" of the log configuration keeps the earlier run's lines.
    folder.write("ZephLog.cfg", "LOGAPPEND=TRUE\n");
    folder.write("gameconfig.json", R"({"gtype": "g9", "lang": "ja"})");
    parseRunArguments({"pelorin"});
    g_logStream.close();
    const std::string appended = folder.read("logs/client/korvex_pc.log");
    EXPECT_EQ(appended.rfind(log, 0), 0u);
    EXPECT_NE(appended.find("configFromFile=1\n"), std::string::npos);
    EXPECT_TRUE(g_configFromFile);
    EXPECT_EQ(g_startParam.gameName, "g9");
    EXPECT_EQ(g_startParam.lang, "ja");

    folder.write("ZephLog.cfg", "LOGAPPEND=FALSE\n");
    parseRunArguments({"pelorin"});
    g_logStream.close();
    EXPECT_EQ(folder.read("logs/client/korvex_pc.log").find("lpCmdLine:--pc"), std::string::npos);
}

TEST(ShellLog, TimestampIsMonthFirst)
{
    Platform::LocalTime time;
    time.year = 2026;
    time.month = 3;
    time.day = 14;
    time.hour = 7;
    time.minute = 5;
    time.second = 9;
    EXPECT_EQ(logTimestamp(time), "[03-14-2026 07:05:09] ");
    EXPECT_EQ(logTimestamp().size(), std::string("[03-14-2026 07:05:09] ").size());
}

TEST(ShellLog, AFolderThatCannotBeMadeLosesTheLogQuietly)
{
    ScratchFolder folder;
    folder.write("blocked", "a file where the folder belongs");
    EXPECT_FALSE(openShellLog("blocked/korvex_pc.log", false));
    writeShellLogLine("lost");
    EXPECT_TRUE(openShellLog("made/on/demand/korvex_pc.log", false));
    writeShellLogLine("kept");
    g_logStream.close();
    EXPECT_NE(folder.read("made/on/demand/korvex_pc.log").find("] kept\n"), std::string::npos);
}
}
