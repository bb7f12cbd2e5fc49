#pragma once

#include "engine/system/Pinger.h"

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

private:
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<ZEPH::PingResult>> m_pings;
};
}
