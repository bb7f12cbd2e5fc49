#pragma once

#include "engine/system/Pinger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct lua_State;

namespace QUADRON
{
// The pings in flight by address, one table for the whole process (both script states share it).
// The entries a state's scripts began go when the state closes, as its game ends: they would
// count against the games after it.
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

    // For L's scripts.
    Start begin(lua_State* L, const std::string& address, int timeoutMilliseconds, bool useUdp);
    // Nothing for an unknown address; -2 while the ping is pending; else the result (-1 for no
    // answer), and the entry is gone.
    std::optional<std::int32_t> end(const std::string& address);
    void clear();
    // The entries begun for the scripts of the state whose record owner is.
    void forget(const void* owner);

    static constexpr std::int32_t Pending = -2;
    // Entries at once, answered or not until end takes them: each ping in flight holds a thread
    // and a socket for up to its time-out, which a script chooses.
    static constexpr std::size_t MostEntries = 32;

private:
    std::mutex m_lock;
    struct Entry
    {
        std::shared_ptr<ZEPH::PingResult> result;
        const void* owner = nullptr;
    };
    std::map<std::string, Entry> m_pings;
};
}
