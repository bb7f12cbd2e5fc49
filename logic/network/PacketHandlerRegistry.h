#pragma once

#include "engine/log/Log.h"
#include "engine/memory/StlAllocator.h"
#include "logic/network/DataPacket.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace QUADRON
{
// The handlers of one direction's packets, indexed by packet id: dispatch is one index into a
// vector. PacketTemplate<N> is the packet class of id N; PacketType names the ids. Filled once
// before the first packet arrives, then only read, on the main thread.
template <typename PacketType, template <unsigned short> class PacketTemplate>
class PacketHandlerRegistry
{
public:
    using HandlerFunction = std::function<void(std::shared_ptr<DataPacket>&)>;

    // The handler of T's id, replacing an earlier one; the table grows to hold the id. The
    // handler is called as handler(std::shared_ptr<T>&).
    template <typename T, typename Handler>
    void registerHandler(Handler handler)
    {
        const std::size_t id = PacketIdOf<T>::value;
        if (m_handlers.size() < id + 1)
            m_handlers.resize(id + 1);
        m_handlers[id] = [handler = std::move(handler)](std::shared_ptr<DataPacket>& packet) mutable
        {
            T* typed = castPacket<T>(*packet);
            if (typed == nullptr)
            {
                ZEPH_LOG_ERROR("Failed to cast packet to %s", typeid(T).name());
                packet.reset();
                return;
            }
            // The ownership moves over without touching the count.
            std::shared_ptr<T> owned(std::move(packet), typed);
            handler(owned);
        };
    }

    // A handler takes the packet over: it lives until the handler returns, and the caller's
    // pointer is left empty. An id beyond the table or without a handler is logged and the
    // packet left with the caller.
    void handlePacket(std::shared_ptr<DataPacket>& packet)
    {
        if (packet == nullptr)
            return;
        const unsigned short id = packet->getPacketId();
        if (m_handlers.size() < static_cast<std::size_t>(id) + 1)
        {
            ZEPH_LOG_ERROR("packet id exceed handlers size, handler size=%u, recv pid=%u",
                           static_cast<unsigned>(m_handlers.size()), static_cast<unsigned>(id));
            return;
        }
        HandlerFunction& handler = m_handlers[id];
        if (!handler)
        {
            ZEPH_LOG_ERROR("can not find handler for packet id=%u", static_cast<unsigned>(id));
            return;
        }
        handler(packet);
    }

    std::size_t getHandlerCount() const { return m_handlers.size(); }

private:
    template <typename T>
    struct PacketIdOf;
    template <unsigned short N>
    struct PacketIdOf<PacketTemplate<N>>
    {
        static constexpr std::size_t value = N;
    };

    // The packet as a T, or null when it is no T. The exact class is the usual case and needs
    // no walk of the class hierarchy.
    template <typename T>
    static T* castPacket(DataPacket& packet)
    {
        return typeid(packet) == typeid(T) ? static_cast<T*>(&packet) : dynamic_cast<T*>(&packet);
    }

    std::vector<HandlerFunction, ZEPH::SA<HandlerFunction>> m_handlers;
};
}
