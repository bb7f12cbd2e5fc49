#pragma once

#include "platform/rudp/RakNetTypes.h"

#include <cstdint>
#include <memory>

namespace RakNet
{
class BitStream;

// One reliable-UDP peer: what the game's transport and the test server ask of the kit. Any
// thread may call in at any time; after Shutdown every call does nothing and answers "nothing".
class RakPeerInterface
{
public:
    static constexpr int DefaultThreadPriority = -99999;

    // A new peer, not started.
    static std::shared_ptr<RakPeerInterface> GetInstance();

    virtual ~RakPeerInterface() = default;

    // RAKNET_STARTED once the socket is bound and the peer runs. maxConnections is the number of
    // connection slots, outgoing and incoming together.
    virtual StartupResult Startup(unsigned int maxConnections, const SocketDescriptor* descriptors,
                                  unsigned int descriptorCount, int threadPriority) = 0;
    // How many remote peers may connect to this one; 0 (the start) makes it a client that
    // refuses every connection made to it.
    virtual void SetMaximumIncomingConnections(unsigned short count) = 0;
    // Accepted for the transport's sake; a socket that fails is not bound again.
    virtual void SetSocketRebind(bool rebind) = 0;
    // CONNECTION_ATTEMPT_STARTED when the attempt began; its outcome arrives as a message: 16,
    // or 17 when the remote peer did not greet within attempts times the interval. The host is
    // an IPv4 address or a name.
    virtual ConnectionAttemptResult Connect(const char* host, std::uint16_t port, const char* password,
                                            int passwordLength, const void* publicKey,
                                            unsigned int connectionSocketIndex, unsigned int attemptCount,
                                            unsigned int millisecondsBetweenAttempts,
                                            std::uint32_t timeoutMilliseconds) = 0;
    virtual void SetOccasionalPing(bool doPing) = 0;
    // The unassigned address sets and reads the time-out of every connection.
    virtual void SetTimeoutTime(std::uint32_t milliseconds, const SystemAddress& target) = 0;
    virtual std::uint32_t GetTimeoutTime(const SystemAddress& target) = 0;

    // The next waiting message, or null; every message goes back through DeallocatePacket.
    virtual Packet* Receive() = 0;
    virtual void DeallocatePacket(Packet* packet) = 0;
    // Blocks until a message may be waiting, InterruptWait is called, or the time is up; true
    // unless the time ran out. An interrupt that comes while nobody waits ends the next wait at
    // once. One thread waits at a time. On a peer that has shut down it answers false at once.
    virtual bool WaitForIncoming(unsigned int milliseconds) = 0;
    // Any thread; cheap while an interrupt is already pending.
    virtual void InterruptWait() = 0;

    // Sends the stream's bits with their exact length on the ordering channel (0 to 5) to the
    // target, or with broadcast to every connection but the target; every reliability is
    // delivered reliably and in order per channel. 0 when nothing was sent: not connected, an
    // empty stream, or more than 4 MiB.
    virtual std::uint32_t Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                               char orderingChannel, const AddressOrGUID& target, bool broadcast,
                               std::uint32_t forceReceiptNumber) = 0;
    virtual void CloseConnection(const AddressOrGUID& target, bool sendDisconnectionNotification,
                                 unsigned char orderingChannel, PacketPriority priority) = 0;
    // The last round trip to the target in milliseconds; -1 without a connection.
    virtual int GetLastPing(const AddressOrGUID& target) const = 0;
    // Closes the socket. With no block time it sends what is queued once, without waiting for
    // acknowledgements; with one it first closes each connection with notice and waits up to that
    // long for what was queued on it to be acknowledged, sending lost datagrams again.
    virtual void Shutdown(unsigned int blockMilliseconds, unsigned char orderingChannel,
                          PacketPriority priority) = 0;

    // This peer's own GUID, drawn when it is made.
    virtual RakNetGUID GetMyGUID() const = 0;
    // The address and port the socket is bound to; unassigned while not started.
    virtual SystemAddress GetMyBoundAddress() const = 0;
};
}
