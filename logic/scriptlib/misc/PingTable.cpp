/*
 * Runs pings for scripts in the background and hands each result out once. begin stores an entry
 * under the state's record and the address, and end looks it up by the same key, removing it once
 * the ping has finished. One table serves the whole process, so m_lock guards its entries. When a
 * state closes, the destructor of its StatePings record calls forget, which drops what that state
 * left behind.
 */
#include "logic/scriptlib/misc/PingTable.h"

#include "engine/log/Log.h"
#include "engine/script/LuaStateObject.h"

#include <map>

namespace QUADRON
{
namespace
{
// One a state, made with its first ping; it takes the state's entries out as the state closes.
struct StatePings
{
    StatePings() = default;
    StatePings(const StatePings&) = delete;
    StatePings& operator=(const StatePings&) = delete;
    ~StatePings() { PingTable::instance().forget(this); }
};

// The registry keys: the addresses of these objects.
const char s_stateKey = 0;
// A second object, so that the share and the record have different keys in the registry.
const char s_shareKey = 0;

// The record's address identifies the state; the first call for a state creates the record,
// whether it comes from begin or end.
const void* ownerOf(lua_State* L)
{
    return &LUA_REGISTER::luaStateObject<StatePings>(L, &s_stateKey);
}
}

PingTable& PingTable::instance()
{
    // Never destroyed: a state may close during the program's exit, after the statics went.
    static auto* s_table = new PingTable;
    return *s_table;
}

PingTable::Start PingTable::begin(lua_State* L, const std::string& address, int timeoutMilliseconds, bool useUdp)
{
    std::pair<const void*, std::string> key(ownerOf(L), address);
    LUA_REGISTER::ScriptStateShare::Hold share = LUA_REGISTER::ScriptStateShare::take(L, &s_shareKey, MostEntries);
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested before both limits, so repeating an address gets this answer even when the table is
    // full. A finished ping counts as pending too until end takes it.
    if (m_pings.count(key) != 0)
        return Start::AlreadyPending;
    if (m_pings.size() >= MostEntries)
    {
        ZEPH_LOG_ERROR("begin_ping: %zu pings wait for end_ping, the most scripts may; %s is not pinged", MostEntries,
                       address.c_str());
        return Start::Failed;
    }
    if (!share)
    {
        ZEPH_LOG_ERROR("begin_ping: %zu pings of this script's state wait for end_ping, its share of the process's %zu;"
                       " %s is not pinged",
                       LUA_REGISTER::ScriptStateShare::of(MostEntries), MostEntries, address.c_str());
        return Start::Failed;
    }
    std::shared_ptr<ZEPH::PingResult> ping = ZEPH::Pinger::Ping(address.c_str(), timeoutMilliseconds, useUdp);
    if (!ping)
        return Start::Failed;
    // The share moves into the entry and lives as long as it does; on the earlier returns it goes
    // with the local variable.
    m_pings.emplace(std::move(key), Entry{std::move(ping), std::move(share)});
    return Start::Started;
}

std::optional<std::int32_t> PingTable::end(lua_State* L, const std::string& address)
{
    const std::pair<const void*, std::string> key(ownerOf(L), address);
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_pings.find(key);
    if (found == m_pings.end())
        return std::nullopt;
    if (!found->second.result->isFinished())
        return Pending;
    // Read before the erase, which destroys the entry that found points to.
    const std::int32_t result = found->second.result->getValue();
    m_pings.erase(found);
    return result;
}

// Drops the entries of all states, unlike forget.
void PingTable::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pings.clear();
}

void PingTable::forget(const void* owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_pings, [owner](const auto& entry) { return entry.first.first == owner; });
}
}
