#pragma once

#include "engine/log/Log.h"
#include "engine/memory/StlAllocator.h"
#include "logic/network/DataPacket.h"
#include "logic/network/PacketCatalogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace QUADRON
{
// The handlers of one direction's packets, indexed by packet id. PacketTemplate<N> is the
// packet class of id N; PacketType names the ids. Filled once before the first packet
// arrives, then only read, on the main thread.
//
// A packet whose exact class has a handler finds it by its class description, without the
// virtual id call: such a class is a GamePacket, whose id is fixed by its class. Any other
// packet (a derived class, a connection event, an id without a handler) takes the id's slot.
template <typename PacketType, template <unsigned short> class PacketTemplate>
class PacketHandlerRegistry
{
public:
    // The handler of T's id, replacing an earlier one; the table grows to hold the id. The
    // handler is called as handler(std::shared_ptr<T>&).
    template <typename T, typename Handler>
    void registerHandler(Handler handler)
    {
        const std::size_t id = PacketIdOf<T>::value;
        static_assert(std::is_base_of_v<GamePacket<T, PacketIdOf<T>::value>, T>,
                      "a class is found by its description only when its id cannot be overridden");
        if (m_slots.size() < id + 1)
            m_slots.resize(id + 1);
        Slot& slot = m_slots[id];
        slot.holder = std::make_unique<HeldHandler<Handler>>(std::move(handler));
        slot.packetClass = &typeid(T);
        slot.deliverExact = &deliverExact<T, Handler>;
        slot.deliverConverted = &deliverConverted<T, Handler>;
        addRoute(slot);
    }

    // A handler takes the packet over: it lives until the handler returns, and the caller's
    // pointer is left empty. An id beyond the table or without a handler is logged and the
    // packet left with the caller.
    void handlePacket(std::shared_ptr<DataPacket>& packet)
    {
        if (packet == nullptr)
            return;
        const DataPacket& received = *packet;
        if (const Route* route = findRoute(&typeid(received)))
        {
            route->deliver(*route->holder, packet);
            return;
        }
        const unsigned short id = packet->getPacketId();
        if (m_slots.size() < static_cast<std::size_t>(id) + 1)
        {
            ZEPH_LOG_ERROR("packet id exceed handlers size, handler size=%u, recv pid=%u",
                           static_cast<unsigned>(m_slots.size()), static_cast<unsigned>(id));
            return;
        }
        const Slot& slot = m_slots[id];
        if (slot.packetClass == nullptr)
        {
            ZEPH_LOG_ERROR("can not find handler for packet id=%u", static_cast<unsigned>(id));
            return;
        }
        // The exact class again: one description of it at another address (from a shared
        // library) is compared by name here.
        if (typeid(received) == *slot.packetClass)
            slot.deliverExact(*slot.holder, packet);
        else
            slot.deliverConverted(*slot.holder, packet);
    }

    std::size_t getHandlerCount() const { return m_slots.size(); }

private:
    template <typename T>
    struct PacketIdOf;
    template <unsigned short N>
    struct PacketIdOf<PacketTemplate<N>>
    {
        static constexpr std::size_t value = N;
    };

    // Owns one registered handler; the functions beside it know its class. On the heap, so
    // the table may grow while a handler runs.
    struct HandlerHolder
    {
        virtual ~HandlerHolder() = default;
    };
    template <typename Handler>
    struct HeldHandler final : HandlerHolder
    {
        explicit HeldHandler(Handler&& held) : handler(std::move(held)) {}
        Handler handler;
    };

    using Delivery = void (*)(HandlerHolder& holder, std::shared_ptr<DataPacket>& packet);

    // One id's handler as plain function pointers.
    struct Slot
    {
        // Null while the id has no handler.
        const std::type_info* packetClass = nullptr;
        Delivery deliverExact = nullptr;
        Delivery deliverConverted = nullptr;
        std::unique_ptr<HandlerHolder> holder;
    };

    // A handled class and its delivery, in an open-addressed table keyed by the address of
    // the class's description. Half the routes stay empty so that every search ends; classes
    // past that take their id's slot.
    struct Route
    {
        const std::type_info* packetClass = nullptr;
        Delivery deliver = nullptr;
        HandlerHolder* holder = nullptr;
    };
    static constexpr std::size_t kRouteCount = 64;
    static constexpr std::size_t kMostRoutes = kRouteCount / 2;

    static std::size_t firstRouteIndex(const std::type_info* packetClass)
    {
        // Fibonacci hashing: the top six bits of the address times 2^64 / golden ratio.
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(packetClass);
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 58);
    }

    const Route* findRoute(const std::type_info* packetClass) const
    {
        for (std::size_t i = firstRouteIndex(packetClass);; i = (i + 1) % kRouteCount)
        {
            const Route& route = m_routes[i];
            if (route.packetClass == packetClass)
                return &route;
            if (route.packetClass == nullptr)
                return nullptr;
        }
    }

    // Routes the slot's class to it, replacing the class's earlier route.
    void addRoute(const Slot& slot)
    {
        for (std::size_t i = firstRouteIndex(slot.packetClass);; i = (i + 1) % kRouteCount)
        {
            Route& route = m_routes[i];
            if (route.packetClass == nullptr && m_nRoutes == kMostRoutes)
                return;
            if (route.packetClass == nullptr || route.packetClass == slot.packetClass)
            {
                m_nRoutes += route.packetClass == nullptr ? 1 : 0;
                route = Route{slot.packetClass, slot.deliverExact, slot.holder.get()};
                return;
            }
        }
    }

    template <typename T, typename Handler>
    static void deliver(HandlerHolder& holder, std::shared_ptr<DataPacket>& packet, T* typed)
    {
        // The ownership moves over without touching the count.
        std::shared_ptr<T> owned(std::move(packet), typed);
        static_cast<HeldHandler<Handler>&>(holder).handler(owned);
    }

    // The packet is exactly a T.
    template <typename T, typename Handler>
    static void deliverExact(HandlerHolder& holder, std::shared_ptr<DataPacket>& packet)
    {
        deliver<T, Handler>(holder, packet, static_cast<T*>(packet.get()));
    }

    // The packet is of another class, which may derive from T.
    template <typename T, typename Handler>
    static void deliverConverted(HandlerHolder& holder, std::shared_ptr<DataPacket>& packet)
    {
        T* typed = dynamic_cast<T*>(packet.get());
        if (typed == nullptr)
        {
            ZEPH_LOG_ERROR("Failed to cast packet to %s", typeid(T).name());
            packet.reset();
            return;
        }
        deliver<T, Handler>(holder, packet, typed);
    }

    std::array<Route, kRouteCount> m_routes{};
    std::size_t m_nRoutes = 0;
    std::vector<Slot, ZEPH::SA<Slot>> m_slots;
};
}
