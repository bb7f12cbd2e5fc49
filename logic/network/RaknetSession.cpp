/*
 * Collects encoded packets into one batch stream per channel and sends a stream when the next
 * packet would overfill it or a flush is asked for. The peer is held weakly and locked for each
 * use; once it is gone, flushing discards the data and closing only sets the flag.
 */
#include "logic/network/RaknetSession.h"

#include "engine/log/Log.h"
#include "platform/rudp/RakPeerInterface.h"

#include <utility>

namespace QUADRON
{
RaknetSession::RaknetSession(const RakNet::RakNetGUID& guid, std::weak_ptr<RakNet::RakPeerInterface> peer)
    : m_guid(guid)
    , m_pPeer(std::move(peer))
{
}

RaknetSession::~RaknetSession()
{
    // Must precede close, or the last batches would find the connection already closing.
    flushAll();
    close();
}

bool RaknetSession::appendToChannelStream(int channel, const RakNet::BitStream& encoded)
{
    if (channel < 0 || channel >= ChannelCount)
    {
        ZEPH_LOG_ERROR("a packet names channel %d, which does not exist", channel);
        return false;
    }
    RakNet::BitStream& stream = m_channels[channel];
    // With 300 bytes held, a packet of 200 sends the 300 and starts a new batch of 201, identifier
    // included.
    if (stream.GetNumberOfBytesUsed() + encoded.GetNumberOfBytesUsed() > BatchByteLimit)
    {
        flushChannel(channel);
        stream.WriteBits(&BatchIdentifier, 8);
    }
    else if (stream.GetNumberOfBitsUsed() == 0)
        stream.WriteBits(&BatchIdentifier, 8);
    stream.Write(encoded);
    return true;
}

void RaknetSession::flushChannel(int channel)
{
    RakNet::BitStream& stream = m_channels[channel];
    if (stream.GetNumberOfBitsUsed() == 0)
        return;
    if (const std::shared_ptr<RakNet::RakPeerInterface> peer = m_pPeer.lock())
        peer->Send(&stream, RakNet::HIGH_PRIORITY, channel == 0 ? RakNet::RELIABLE : RakNet::RELIABLE_ORDERED,
                   static_cast<char>(channel), RakNet::AddressOrGUID{m_guid, RakNet::UNASSIGNED_SYSTEM_ADDRESS}, false,
                   0);
    stream.Reset();
}

void RaknetSession::flushAll()
{
    for (int channel = 0; channel < ChannelCount; ++channel)
        flushChannel(channel);
}

void RaknetSession::close()
{
    if (m_bClosed)
        return;
    if (const std::shared_ptr<RakNet::RakPeerInterface> peer = m_pPeer.lock())
        peer->CloseConnection(RakNet::AddressOrGUID{m_guid, RakNet::UNASSIGNED_SYSTEM_ADDRESS}, true, 0,
                              RakNet::LOW_PRIORITY);
    m_bClosed = true;
}
}
