#pragma once

// A scenario of the test game server, as a file gives it: one directive a line, "#" starts a
// comment.
//   login <resultCode> <needShowLuaErrorMessage 0|1>   the answer to a login ("login none": no answer)
//   clock <milliseconds>       the server clock's reading at start; it runs in real time
//   start connect|login        when the steps begin for a client (after its login by default)
//   packet [<bits>:] <hex>     a server-to-client packet as on the wire (id, then fields);
//                              the bit count defaults to every bit of the bytes. Packets that
//                              follow one another share batch messages.
//   flush                      ends the batch being filled
//   raw [<bits>:] <hex>        a message of exactly these bits (any identifier)
//   wait <milliseconds>
//   close                      closes the connection with notice
//   silent                     stops answering anything
//   loss <rate>                drops this share of received datagrams from now on (0 to 1)
//   game <players> <mapId> <x> <y> <z> [<refusal>]
//                              a game its players share (TestSharedGame.h): its size, map and
//                              spawn point, and the login answer beyond the last player; it
//                              answers the logins in place of "login"

#include "tests/support/gameserver/TestSharedGame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{
struct ScenarioStep
{
    enum class Kind
    {
        Packet,
        Flush,
        Raw,
        Wait,
        Close,
        Silent,
        Loss,
    };
    Kind kind = Kind::Flush;
    std::vector<std::uint8_t> bytes;
    std::uint32_t bitCount = 0;
    std::uint32_t milliseconds = 0;
    double rate = 0.0;
};

struct LoginAnswer
{
    std::int32_t resultCode = 0;
    bool needShowLuaErrorMessage = false;
};

struct TestScenario
{
    // Answered with resultCode 0 unless the scenario says otherwise.
    std::optional<LoginAnswer> login = LoginAnswer{};
    std::uint32_t clockStart = 0;
    bool startAtConnect = false;
    std::optional<SharedGameRules> game;
    std::vector<ScenarioStep> steps;

    // False, with the line and what is wrong in error, for a text that is not a scenario.
    static bool parse(const std::string& text, TestScenario& scenario, std::string& error);
};
}
