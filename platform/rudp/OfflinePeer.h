/*
 * Lets callers hold a peer through a RakPeerInterface pointer and make their usual calls with no
 * network behind them. The calls need no order: the one result that depends on an earlier call is
 * GetTimeoutTime, which returns what SetTimeoutTime last stored. Connections are not modelled, so
 * one time-out serves for every address.
 */
#pragma once

#include "platform/rudp/RakPeerInterface.h"

namespace RakNet
{
// The peer while the program has no reliable-UDP wire: it cannot start, so it never connects,
// receives or sends. It keeps only the time-out it is given.
class OfflinePeer : public RakPeerInterface
{
public:
    StartupResult Startup(unsigned int maxConnections, const SocketDescriptor* descriptors,
                          unsigned int descriptorCount, int threadPriority) override;
    ConnectionAttemptResult Connect(const char* host, std::uint16_t port, const char* password, int passwordLength,
                                    const void* publicKey, unsigned int connectionSocketIndex,
                                    unsigned int attemptCount, unsigned int millisecondsBetweenAttempts,
                                    std::uint32_t timeoutMilliseconds) override;
    void SetOccasionalPing(bool doPing) override;
    // The value is kept as given, without a range check or scale: 0 is read back as 0.
    void SetTimeoutTime(std::uint32_t milliseconds, const SystemAddress& target) override;
    std::uint32_t GetTimeoutTime(const SystemAddress& target) override;
    // The answer is null at once, so a loop that drains messages until null ends on its first
    // call.
    Packet* Receive() override;
    void DeallocatePacket(Packet* packet) override;
    std::uint32_t Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                       char orderingChannel, const AddressOrGUID& target, bool broadcast,
                       std::uint32_t forceReceiptNumber) override;
    void CloseConnection(const AddressOrGUID& target, bool sendDisconnectionNotification,
                         unsigned char orderingChannel, PacketPriority priority) override;
    int GetLastPing(const AddressOrGUID& target) const override;
    void Shutdown(unsigned int blockMilliseconds, unsigned char orderingChannel, PacketPriority priority) override;

private:
    // The kit's default before any SetTimeoutTime.
    std::uint32_t m_nTimeoutMilliseconds = 10000;
};
}
