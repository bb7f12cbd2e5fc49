/*
 * Keeps handlers per signal in id order and disconnects one by blanking its record, never by
 * erasing it. add appends, remove finds the record by id, and the inline emit walks the same list
 * by position, so positions and record addresses hold while calls run.
 */
#include "logic/instance/SignalConnections.h"

#include <algorithm>

namespace QUADRON
{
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
    // The binary search relies on the ascending ids that add's appending gives.
    const auto entry = std::lower_bound(list.begin(), list.end(), connectionId,
                                        [](const auto& connection, std::int32_t id) { return connection->id < id; });
    if (entry == list.end() || (*entry)->id != connectionId)
        return;
    Connection& connection = **entry;
    // Emptying the handler now would destroy the callable that is still running. The flag keeps
    // further calls out, and the CallEnd that brings runningCalls to zero then calls retire.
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

void SignalConnections::retire(Connection& connection)
{
    connection.disconnected = false;
    connection.handler = nullptr;
}
}
