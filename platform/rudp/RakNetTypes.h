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

// The identity of a peer for the whole of its connection: a random 64-bit value each peer draws
// at start-up, and the index of the connection's slot on the peer that reports it. All bits set
// is the unassigned GUID.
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
    RAKNET_ALREADY_STARTED,
    INVALID_SOCKET_DESCRIPTORS,
    INVALID_MAX_CONNECTIONS,
    SOCKET_FAILED_TO_BIND,
};

enum ConnectionAttemptResult
{
    CONNECTION_ATTEMPT_STARTED = 0,
    // Not started, port 0, no attempts, or no free connection slot.
    INVALID_PARAMETER,
    CANNOT_RESOLVE_DOMAIN_NAME,
    ALREADY_CONNECTED_TO_ENDPOINT,
    CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS,
};

// The first byte of a message the peer raises itself; a message of the game starts with its
// own identifier from ID_USER_PACKET_ENUM on.
enum DefaultMessageIDTypes : unsigned char
{
    ID_CONNECTION_REQUEST_ACCEPTED = 16,
    ID_CONNECTION_ATTEMPT_FAILED = 17,
    // On a peer that accepts connections: a remote peer connected to it.
    ID_NEW_INCOMING_CONNECTION = 19,
    ID_DISCONNECTION_NOTIFICATION = 21,
    ID_CONNECTION_LOST = 22,
    ID_USER_PACKET_ENUM = 134,
};
}
