#include "client/shell/PlatformServices.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLog.h"
#include "client/shell/ShellMain.h"
#include "platform/analytics/Analytics.h"
#include "platform/crashreport/CrashReporter.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Pelorin
{
namespace
{
bool hasCall(const std::string& line)
{
    const auto& calls = Platform::Analytics::calls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// Each run works in a folder of its own and may point the services elsewhere; both are given
// back, or the next test of the process would start from them.
class ShellMain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_previousFolder = std::filesystem::current_path();
        m_previousAddresses = platformServiceAddresses();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previousFolder);
        platformServiceAddresses() = m_previousAddresses;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    void enterFolder(const std::string& name)
    {
        const char* tmp = std::getenv("TEST_TMPDIR");
        m_folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / name;
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
    }

private:
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_folder;
    PlatformServiceAddresses m_previousAddresses;
};
}

// A play run without "gameconfig.json" signs in with the platform; when that fails the tip is
// logged (nobody could close a dialog offscreen) and the program ends with the code of a game
// that could not start.
TEST_F(ShellMain, APlayRunWhoseSignInFailsEndsAfterTheTip)
{
    enterFolder("shell_main_run");
    std::ofstream("korvexVersion.json") << R"({"korvexVersion": 321})";
    Platform::Analytics::clearCalls();
    Platform::CrashReporter::reset();
    const HttpTest::RefusingLocalPort refusing;
    const std::string nobody = refusing.url("");
    platformServiceAddresses() = {nobody, nobody, nobody, nobody, nobody};

    const int code = WinMain({"pelorin", "--pc", "\"x?userId=77&gameType=g9&token=secret\""});

    EXPECT_EQ(code, kExitStartFailed);
    EXPECT_TRUE(hasCall("configureBuild:321"));
    EXPECT_TRUE(hasCall("configureUserId:77"));
    EXPECT_TRUE(hasCall("configureGameEngineVersion:g9"));
    EXPECT_TRUE(hasCall("addDesignEvent:korvex:init"));
    EXPECT_TRUE(hasCall("addErrorEvent:5,korvex:requestGameAuth:auth http error, code: 7"));
    EXPECT_TRUE(hasCall("addDesignEvent:korvex:exit"));
    EXPECT_TRUE(hasCall("endSession"));
    for (const std::string& call : Platform::Analytics::calls())
        EXPECT_EQ(call.find("secret"), std::string::npos) << call;
    ASSERT_TRUE(Platform::CrashReporter::isStarted());
    EXPECT_EQ(Platform::CrashReporter::lastStart().userId, "77");
    EXPECT_EQ(Platform::CrashReporter::lastStart().version, "321");
    EXPECT_TRUE(std::filesystem::is_directory("document"));
    EXPECT_EQ(g_shellInterface, nullptr);
    EXPECT_EQ(g_soundEngine, nullptr);
}

// A "gameconfig.json" that is there but broken is no launcher start: the reason is shown (here
// logged) as the tips are, no window opens and the program ends with the start-failure code.
TEST_F(ShellMain, ABrokenGameConfigEndsBeforeTheWindow)
{
    enterFolder("shell_main_config");
    std::ofstream("gameconfig.json") << R"({"gtype": "pelsample", "dataDir": )";
    Platform::Analytics::clearCalls();

    const int code = WinMain({"pelorin"});

    EXPECT_EQ(code, kExitStartFailed);
    EXPECT_TRUE(hasCall("addErrorEvent:5,korvex:parse args error"));
    g_logStream.close();
    std::ifstream log("logs/client/korvex_pc.log");
    const std::string shellLog((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(shellLog.find("message box Friendly Tips: gameconfig.json, line 1, column 35: Invalid value."),
              std::string::npos)
        << shellLog;
    EXPECT_EQ(shellLog.find("pc start type"), std::string::npos) << "the window was made";
    EXPECT_FALSE(std::filesystem::exists("document"));
}
}
