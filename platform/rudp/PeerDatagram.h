#pragma once

// What the peer puts into each ENet packet. ENet carries whole byte strings, reliable and
// ordered per channel; a message of the kit is a string of bits, so one byte more says how many
// bits of the last byte are padding.
//
// A message (channels 0 to 5, the game's ordering channels):
//   byte 0        uint8   padding: unused low bits of the last byte, 0 to 7
//   bytes 1 .. n  bytes   the message, bits filling each byte from its most significant bit;
//                         bitSize = (n) * 8 - padding, at least 1 bit; byte 1 is never an
//                         identifier the peer raises itself (RakNetTypes.h: 16, 17, 19, 21, 22)
// A hello (channel 6, the kit's own), sent by each side as soon as ENet reports the connection:
//   byte 0        uint8   1, the hello
//   bytes 1 .. 8  uint64  the sender's GUID, big-endian; never the unassigned GUID (all bits set)
// Anything else on channel 6 is refused.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
class PeerDatagram
{
public:
    static constexpr std::uint8_t GameChannelCount = 6;
    static constexpr std::uint8_t KitChannel = 6;
    static constexpr std::uint8_t ChannelCount = 7;
    static constexpr std::size_t HelloSize = 9;
    // The largest message a peer sends or accepts.
    static constexpr std::size_t MaxMessageBytes = 4u * 1024u * 1024u;

    // The datagram of a message of bitCount bits: the padding byte and the bytes.
    static std::size_t messageSize(std::uint32_t bitCount) { return 1 + (static_cast<std::size_t>(bitCount) + 7) / 8; }
    // Writes messageSize(bitCount) bytes to out; the unused bits of the last byte become zero.
    static void writeMessage(const std::uint8_t* bits, std::uint32_t bitCount, std::uint8_t* out);
    // The message inside a received datagram: where its bytes start, their count and the exact
    // bit count. False for an empty datagram, a padding over 7, no bit left, or over the limit.
    static bool decodeMessage(const std::uint8_t* datagram, std::size_t size, const std::uint8_t*& bytes,
                              std::uint32_t& byteCount, std::uint32_t& bitSize);

    // Whether a message's first byte is an identifier the peer raises itself: a remote peer's
    // message starting with one would read on this side as a connection event.
    static bool isEventIdentifier(std::uint8_t identifier);

    static std::vector<std::uint8_t> encodeHello(std::uint64_t guid);
    // False unless the datagram is exactly a hello with an assigned GUID.
    static bool decodeHello(const std::uint8_t* datagram, std::size_t size, std::uint64_t& guid);
};
}
