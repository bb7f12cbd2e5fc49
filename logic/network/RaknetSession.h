#pragma once

#include "platform/rudp/BitStream.h"
#include "platform/rudp/RakNetTypes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace RakNet
{
class RakPeerInterface;
}

namespace QUADRON
{
// One connected remote peer of the transport and the batch messages being filled for it, one a
// channel. A batch message (all of its traffic, both ways):
//   bits 0 .. 7  uint8    135, the batch identifier
//   then packets back to back, no alignment:
//                LEB128   the packet id, 8-bit groups, low 7 bits first, top bit set while
//                         another group follows (1 to 3 groups)
//                fields   the packet type's fields
//   up to 7 padding bits fill the last byte; the kit carries the exact bit count.
// A message grows to at most 450 bytes: only a packet of 450 bytes or more goes out alone in a
// longer one. Used by the transport's thread alone.
class RaknetSession
{
public:
    static constexpr unsigned char BatchIdentifier = 135;
    static constexpr std::uint32_t BatchByteLimit = 450;
    static constexpr int ChannelCount = 6;

    RaknetSession(const RakNet::RakNetGUID& guid, std::weak_ptr<RakNet::RakPeerInterface> peer);
    // Sends what the streams hold, then closes.
    ~RaknetSession();
    RaknetSession(const RaknetSession&) = delete;
    RaknetSession& operator=(const RaknetSession&) = delete;

    // Sends the channel's stream first when the encoded packet would take it past the limit.
    // False, and nothing appended, for a channel outside 0 to 5.
    bool appendToChannelStream(int channel, const RakNet::BitStream& encoded);
    void flushChannel(int channel);
    void flushAll();
    // Closes the connection with a notice, once.
    void close();

    const RakNet::RakNetGUID& getGuid() const { return m_guid; }
    bool isClosed() const { return m_bClosed; }
    const RakNet::BitStream& getChannelStream(int channel) const { return m_channels[channel]; }

private:
    RakNet::RakNetGUID m_guid;
    // The transport's; it outlives its sessions.
    std::weak_ptr<RakNet::RakPeerInterface> m_pPeer;
    bool m_bClosed = false;
    std::array<RakNet::BitStream, ChannelCount> m_channels;
};
}
