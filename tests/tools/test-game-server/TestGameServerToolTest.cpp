/*
 * Runs the test game server as a separate process and checks what a caller sees of it: its printed
 * text, its exit status and its answer to a real client. The first test reads the port from the
 * first printed line before it connects, then drains the output until the server ends by itself.
 * The other two cover refused arguments and the help text.
 */
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"
#include "tests/support/gameserver/TestKitClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace
{
using namespace std::chrono_literals;

// Returns the line with its newline, so a blank line is not empty and an empty string means the
// end of the output. Lines over 511 characters arrive in pieces.
std::string readLine(std::FILE* output)
{
    char line[512];
    return std::fgets(line, sizeof(line), output) != nullptr ? std::string(line) : std::string();
}

TEST(TestGameServerTool, PrintsItsPortServesAClientAndEndsAfterItsSeconds)
{
    QUADRON::registerPacketTypes();
    const char* folder = std::getenv("TEST_TMPDIR");
    const std::string scenarioPath = std::string(folder != nullptr ? folder : "/tmp/") + "tool-scenario.txt";
    // The temporary stream is closed at the end of this statement, so the scenario is on disk
    // before the server starts.
    std::ofstream(scenarioPath) << "login 2 0\n";
    const std::string command =
        std::string(PELORIN_TEST_GAME_SERVER) + " --port 0 --max-seconds 2 --scenario " + scenarioPath;
    const auto start = std::chrono::steady_clock::now();
    std::FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    const std::string first = readLine(output);
    ASSERT_EQ(first.rfind("port ", 0), 0u) << first;
    // Skips the five characters of "port " checked above.
    const int port = std::atoi(first.c_str() + 5);
    ASSERT_GT(port, 0);

    TestSupport::TestKitClient client;
    ASSERT_NE(client.connect(static_cast<std::uint16_t>(port)), RakNet::UNASSIGNED_RAKNET_GUID.g);
    QUADRON::C2SPacketLogin login;
    login.token = "secret-token-1234";
    client.send({&login});
    const TestSupport::ReadBatch answer = client.receivePackets();
    ASSERT_EQ(answer.packets.size(), 1u) << answer.error;
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketLoginResult&>(*answer.packets[0]).resultCode, 2);

    std::string rest;
    for (std::string line = readLine(output); !line.empty(); line = readLine(output))
        rest += line;
    // The loop above ends once the server closes its output, so this only collects the exit
    // status.
    const int status = ::pclose(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Leaves about four seconds beyond the two-second run for starting and stopping.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    EXPECT_NE(rest.find("packet 3 from"), std::string::npos) << rest;
    // The token sent at login must not appear in the printed text.
    EXPECT_EQ(rest.find("secret-token"), std::string::npos) << rest;
    std::remove(scenarioPath.c_str());
}

TEST(TestGameServerTool, RefusesWhatItCannotRead)
{
    for (const char* arguments : {" --port 70000", " --max-seconds 0", " --scenario /nonexistent/file", " --what 1"})
    {
        SCOPED_TRACE(arguments);
        const int status = std::system((std::string(PELORIN_TEST_GAME_SERVER) + arguments + " 2>/dev/null").c_str());
        // Status 2 marks refused arguments; a shell that cannot find the program reports 127, so a
        // missing binary does not pass.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    }
}

TEST(TestGameServerTool, HelpSaysHowToStartASharedGame)
{
    std::FILE* output = ::popen((std::string(PELORIN_TEST_GAME_SERVER) + " --help").c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    for (std::string line = readLine(output); !line.empty(); line = readLine(output))
        text += line;
    const int status = ::pclose(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(text.find("game 2 1 0 64 0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"multiPlayer\": true"), std::string::npos) << text;
}
}
