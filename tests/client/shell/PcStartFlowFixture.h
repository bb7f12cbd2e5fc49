/*
 * Runs a start flow test against state that the process shares: SetUp saves the current folder,
 * the service addresses and the user info hook, then replaces them with test doubles. A test
 * changes Pelorin::pcArgs or the answers of m_server, runs the flow into m_record, and reads the
 * results back from the server, the log file, the analytics calls, m_userInfo and m_pauses. The
 * address, argument and answer helpers are static, so a test can apply them to a server of its
 * own. TearDown has to run before the object goes away, because the installed hooks write into its
 * members.
 */
#pragma once

// The start flow's fixture: a fresh working folder (the flow's "./game" and "./gameTmp" lie in
// it) with the shell log, every base address on a scripted platform server, a sleeper that
// records its pauses, and the launcher's arguments of a plain start. Whatever the flow changed
// in the shell's globals is put back afterwards.

#include "client/mappackage/MapManager.h"
#include "client/shell/LauncherArguments.h"
#include "client/shell/PcStartFlow.h"
#include "client/shell/PlatformServices.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellLog.h"
#include "client/shell/StartFlowAttempt.h"
#include "platform/analytics/Analytics.h"
#include "tests/client/shell/PlatformServer.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace StartFlowTest
{
// Three different values, so a test can tell which one reached a given field or header, and
// expectNoSecretLogged can name the one that leaked.
inline const char* const kLauncherToken = "launcher-secret-1";
inline const char* const kAuthToken = "auth-secret-2";
inline const char* const kSignature = "signature-secret-3";

class PcStartFlowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the switch to the temporary folder; TearDown needs it to go back.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
        Pelorin::openShellLog((m_folder.path() / "korvex_pc.log").string(), false);
        m_folder.write("Media/engineVersion.json", R"({"engineVersion": 31337})");
        // A copy, taken before useServer overwrites the addresses; buildAddresses hands it to the
        // tests.
        m_previousAddresses = Pelorin::platformServiceAddresses();
        m_previousSetUserInfo = Pelorin::gameCalls().setUserInfo;
        Pelorin::gameCalls().setUserInfo = [this](const ZEPH::String& token, const ZEPH::String& baseUrl,
                                                  std::uint64_t inviter) {
            // One string for each call, token, base URL and inviter joined by "|", so an expected
            // list also checks the number of calls.
            m_userInfo.push_back(std::string(token.c_str()) + "|" + baseUrl.c_str() + "|" + std::to_string(inviter));
        };
        // The recorder returns at once, so a pause of 5000 ms costs the test no time but still
        // appears in m_pauses.
        Pelorin::setStartFlowSleeper([this](std::chrono::milliseconds pause) { m_pauses.push_back(pause.count()); });
        Platform::Analytics::clearCalls();
        useServer(m_server);
        Pelorin::pcArgs = launcherArgs();
        // Scripted last as the default; a test that wants another answer scripts that one path
        // again, which replaces its list.
        scriptSuccess(m_server);
    }
    void TearDown() override
    {
        // The flow creates this process-wide instance; left alive, it would break a later test
        // that expects Instance() to be null.
        GameClient::MapManager::destroy();
        // The recorder captures this, so it must be removed while the fixture still exists; the
        // same holds for the user info hook below.
        Pelorin::setStartFlowSleeper(nullptr);
        Pelorin::gameCalls().setUserInfo = m_previousSetUserInfo;
        Pelorin::platformServiceAddresses() = m_previousAddresses;
        Pelorin::pcArgs = Pelorin::PcArgs();
        Pelorin::g_logStream.close();
        std::filesystem::current_path(m_previousFolder);
    }

    static Pelorin::PcArgs launcherArgs()
    {
        // The ids are text here, as the launcher passes them. The environment switches keep their
        // defaults.
        Pelorin::PcArgs args;
        args.gameType = "g1";
        args.token = kLauncherToken;
        args.userId = "77";
        args.nickName = "Nick";
        args.lang = "en_US";
        args.targetId = "77";
        args.gameAttr = "mode1";
        return args;
    }

    static void useAddress(const std::string& url)
    {
        // The same URL for all five services, so the requests reach one server whichever service
        // the switches choose.
        Pelorin::platformServiceAddresses() = {url, url, url, url, url};
    }
    static void useServer(const PlatformServer& server) { useAddress(server.url()); }

    static std::string authAnswer(const std::string& dispatchUrl)
    {
        // The dispatch request goes to the dispUrl given here, and region 42 comes back as
        // "rid":42 in its body.
        return std::string(R"({"code":1,"data":{"token":")") + kAuthToken + R"(","timestamp":1234567,"signature":")" +
               kSignature + R"(","dispUrl":")" + dispatchUrl + R"(","region":42},"message":"ok"})";
    }
    static std::string resourceAnswer(int version)
    {
        return R"({"code":0,"data":{"resVersion":)" + std::to_string(version) +
               R"(,"durl":"http://127.0.0.1:9/g1.zip"},"message":""})";
    }
    static std::string dispatchAnswer(const std::string& address)
    {
        return R"({"code":1,"data":{"mname":"m1","downurl":"d1","gaddr":")" + address + R"("},"message":""})";
    }
    static void scriptSuccess(PlatformServer& server)
    {
        // Success is code 1 for authentication and dispatch but code 0 for the resources. Each
        // list has one answer, which the server repeats.
        server.script("/game/api/v2/game/auth", {{200, authAnswer(server.url())}});
        server.script("/v1/game-res", {{200, resourceAnswer(5)}});
        server.script("/v1/dispatch", {{200, dispatchAnswer("10.0.0.5:19130")}});
    }

    std::string shellLog() const
    {
        // Lines may still sit in the stream's buffer; without the flush the file could lack the
        // newest ones.
        Pelorin::g_logStream.flush();
        std::ifstream file(m_folder.path() / "korvex_pc.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::size_t logCount(const std::string& text) const
    {
        const std::string log = shellLog();
        std::size_t count = 0;
        // The search resumes one character after a match, so overlapping matches count too: "aa"
        // is found twice in "aaa".
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The failure as shown (logged, offscreen) once, and its analytics event.
    void expectGaveUp(const std::string& failure, const std::string& event) const
    {
        // The closing line break makes the failure match to its end; a longer message would not
        // count.
        EXPECT_EQ(logCount("[INFO] message box Friendly Tips: " + failure + "\n"), 1u) << shellLog();
        const auto& calls = Platform::Analytics::calls();
        // Searches the calls rather than comparing the list, so other events may stand beside this
        // one.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "addErrorEvent:5," + event), calls.end()) << event;
    }
    void expectNoSecretLogged() const
    {
        const std::string log = shellLog();
        for (const char* secret : {kLauncherToken, kAuthToken, kSignature})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    }

    // The addresses of the build.
    const Pelorin::PlatformServiceAddresses& buildAddresses() const { return m_previousAddresses; }

    ZEPH::StreamTempFolder m_folder;
    PlatformServer m_server;
    // Tests that loop over cases pass this one record to each run, so what one run wrote is still
    // there for the next.
    GameClient::StartParameter m_record;
    std::vector<std::string> m_userInfo;
    // In milliseconds, in the order the flow asked for them.
    std::vector<long long> m_pauses;

private:
    std::filesystem::path m_previousFolder;
    Pelorin::PlatformServiceAddresses m_previousAddresses;
    std::function<void(const ZEPH::String&, const ZEPH::String&, std::uint64_t)> m_previousSetUserInfo;
};
}
