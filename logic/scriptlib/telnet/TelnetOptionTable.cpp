#include "logic/scriptlib/telnet/TelnetOptionTable.h"

namespace QUADRON
{
std::optional<std::uint8_t> TelnetOptionTable::receive(std::uint8_t command, std::uint8_t code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool remote = concernsRemote(command);
    Entry& option = entryLocked(code, remote);
    const bool wasPending = option.pending;
    option.pending = false;

    if (command == TelnetWill || command == TelnetDo)
    {
        bool agreed = option.open;
        if (!agreed && option.openable)
            agreed = option.open = true;
        if (wasPending)
            return std::nullopt;
        if (remote)
            return agreed ? TelnetDo : TelnetDont;
        return agreed ? TelnetWill : TelnetWont;
    }

    if (!option.open)
        return std::nullopt;
    option.open = false;
    if (wasPending)
        return std::nullopt;
    return remote ? TelnetDont : TelnetWont;
}

std::uint8_t TelnetOptionTable::request(std::uint8_t code, bool remote, bool open, bool openable)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Entry& option = entryLocked(code, remote);
    option.openable = openable;
    if (open)
        option.pending = true;
    else
        option.open = false;
    if (remote)
        return open ? TelnetDo : TelnetDont;
    return open ? TelnetWill : TelnetWont;
}

TelnetOptionTable::Entry TelnetOptionTable::entry(std::uint8_t code, bool remote) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return remote ? m_remote[code] : m_local[code];
}
}
