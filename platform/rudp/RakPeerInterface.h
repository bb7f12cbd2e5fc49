#pragma once

#include "platform/rudp/RakNetTypes.h"

#include <cstdint>
#include <memory>

namespace RakNet
{
class BitStream;

// One reliable-UDP peer: what the game's transport asks of the kit. Every call is made from one
// thread at a time; which thread is the caller's business.
class RakPeerInterface
{
public:
    static constexpr int DefaultThreadPriority = -99999;

    // A new peer, not started.
    static std::shared_ptr<RakPeerInterface> GetInstance();

    virtual ~RakPeerInterface() = default;

    // RAKNET_STARTED once the sockets are bound and the peer runs.
    virtual StartupResult Startup(unsigned int maxConnections, const SocketDescriptor* descriptors,
                                  unsigned int descriptorCount, int threadPriority) = 0;
    // CONNECTION_ATTEMPT_STARTED when the attempt began; its outcome arrives as a message.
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

    // Sends the stream's bits with their exact length; 0 when nothing was sent.
    virtual std::uint32_t Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                               char orderingChannel, const AddressOrGUID& target, bool broadcast,
                               std::uint32_t forceReceiptNumber) = 0;
    virtual void CloseConnection(const AddressOrGUID& target, bool sendDisconnectionNotification,
                                 unsigned char orderingChannel, PacketPriority priority) = 0;
    // The last round trip to the target in milliseconds; -1 without a connection.
    virtual int GetLastPing(const AddressOrGUID& target) const = 0;
    virtual void Shutdown(unsigned int blockMilliseconds, unsigned char orderingChannel,
                          PacketPriority priority) = 0;
};
}
