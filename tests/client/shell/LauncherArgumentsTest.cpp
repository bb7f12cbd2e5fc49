/*
 * Covers the way from the launcher's text to a PcArgs record, and the masking that keeps token
 * values out of the logged copy of that text. setPcStartParam is tested as a whole, with its log
 * output, while splitQuery and maskTokens are also tested alone. The two match names differently:
 * splitting wants the whole key, masking takes any name that ends in "token".
 */
#include "client/shell/LauncherArguments.h"
#include "client/shell/ShellLog.h"

#include "tests/client/start/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Pelorin
{
TEST(LauncherArguments, LauncherTexts)
{
    struct Case
    {
        const char* text;
        PcArgs expected;
        const char* logged; // the text as the shell log shows it
    };
    // isNilo and preEnv are not set here, as the loop expects both to be false for any text that
    // is not empty.
    const auto args = [](const char* userId, const char* lang, const char* gameType, const char* token,
                         const char* targetId, bool testEnv) {
        PcArgs a;
        a.userId = userId;
        a.lang = lang;
        a.gameType = gameType;
        a.token = token;
        a.targetId = targetId;
        a.testEnv = testEnv;
        return a;
    };
    // The fields are read after the last '?', so "token=ab=c?d" leaves just the d and decodes to
    // nothing, though the log still masks the token up to the closing quote. A lone "?userId=7"
    // has no '&' and also leaves the fields empty. targetId takes the value of userId when it is
    // absent or empty. A name inside another value, as in "nickName=lang=fr", is not taken for a
    // key.
    const Case cases[] = {
        {"\"client.exe?userId=7&lang=en_US&gameType=g1\"", args("7", "en_US", "g1", "", "7", false),
         "\"client.exe?userId=7&lang=en_US&gameType=g1\""},
        {"\"client.exe?userId=7&lang=en_US&gameType=g1&token=ab=c?d\"", args("", "", "", "", "", false),
         "\"client.exe?userId=7&lang=en_US&gameType=g1&token=***\""},
        {"x?a=1?userId=7&token=ab=c&gameType=g1&lang=de", args("7", "de", "g1", "ab=c", "7", false),
         "x?a=1?userId=7&token=***&gameType=g1&lang=de"},
        {"?userId=7&targetId=9&testEnv=1", args("7", "", "", "", "9", true), "?userId=7&targetId=9&testEnv=1"},
        {"?userId=7&targetId=&testEnv=01", args("7", "", "", "", "7", true), "?userId=7&targetId=&testEnv=01"},
        {"?userId=7&lang=en&testEnv=true", args("7", "en", "", "", "7", false), "?userId=7&lang=en&testEnv=true"},
        {"?userId=7", args("", "", "", "", "", false), "?userId=7"},
        {"?gameType=g1&lang=en&token", args("", "en", "g1", "", "", false), "?gameType=g1&lang=en&token"},
        {"?gameAttr=token=x&userToken=u1&token=t2&userId=3", args("3", "", "", "t2", "3", false),
         "?gameAttr=token=***&userToken=***&token=***&userId=3"},
        {"?nickName=lang=fr&lang=zh_CN&userId=1", args("1", "zh_CN", "", "", "1", false),
         "?nickName=lang=fr&lang=zh_CN&userId=1"},
        {"", args("", "", "", "", "", false), ""},
    };
    ScratchFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(openShellLog("shell.log", false));
        PcArgs decoded;
        // Leftovers from an earlier use: a text that is not empty must clear them even when it
        // decodes to nothing, and an empty text must leave them alone.
        decoded.userId = "stale";
        decoded.isNilo = true;
        setPcStartParam(c.text, decoded);
        // Closing writes out what the stream still buffers, so the read below sees the whole log.
        g_logStream.close();
        if (c.text[0] != '\0')
        {
            EXPECT_EQ(decoded.userId, c.expected.userId);
            EXPECT_EQ(decoded.lang, c.expected.lang);
            EXPECT_EQ(decoded.gameType, c.expected.gameType);
            EXPECT_EQ(decoded.token, c.expected.token);
            EXPECT_EQ(decoded.targetId, c.expected.targetId);
            EXPECT_EQ(decoded.testEnv, c.expected.testEnv);
            EXPECT_FALSE(decoded.isNilo);
            EXPECT_FALSE(decoded.preEnv);
        }
        else
        {
            EXPECT_EQ(decoded.userId, "stale"); // an empty text changes nothing
        }
        const std::string log = folder.read("shell.log");
        EXPECT_NE(log.find("] [INFO] setPcStartParam, pcArg=" + std::string(c.logged) + "\n"), std::string::npos)
            << log;
        if (c.text[0] != '\0')
        {
            EXPECT_NE(log.find("] [INFO] pcArgs.gameAttr=[" + decoded.gameAttr + "]\n"), std::string::npos) << log;
        }
    }
}

TEST(LauncherArguments, SwitchesAndFieldsByTheirKeys)
{
    PcArgs decoded;
    // A switch is on when its text starts with a number equal to 1: "+1" and "1x" count, as does
    // "01" above, but "true" does not.
    setPcStartParam("?isVisitor=1&gameType=g&token=t&userId=u&nickName=n&lang=l&targetId=x&testEnv=1"
                    "&gameAttr=a&isNilo=+1&preEnv=1x",
                    decoded);
    EXPECT_EQ(decoded.isVisitor, "1");
    EXPECT_EQ(decoded.nickName, "n");
    EXPECT_EQ(decoded.gameAttr, "a");
    EXPECT_TRUE(decoded.testEnv);
    EXPECT_TRUE(decoded.isNilo);
    EXPECT_TRUE(decoded.preEnv);
    // Uses the same record again, so the three switches have to go from true to false: 11, -1 and
    // 0 are numbers other than 1.
    setPcStartParam("?testEnv=11&isNilo=-1&preEnv=0&userId=1", decoded);
    EXPECT_FALSE(decoded.testEnv);
    EXPECT_FALSE(decoded.isNilo);
    EXPECT_FALSE(decoded.preEnv);
}

TEST(LauncherArguments, SplitQueryMatchesWholeKeys)
{
    const char* const keys[] = {"token", "id", ""};
    std::string values[3] = {"old", "old", "old"};
    // "userToken" and "xid" merely end in a key, so they do not match and values[0] keeps "old".
    // Of the two id entries the first wins, and "=e" belongs to the empty key.
    EXPECT_TRUE(splitQuery("userToken=1&xid=2&id=3&id=4&=e", keys, 3, '&', values, 3));
    EXPECT_EQ(values[0], "old");
    EXPECT_EQ(values[1], "3");
    EXPECT_EQ(values[2], "e");

    std::string refused[2] = {"keep", "keep"};
    // Refused in turn: a text without the separator, fewer value slots than keys, and no keys at
    // all. A refusal leaves the values as they were.
    EXPECT_FALSE(splitQuery("a", keys, 2, '&', refused, 2));
    EXPECT_FALSE(splitQuery("token=1&id=2", keys, 2, '&', refused, 1));
    EXPECT_FALSE(splitQuery("token=1&id=2", keys, 0, '&', refused, 2));
    EXPECT_EQ(refused[0], "keep");
    EXPECT_TRUE(splitQuery("id;token=x", keys, 2, ';', refused, 2));
    EXPECT_EQ(refused[0], "x");
    // A key without '=' counts as found with an empty value, so "keep" is overwritten, unlike a
    // key that does not occur.
    EXPECT_EQ(refused[1], "");
}

TEST(LauncherArguments, MaskTokens)
{
    struct Case
    {
        const char* text;
        const char* masked;
    };
    // A value runs to the next '&', the closing quote or the end of the text. An empty value is
    // masked too, which hides that it was empty, but a bare "token" without '=' has nothing to
    // mask.
    const Case cases[] = {
        {"--pc \"a?token=abc&userId=1\" --lang en", "--pc \"a?token=***&userId=1\" --lang en"},
        {"--pc a?userId=1&TOKEN=abc", "--pc a?userId=1&TOKEN=***"},
        {"accessToken=1&x=2&refresh_token=3\"", "accessToken=***&x=2&refresh_token=***\""},
        {"token=", "token=***"},
        {"tok=1&token", "tok=1&token"},
        {"=token=x", "=token=***"},
        {"a=b=c", "a=b=c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskTokens(c.text), c.masked) << c.text;
}
}
