#pragma once

#include "logic/instance/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
// Called with the signal's name, the five argument places and the count of leading given ones.
using SignalHandler = std::function<void(const ZEPH::String& signalName, const Variant* const* args, std::int32_t count)>;

// One instance's handlers, per signal id, in ascending connection id. Entries are never erased:
// disconnecting empties a handler in place. An emission calls each handler where it is stored,
// without a copy; a handler disconnected while one of its calls runs (by itself or by anyone
// else) is destroyed when the last of those calls returns, so it may disconnect itself.
class SignalConnections
{
public:
    // The connection id must exceed every id given before (the process-wide counter), so that
    // appending keeps the ascending order.
    void add(std::int32_t signalId, std::int32_t connectionId, SignalHandler handler);
    void remove(std::int32_t signalId, std::int32_t connectionId);
    // Whether an emission of the signal would call any handler.
    bool hasHandlers(std::int32_t signalId) const;

    // Handlers connected during the emission have higher ids and are called in it too.
    // Inline: an emission to a handler or two costs little more than the calls themselves.
    void emit(std::int32_t signalId, const ZEPH::String& signalName, const Variant* const* args,
              std::int32_t places)
    {
        const auto found = m_lists.find(signalId);
        if (found == m_lists.end())
            return;
        const std::int32_t count = Variant::countArgs(args, places);
        ConnectionList& list = found->second;
        // By position: a handler connected meanwhile may reallocate the list.
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            Connection& connection = *list[i];
            if (!connection.handler || connection.disconnected)
                continue;
            ++connection.runningCalls;
            const CallEnd end{connection};
            connection.handler(signalName, args, count);
        }
    }

private:
    struct Connection
    {
        std::int32_t id;
        SignalHandler handler;
        std::int32_t runningCalls = 0;
        bool disconnected = false; // while calls run; the handler goes when the last returns
    };
    // Heap records: a handler connected meanwhile may grow the list, and a running handler
    // must not move.
    using ConnectionList = std::vector<std::unique_ptr<Connection>>;

    // Ends a call also when the handler throws.
    struct CallEnd
    {
        Connection& connection;
        ~CallEnd()
        {
            if (--connection.runningCalls == 0 && connection.disconnected)
                retire(connection);
        }
    };
    static void retire(Connection& connection);

    std::map<std::int32_t, ConnectionList> m_lists;
};
}
