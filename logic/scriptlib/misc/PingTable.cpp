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

// The registry key: the address of this object.
const char s_stateKey = 0;
}

PingTable& PingTable::instance()
{
    // Never destroyed: a state may close during the program's exit, after the statics went.
    static auto* s_table = new PingTable;
    return *s_table;
}

PingTable::Start PingTable::begin(lua_State* L, const std::string& address, int timeoutMilliseconds, bool useUdp)
{
    const void* owner = &LUA_REGISTER::luaStateObject<StatePings>(L, &s_stateKey);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pings.count(address) != 0)
        return Start::AlreadyPending;
    if (m_pings.size() >= MostEntries)
    {
        ZEPH_LOG_ERROR("begin_ping: %zu pings wait for end_ping, the most scripts may; %s is not pinged", MostEntries,
                       address.c_str());
        return Start::Failed;
    }
    std::shared_ptr<ZEPH::PingResult> ping = ZEPH::Pinger::Ping(address.c_str(), timeoutMilliseconds, useUdp);
    if (!ping)
        return Start::Failed;
    m_pings.emplace(address, Entry{std::move(ping), owner});
    return Start::Started;
}

std::optional<std::int32_t> PingTable::end(const std::string& address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_pings.find(address);
    if (found == m_pings.end())
        return std::nullopt;
    if (!found->second.result->isFinished())
        return Pending;
    const std::int32_t result = found->second.result->getValue();
    m_pings.erase(found);
    return result;
}

void PingTable::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pings.clear();
}

void PingTable::forget(const void* owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_pings, [owner](const auto& entry) { return entry.second.owner == owner; });
}
}
