#pragma once

#include "engine/script/ScriptStateShare.h"
#include "engine/system/Pinger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

struct lua_State;

namespace QUADRON
{
// The pings in flight, one table for the whole process, each state's by address: a state sees
// only its own (the client's and a world's live side by side), and holds at most its share of the
// entries. The entries a state's scripts began go when the state closes, as its game ends: they
// would count against the games after it.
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
    // Nothing for an address L's scripts are not pinging; -2 while the ping is pending; else the
    // result (-1 for no answer), and the entry is gone.
    std::optional<std::int32_t> end(lua_State* L, const std::string& address);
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
        LUA_REGISTER::ScriptStateShare::Hold share;
    };
    // By the record of the state whose scripts began it, then by address.
    std::map<std::pair<const void*, std::string>, Entry> m_pings;
};
}
