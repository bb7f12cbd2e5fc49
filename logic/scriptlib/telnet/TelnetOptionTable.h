#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace QUADRON
{
// Telnet command bytes (RFC 854).
enum TelnetByte : std::uint8_t
{
    TelnetNop = 241,
    TelnetWill = 251,
    TelnetWont = 252,
    TelnetDo = 253,
    TelnetDont = 254,
    TelnetIac = 255
};

// The options of both sides of a telnet connection, by option code, and the negotiation rules
// that answer WILL, WONT, DO and DONT. The script thread sets options while the server thread
// negotiates, so every access takes the table's lock.
class TelnetOptionTable
{
public:
    static constexpr int OptionCount = 256;

    struct Entry
    {
        bool open = false;     // in force
        bool openable = false; // this side agrees to it
        bool pending = false;  // this side asked for a change and waits for the answer
    };

    // Applies a received WILL, WONT, DO or DONT (WILL and WONT concern the remote side's
    // options, DO and DONT this side's) and answers the command to send back, if any.
    std::optional<std::uint8_t> receive(std::uint8_t command, std::uint8_t code);
    // This side's request for a change; answers the command to send.
    std::uint8_t request(std::uint8_t code, bool remote, bool open, bool openable);

    Entry entry(std::uint8_t code, bool remote) const;

    static bool concernsRemote(std::uint8_t command) { return command == TelnetWill || command == TelnetWont; }

private:
    Entry& entryLocked(std::uint8_t code, bool remote) { return remote ? m_remote[code] : m_local[code]; }

    mutable std::mutex m_lock;
    std::array<Entry, OptionCount> m_local{};
    std::array<Entry, OptionCount> m_remote{};
};
}
