#pragma once

#include <cstdint>

namespace RakNet
{
// A peer's UDP address; all zero is the unassigned address, which stands for "every
// connection" or "none" where an address is asked for.
struct SystemAddress
{
    std::uint32_t ipv4 = 0; // host byte order
    std::uint16_t port = 0;

    bool operator==(const SystemAddress& other) const = default;
};

inline constexpr SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

// The identity of a remote peer for the whole of its connection.
struct RakNetGUID
{
    std::uint64_t g = ~std::uint64_t{0};
    std::uint16_t systemIndex = 0xFFFF;

    bool operator==(const RakNetGUID& other) const { return g == other.g; }
};

inline constexpr RakNetGUID UNASSIGNED_RAKNET_GUID{};

// Where a call is aimed: the GUID when it is assigned, else the address.
struct AddressOrGUID
{
    RakNetGUID rakNetGuid;
    SystemAddress systemAddress;
};

// One received message: its bytes, their count and the exact number of bits that count.
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    std::uint32_t length = 0;
    std::uint32_t bitSize = 0;
    unsigned char* data = nullptr;
};

// The local end of a socket; an empty host and port 0 take any.
struct SocketDescriptor
{
    SocketDescriptor() = default;
    SocketDescriptor(std::uint16_t localPort, const char* localHost);

    std::uint16_t port = 0;
    char hostAddress[32] = {};
};

enum PacketPriority
{
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

enum StartupResult
{
    RAKNET_STARTED = 0,
    // No transport behind the peer: nothing can be bound.
    TRANSPORT_UNAVAILABLE,
};

enum ConnectionAttemptResult
{
    CONNECTION_ATTEMPT_STARTED = 0,
    // The peer is not started.
    NOT_STARTED,
};
}
