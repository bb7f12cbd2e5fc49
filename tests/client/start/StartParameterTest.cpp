/*
 * Checks the start record that a client is given: the text it prints, the values it begins with,
 * how it is assigned, and how path parts are joined. The dump tests stream a record into a string
 * stream. One compares the whole text, the other searches for single rows. The expected URLs and
 * tokens are read from StartSettings, so a changed setting needs no change here, while the other
 * defaults are written out as literals.
 */
#include "client/start/CombinePath.h"
#include "client/start/StartParameter.h"
#include "client/start/StartSettings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace GameClient
{
TEST(StartParameter, DumpOfADefaultRecord)
{
    const StartParameter parameter;
    std::ostringstream out;
    out << parameter;
    // The comparison covers the entire text, so a field added to the dump, renamed or moved needs
    // the same change here. Both tokens print as three stars even at their defaults, flags print
    // as 0 or 1, and an empty string leaves a blank after its colon.
    const std::string expected = std::string("{\n") +
                                 "    baseUrl: " + StartSettings::webServiceBaseUrl + "\n" +
                                 "    editorUrl: " + StartSettings::editorProxyUrl + "\n" +
                                 "    picUrl: \n"
                                 "    rootPath: ./\n"
                                 "    configPath: ./logs/client/\n"
                                 "    lang: zh_CN\n"
                                 "    nickName: test\n"
                                 "    userId: 18576\n"
                                 "    token: ***\n"
                                 "    userToken: ***\n"
                                 "    inviter: 0\n"
                                 "    isMultiplayerGame: 0\n"
                                 "    ip: 127.0.0.1\n"
                                 "    port: 19130\n"
                                 "    gameRootDir: ./game\n"
                                 "    gameTempDir: ./gameTmp\n"
                                 "    gameMetaDir: ./editor\n"
                                 "    gameMapDir: \n"
                                 "    gameName: sample\n"
                                 "    needDownloadMap: 0\n"
                                 "    platformId: 2\n"
                                 "    isDebug: 0\n"
                                 "    isEditor: 0\n"
                                 "    isMobileEditor: 0\n"
                                 "    isServerLib: 0\n"
                                 "    editorType: 0\n"
                                 "    resUploadUrl: " + StartSettings::resourceUploadUrl + "\n" +
                                 "    isDelayConnect: 0\n"
                                 "    reqId: \n"
                                 "    isLowModel: 0\n"
                                 "}\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(StartParameter, DumpHidesTokensAndWritesNumbersInDecimal)
{
    StartParameter parameter;
    parameter.token = "secret-one";
    parameter.userToken = "secret-two";
    // This is 2^64 - 1, the largest unsigned 64-bit value. Printed through a signed type it would
    // read -1, and through 32 bits 4294967295. The port below is likewise the largest 16-bit
    // value.
    parameter.userId = 18446744073709551615ull;
    parameter.port = 65535;
    parameter.isLowModel = true;
    std::ostringstream out;
    out << parameter;
    const std::string dump = out.str();
    // Both tokens begin with the same word, so one search catches either of them leaking.
    EXPECT_EQ(dump.find("secret"), std::string::npos);
    EXPECT_NE(dump.find("    userId: 18446744073709551615\n"), std::string::npos);
    EXPECT_NE(dump.find("    port: 65535\n"), std::string::npos);
    EXPECT_NE(dump.find("    isLowModel: 1\n"), std::string::npos);
}

TEST(StartParameter, DefaultsAndCopy)
{
    StartParameter parameter;
    EXPECT_EQ(parameter.token, StartSettings::placeholderToken);
    EXPECT_EQ(parameter.userToken, StartSettings::placeholderToken);
    // Building a std::string on one side makes this a comparison of text and not of addresses.
    EXPECT_NE(std::string(StartSettings::placeholderToken), StartSettings::testAccountToken);
    EXPECT_EQ(parameter.wndWidth, 1024);
    EXPECT_EQ(parameter.wndHeight, 720);
    EXPECT_FLOAT_EQ(parameter.logicTickRate, 20.0f);
    EXPECT_TRUE(parameter.showPlayerControlUi);
    EXPECT_EQ(parameter.testVersion, "80000");
    EXPECT_EQ(parameter.timestamp, 123456789u);
    EXPECT_NE(std::string(StartSettings::resourceSignUrl).find("/file-api/v1/gen_sign_url"), std::string::npos);

    int window = 0;
    // Only the address matters: the handle is compared and never used as a window.
    parameter.hwnd = &window;
    parameter.gameName = "copied";
    parameter.port = 4000;
    // Constructed first and assigned afterwards, so that the assignment operator runs and not the
    // copy constructor.
    StartParameter copy;
    copy = parameter;
    EXPECT_EQ(copy.hwnd, &window);
    EXPECT_EQ(copy.gameName, "copied");
    EXPECT_EQ(copy.port, 4000);
    // The copy must own its text: a later change to the source may not show through.
    parameter.gameName = "changed";
    EXPECT_EQ(copy.gameName, "copied");
}

TEST(CombinePath, JoinsWithOneSeparator)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* third; // null: two parts
        const char* joined;
    };
    // A separator is added only after a non-empty part that doesn't already end in one, and a
    // backslash counts as one. So "a" with an empty second part gives "a/", while an empty first
    // part adds nothing in front of "a".
    const Case cases[] = {
        {"./", "ZephLog.cfg", nullptr, "./ZephLog.cfg"},
        {"a", "b", nullptr, "a/b"},
        {"", "a", nullptr, "a"},
        {"a\\", "b", nullptr, "a\\b"},
        {"a", "", nullptr, "a/"},
        {"a", "b", "c.json", "a/b/c.json"},
        {"a/", "", "c", "a/c"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        const ZEPH::String joined = c.third ? combinePath(c.first, c.second, c.third) : combinePath(c.first, c.second);
        EXPECT_EQ(joined, c.joined);
    }
}
}
