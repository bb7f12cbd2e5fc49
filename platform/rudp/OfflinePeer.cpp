/*
 * Answers the peer interface with fixed results and touches no socket, thread or queue. The one
 * piece of state is the time-out, which passes from SetTimeoutTime to GetTimeoutTime whatever
 * address is named.
 */
#include "platform/rudp/OfflinePeer.h"

namespace RakNet
{
std::shared_ptr<RakPeerInterface> RakPeerInterface::GetInstance()
{
    return std::make_shared<OfflinePeer>();
}

StartupResult OfflinePeer::Startup(unsigned int, const SocketDescriptor*, unsigned int, int)
{
    return TRANSPORT_UNAVAILABLE;
}

ConnectionAttemptResult OfflinePeer::Connect(const char*, std::uint16_t, const char*, int, const void*, unsigned int,
                                             unsigned int, unsigned int, std::uint32_t)
{
    return NOT_STARTED;
}

void OfflinePeer::SetOccasionalPing(bool) {}

void OfflinePeer::SetTimeoutTime(std::uint32_t milliseconds, const SystemAddress&)
{
    m_nTimeoutMilliseconds = milliseconds;
}

std::uint32_t OfflinePeer::GetTimeoutTime(const SystemAddress&)
{
    return m_nTimeoutMilliseconds;
}

Packet* OfflinePeer::Receive()
{
    return nullptr;
}

// Receive hands out no packet, so there is nothing to free here.
void OfflinePeer::DeallocatePacket(Packet*) {}

std::uint32_t OfflinePeer::Send(const BitStream*, PacketPriority, PacketReliability, char, const AddressOrGUID&, bool,
                                std::uint32_t)
{
    // The interface's answer for nothing sent; the stream is not even looked at.
    return 0;
}

void OfflinePeer::CloseConnection(const AddressOrGUID&, bool, unsigned char, PacketPriority) {}

int OfflinePeer::GetLastPing(const AddressOrGUID&) const
{
    // The interface's value for a target without a connection.
    return -1;
}

void OfflinePeer::Shutdown(unsigned int, unsigned char, PacketPriority) {}
}
