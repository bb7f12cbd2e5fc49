#include "client/shell/ShellConfigFiles.h"
#include "client/shell/ShellGlobals.h"
#include "client/start/StartSettings.h"

#include "tests/client/start/ScratchFolder.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Pelorin
{
using GameClient::StartParameter;

class ShellConfigFiles : public ::testing::Test
{
protected:
    // The window size and the kept build version are the process's: each case starts from the
    // default size and no version, and leaves the size it found and no version.
    void SetUp() override
    {
        LogCapture::install();
        m_nWidthBefore = g_windowWidth;
        m_nHeightBefore = g_windowHeight;
        g_windowWidth = 800;
        g_windowHeight = 600;
        forgetKorvexVersion();
    }
    void TearDown() override
    {
        forgetKorvexVersion();
        g_windowWidth = m_nWidthBefore;
        g_windowHeight = m_nHeightBefore;
    }

    ScratchFolder m_folder;

private:
    std::int32_t m_nWidthBefore = 0;
    std::int32_t m_nHeightBefore = 0;
};

TEST_F(ShellConfigFiles, GameConfigFiles)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool read;
        std::function<void(const StartParameter&)> check;
    };
    const std::function<void(const StartParameter&)> localDefaults = [](const StartParameter& p) {
        EXPECT_FALSE(p.isMultiplayerGame);
        EXPECT_EQ(p.ip, "127.0.0.1");
        EXPECT_EQ(p.port, 19130);
        EXPECT_EQ(p.wndWidth, 800);
        EXPECT_EQ(p.wndHeight, 600);
        EXPECT_FALSE(p.isDebug);
        EXPECT_TRUE(p.showPlayerControlUi);
        EXPECT_FALSE(p.testServer);
        EXPECT_FALSE(p.isEditor);
        EXPECT_FALSE(p.isServerLib);
        EXPECT_FALSE(p.needDownloadMap);
        EXPECT_EQ(p.gameName, "before");
        EXPECT_EQ(p.testVersion, "80000");
    };
    const std::function<void(const StartParameter&)> scaleKept = [](const StartParameter& p) {
        EXPECT_FLOAT_EQ(p.halfMapScale, 1.0f);
    };
    const Case cases[] = {
        {"empty object", "{}", true,
         [&](const StartParameter& p) {
             localDefaults(p);
             EXPECT_EQ(p.resUploadUrl, GameClient::StartSettings::localResourceUploadUrl);
             EXPECT_EQ(p.resGenAccessUrl, GameClient::StartSettings::localResourceSignUrl);
         }},
        {"every member",
         R"({"dataDir": "d", "dataZipDir": "z", "gtype": "g1", "multiPlayer": true, "serverIp": "10.0.0.2",
             "port": 65535, "wndWidth": 1280, "wndHeight": 720, "lang": "en_US", "scriptExceptionAssert": true,
             "halfMapScale": 0.5, "debug": true, "ShowPlayerControlUi": false, "testServer": true,
             "testVersion": "90000", "resUploadUrl": "u", "resGenAccessUrl": "s", "isLowModel": true})",
         true,
         [](const StartParameter& p) {
             EXPECT_EQ(p.gameRootDir, "d");
             EXPECT_EQ(p.gameTempDir, "z");
             EXPECT_EQ(p.gameName, "g1");
             EXPECT_TRUE(p.isMultiplayerGame);
             EXPECT_EQ(p.ip, "10.0.0.2");
             EXPECT_EQ(p.port, 65535);
             EXPECT_EQ(p.wndWidth, 1280);
             EXPECT_EQ(p.wndHeight, 720);
             EXPECT_EQ(p.lang, "en_US");
             EXPECT_TRUE(p.scriptExceptionAssert);
             EXPECT_FLOAT_EQ(p.halfMapScale, 0.5f);
             EXPECT_TRUE(p.isDebug);
             EXPECT_FALSE(p.showPlayerControlUi);
             EXPECT_TRUE(p.testServer);
             EXPECT_EQ(p.testVersion, "90000");
             EXPECT_EQ(p.resUploadUrl, "u");
             EXPECT_EQ(p.resGenAccessUrl, "s");
             EXPECT_TRUE(p.isLowModel);
         }},
        {"debug as a number", R"({"debug": 1})", true, [](const StartParameter& p) { EXPECT_FALSE(p.isDebug); }},
        {"integer scale", R"({"halfMapScale": 2})", true,
         [](const StartParameter& p) { EXPECT_FLOAT_EQ(p.halfMapScale, 2.0f); }},
        {"scale beyond a float", R"({"halfMapScale": 1e300})", true,
         [](const StartParameter& p) { EXPECT_FLOAT_EQ(p.halfMapScale, 1.0f); }},
        {"port out of range", R"({"port": 70000})", true, [](const StartParameter& p) { EXPECT_EQ(p.port, 19130); }},
        {"port zero", R"({"port": 0})", true, [](const StartParameter& p) { EXPECT_EQ(p.port, 19130); }},
        {"scale zero", R"({"halfMapScale": 0})", true, scaleKept},
        {"scale negative", R"({"halfMapScale": -0.5})", true, scaleKept},
        {"scale past four", R"({"halfMapScale": 4.5})", true, scaleKept},
        {"window sides out of range", R"({"wndWidth": -1280, "wndHeight": 0})", true,
         [](const StartParameter& p) {
             EXPECT_EQ(p.wndWidth, 800);
             EXPECT_EQ(p.wndHeight, 600);
         }},
        {"window sides past the largest", R"({"wndWidth": 16385, "wndHeight": 2147483647})", true,
         [](const StartParameter& p) {
             EXPECT_EQ(p.wndWidth, 800);
             EXPECT_EQ(p.wndHeight, 600);
         }},
        {"largest window", R"({"wndWidth": 16384, "wndHeight": 1, "halfMapScale": 4})", true,
         [](const StartParameter& p) {
             EXPECT_EQ(p.wndWidth, 16384);
             EXPECT_EQ(p.wndHeight, 1);
             EXPECT_FLOAT_EQ(p.halfMapScale, 4.0f);
         }},
        {"texts and numbers swapped", R"({"port": "1234", "wndWidth": "9", "gtype": 5, "serverIp": null})", true,
         [](const StartParameter& p) {
             EXPECT_EQ(p.port, 19130);
             EXPECT_EQ(p.wndWidth, 800);
             EXPECT_EQ(p.gameName, "before");
             EXPECT_EQ(p.ip, "127.0.0.1");
         }},
        {"player controls hide the editor tool", R"({"ShowPlayerControlUi": false, "isEditorTool": true})", true,
         [](const StartParameter& p) {
             EXPECT_FALSE(p.showPlayerControlUi);
             EXPECT_FALSE(p.isEditorTool);
         }},
        {"editor tool without player controls", R"({"isEditorTool": true})", true,
         [](const StartParameter& p) {
             EXPECT_TRUE(p.showPlayerControlUi);
             EXPECT_TRUE(p.isEditorTool);
         }},
        {"byte-order mark", "\xEF\xBB\xBF{\"gtype\": \"bom\"}", true,
         [](const StartParameter& p) { EXPECT_EQ(p.gameName, "bom"); }},
        {"not JSON", "{\"gtype\": ", false, localDefaults},
        {"no object", "[1, 2]", false, localDefaults},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_folder.write("gameconfig.json", c.content);
        StartParameter parameter;
        parameter.gameName = "before";
        parameter.isDebug = true;
        parameter.port = 1;
        const std::size_t invalidBefore = LogCapture::countContaining("Invalid engine config file.");
        EXPECT_EQ(readGameConfig("gameconfig.json", parameter), c.read);
        EXPECT_EQ(LogCapture::countContaining("Invalid engine config file."), invalidBefore + (c.read ? 0 : 1));
        c.check(parameter);
    }
    EXPECT_GE(LogCapture::countContaining("gameconfig port 70000 is out of range, port stays 19130"), 1u);
}

TEST_F(ShellConfigFiles, MissingGameConfigIsSilent)
{
    const std::size_t invalidBefore = LogCapture::countContaining("Invalid engine config file.");
    StartParameter parameter;
    parameter.isDebug = true;
    std::string failure;
    EXPECT_FALSE(readGameConfig("gameconfig.json", parameter, &failure));
    EXPECT_FALSE(parameter.isDebug);
    EXPECT_EQ(failure, "") << "a missing file is a launcher start";
    EXPECT_EQ(LogCapture::countContaining("Invalid engine config file."), invalidBefore);
}

// A file that is there but broken is no launcher start: the reason names the file and, for a
// parse error, the parser's line and column (in bytes, the byte-order mark not counted).
TEST_F(ShellConfigFiles, ABrokenGameConfigNamesTheFileAndThePlace)
{
    struct Case
    {
        const char* name;
        std::string content;
        const char* failure;
    };
    const Case cases[] = {
        {"cut short", R"({"gtype": "pelsample", "dataDir": )", "gameconfig.json, line 1, column 35: Invalid value."},
        {"third line", "{\n  \"gtype\": \"x\",\n  \"port\": 12,,\n}",
         "gameconfig.json, line 3, column 14: Missing a name for object member."},
        {"after a byte-order mark", "\xEF\xBB\xBF{\"a\" 1}",
         "gameconfig.json, line 1, column 6: Missing a colon after a name of object member."},
        {"empty", "", "gameconfig.json, line 1, column 1: The document is empty."},
        {"no object", "[1, 2]", "gameconfig.json: the text is no JSON object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_folder.write("gameconfig.json", c.content);
        StartParameter parameter;
        std::string failure;
        EXPECT_FALSE(readGameConfig("gameconfig.json", parameter, &failure));
        EXPECT_EQ(failure, c.failure);
        EXPECT_GE(LogCapture::countContaining(std::string("Invalid engine config file. ") + c.failure), 1u);
    }
}

TEST_F(ShellConfigFiles, SimulatorConfigNeedsBothIntegers)
{
    struct Case
    {
        const char* content;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {R"({"screenWidth": 1920, "screenHeight": 1080})", 1920, 1080},
        {"\xEF\xBB\xBF{\"screenWidth\": 640, \"screenHeight\": 480}", 640, 480},
        {R"({"screenWidth": 1920})", 800, 600},
        {R"({"screenHeight": 1080})", 800, 600},
        {R"({"screenWidth": "1920", "screenHeight": 1080})", 800, 600},
        {R"({"screenWidth": 1920, "screenHeight": )", 800, 600},
        {"[]", 800, 600},
        // Sizes no window can have are refused.
        {R"({"screenWidth": 0, "screenHeight": 1080})", 800, 600},
        {R"({"screenWidth": 1920, "screenHeight": -4})", 800, 600},
        {R"({"screenWidth": 100000, "screenHeight": 1080})", 800, 600},
        {R"({"screenWidth": 1, "screenHeight": 16384})", 1, 16384},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        g_windowWidth = 800;
        g_windowHeight = 600;
        m_folder.write("simulatorconfig.json", c.content);
        readSimulatorConfig();
        EXPECT_EQ(g_windowWidth, c.width);
        EXPECT_EQ(g_windowHeight, c.height);
    }
}

TEST_F(ShellConfigFiles, VersionFiles)
{
    m_folder.write("build.json", R"({"korvexVersion": 120})");
    m_folder.write("bom.json", "\xEF\xBB\xBF{\"engineVersion\": -7}");
    m_folder.write("nokey.json", R"({"other": 1})");
    m_folder.write("text.json", R"({"korvexVersion": "120"})");
    m_folder.write("broken.json", "{korvexVersion");
    m_folder.write("empty.json", "");
    EXPECT_EQ(ReadLocalVersion("build.json", "korvexVersion"), "120");
    EXPECT_EQ(ReadLocalVersion("bom.json", "engineVersion"), "-7");
    EXPECT_EQ(ReadLocalVersion("nokey.json", "korvexVersion"), "");
    EXPECT_EQ(ReadLocalVersion("text.json", "korvexVersion"), "");
    EXPECT_EQ(ReadLocalVersion("missing.json", "korvexVersion"), "");
    EXPECT_EQ(ReadLocalVersion("empty.json", "korvexVersion"), "");
    const std::size_t invalidBefore = LogCapture::countContaining("Invalid engineVersion config file.");
    EXPECT_EQ(ReadLocalVersion("broken.json", "korvexVersion"), "");
    EXPECT_EQ(LogCapture::countContaining("Invalid engineVersion config file."), invalidBefore + 1);

    m_folder.write("Media/engineVersion.json", R"({"engineVersion": 10203})");
    EXPECT_EQ(readEngineVersion(), "10203");
    m_folder.write("Media/engineVersion.json", R"({"engineVersion": 10204})");
    EXPECT_EQ(readEngineVersion(), "10204");

    // The build version is read until one is found, then kept.
    EXPECT_EQ(readKorvexVersion(), "");
    m_folder.write("korvexVersion.json", R"({"korvexVersion": 7})");
    EXPECT_EQ(readKorvexVersion(), "7");
    m_folder.write("korvexVersion.json", R"({"korvexVersion": 8})");
    EXPECT_EQ(readKorvexVersion(), "7");
}
}
