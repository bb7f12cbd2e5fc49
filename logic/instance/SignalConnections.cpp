#include "logic/instance/SignalConnections.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
template <typename Connection>
class RunningCall
{
public:
    explicit RunningCall(Connection& connection) : m_connection(connection) { ++m_connection.runningCalls; }
    ~RunningCall()
    {
        if (--m_connection.runningCalls == 0 && m_connection.disconnected)
        {
            m_connection.disconnected = false;
            m_connection.handler = nullptr;
        }
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    Connection& m_connection;
};
}

void SignalConnections::add(std::int32_t signalId, std::int32_t connectionId, SignalHandler handler)
{
    auto connection = std::make_unique<Connection>();
    connection->id = connectionId;
    connection->handler = std::move(handler);
    m_lists[signalId].push_back(std::move(connection));
}

void SignalConnections::remove(std::int32_t signalId, std::int32_t connectionId)
{
    const auto found = m_lists.find(signalId);
    if (found == m_lists.end())
        return;
    ConnectionList& list = found->second;
    const auto entry = std::lower_bound(list.begin(), list.end(), connectionId,
                                        [](const auto& connection, std::int32_t id) { return connection->id < id; });
    if (entry == list.end() || (*entry)->id != connectionId)
        return;
    Connection& connection = **entry;
    if (connection.runningCalls > 0)
        connection.disconnected = connection.handler != nullptr;
    else
        connection.handler = nullptr;
}

bool SignalConnections::hasHandlers(std::int32_t signalId) const
{
    const auto found = m_lists.find(signalId);
    return found != m_lists.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [](const auto& connection) { return connection->handler && !connection->disconnected; });
}

void SignalConnections::emitTo(ConnectionList& list, const ZEPH::String& signalName, const Variant* const* args,
                               std::int32_t count)
{
    // By position: a handler connected meanwhile may reallocate the list.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        Connection& connection = *list[i];
        if (!connection.handler || connection.disconnected)
            continue;
        const RunningCall<Connection> call(connection);
        connection.handler(signalName, args, count);
    }
}
}
