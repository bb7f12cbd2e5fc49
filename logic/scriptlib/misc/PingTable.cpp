#include "logic/scriptlib/misc/PingTable.h"

#include "engine/log/Log.h"

namespace QUADRON
{
PingTable& PingTable::instance()
{
    static PingTable table;
    return table;
}

PingTable::Start PingTable::begin(const std::string& address, int timeoutMilliseconds, bool useUdp)
{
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
    m_pings.emplace(address, std::move(ping));
    return Start::Started;
}

std::optional<std::int32_t> PingTable::end(const std::string& address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_pings.find(address);
    if (found == m_pings.end())
        return std::nullopt;
    if (!found->second->isFinished())
        return Pending;
    const std::int32_t result = found->second->getValue();
    m_pings.erase(found);
    return result;
}

void PingTable::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pings.clear();
}
}
