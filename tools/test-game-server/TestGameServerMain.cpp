// The test game server as a program: test-game-server [--port N] [--scenario FILE] [--max-seconds N]
// [--help]. Binds 127.0.0.1, prints "port <n>" once bound, then a line for each client and packet
// (never a field of one), and ends after the given seconds or on SIGINT or SIGTERM. It writes no
// file.
#include "tests/support/gameserver/TestGameServer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

template <typename T>
bool number(const char* text, T& value)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto [last, failure] = std::from_chars(text, end, value);
    return failure == std::errc() && last == end;
}

constexpr const char* Usage = "usage: test-game-server [--port N] [--scenario FILE] [--max-seconds N] [--help]\n";

int usage(const char* problem)
{
    std::fprintf(stderr, "test-game-server: %s\n%s", problem, Usage);
    return 2;
}

int help()
{
    std::printf("%s", Usage);
    std::printf(
        "The game server of the network tests, on 127.0.0.1 only.\n"
        "  --port N         the UDP port (0, the default: any free one); \"port <n>\" is printed once bound\n"
        "  --scenario FILE  what the server does (one directive a line; see TestScenario.h)\n"
        "  --max-seconds N  ends after N seconds (default: on SIGINT or SIGTERM only)\n"
        "A game for two players on map 1, spawn (0, 64, 0), as a scenario file:\n"
        "  game 2 1 0 64 0\n"
        "Start it with that file, then start each client from a run folder of its own whose\n"
        "\"gameconfig.json\" holds \"multiPlayer\": true, \"serverIp\": \"127.0.0.1\" and the printed\n"
        "\"port\", and whose \"testacc.json\" names the player (\"name\", \"userId\", \"token\").\n"
        "A third login is refused; a client that leaves is removed from the other's world.\n");
    return 0;
}
}

int main(int argc, char** argv)
{
    std::uint16_t port = 0;
    unsigned int maxSeconds = 0;
    TestSupport::TestScenario scenario;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
            return help();
        if (i + 1 >= argc)
            return usage("an option without its value");
        const char* value = argv[++i];
        if (option == "--port")
        {
            if (!number(value, port))
                return usage("the port is no number from 0 to 65535");
        }
        else if (option == "--max-seconds")
        {
            if (!number(value, maxSeconds) || maxSeconds == 0)
                return usage("the seconds are no positive number");
        }
        else if (option == "--scenario")
        {
            std::ifstream file(value, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            std::string error;
            if (!file || !TestSupport::TestScenario::parse(text.str(), scenario, error))
                return usage(file ? error.c_str() : "the scenario file cannot be read");
        }
        else
            return usage("an unknown option");
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    TestSupport::TestGameServer server;
    server.setScenario(scenario);
    server.setLog([](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); });
    if (!server.start(port))
    {
        std::fprintf(stderr, "test-game-server: cannot bind 127.0.0.1:%u\n", static_cast<unsigned>(port));
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    while (g_stop == 0 && (maxSeconds == 0 || std::chrono::steady_clock::now() < until))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.stop();
    return 0;
}
