#pragma once

#include "engine/system/Pinger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace QUADRON
{
// The pings in flight by address, one table for the whole process (both script states share it).
class PingTable
{
public:
    enum class Start
    {
        AlreadyPending,
        Failed,
        Started,
    };

    static PingTable& instance();

    Start begin(const std::string& address, int timeoutMilliseconds, bool useUdp);
    // Nothing for an unknown address; -2 while the ping is pending; else the result (-1 for no
    // answer), and the entry is gone.
    std::optional<std::int32_t> end(const std::string& address);
    void clear();

    static constexpr std::int32_t Pending = -2;
    // Entries at once, answered or not until end takes them: each ping in flight holds a thread
    // and a socket for up to its time-out, which a script chooses.
    static constexpr std::size_t MostEntries = 32;

private:
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<ZEPH::PingResult>> m_pings;
};
}
