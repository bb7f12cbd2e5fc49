/*
 * Converts between the peer's messages and GUIDs and the bytes carried in ENet packets. Everything
 * works on the caller's buffers or a returned vector and keeps no state. Both decoders check the
 * size before they read and return false on bad input, leaving their outputs untouched.
 */
#include "platform/rudp/PeerDatagram.h"

#include "platform/rudp/RakNetTypes.h"

#include <cstring>

namespace RakNet
{
namespace
{
constexpr std::uint8_t HelloKind = 1;
constexpr std::uint64_t UnassignedGuid = ~std::uint64_t{0};
}

void PeerDatagram::writeMessage(const std::uint8_t* bits, std::uint32_t bitCount, std::uint8_t* out)
{
    // For 13 bits messageSize is 3, so byteCount is 2 and the padding is 16 - 13 = 3.
    const std::size_t byteCount = messageSize(bitCount) - 1;
    out[0] = static_cast<std::uint8_t>(byteCount * 8 - bitCount);
    if (byteCount == 0)
        return;
    std::memcpy(out + 1, bits, byteCount);
    const unsigned int usedInLast = bitCount % 8;
    // With 13 bits, 5 are used in the last byte, so the mask is 0xF8 and stray low bits of the
    // source are not sent.
    if (usedInLast != 0)
        out[byteCount] &= static_cast<std::uint8_t>(0xFF << (8 - usedInLast));
}

bool PeerDatagram::decodeMessage(const std::uint8_t* datagram, std::size_t size, const std::uint8_t*& bytes,
                                 std::uint32_t& byteCount, std::uint32_t& bitSize)
{
    // Two bytes at least, so that a padding of up to 7 still leaves one bit.
    if (datagram == nullptr || size < 2 || size - 1 > MaxMessageBytes)
        return false;
    const std::uint8_t padding = datagram[0];
    if (padding > 7)
        return false;
    // Points into the datagram without a copy, so it is valid only while the datagram is.
    bytes = datagram + 1;
    byteCount = static_cast<std::uint32_t>(size - 1);
    bitSize = byteCount * 8 - padding;
    return true;
}

bool PeerDatagram::isEventIdentifier(std::uint8_t identifier)
{
    switch (identifier)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_NEW_INCOMING_CONNECTION:
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> PeerDatagram::encodeHello(std::uint64_t guid)
{
    std::vector<std::uint8_t> datagram(HelloSize);
    datagram[0] = HelloKind;
    // The shift runs from 56 down to 0, which puts the most significant byte first on any machine.
    for (int i = 0; i < 8; ++i)
        datagram[1 + i] = static_cast<std::uint8_t>(guid >> (56 - 8 * i));
    return datagram;
}

bool PeerDatagram::decodeHello(const std::uint8_t* datagram, std::size_t size, std::uint64_t& guid)
{
    if (datagram == nullptr || size != HelloSize || datagram[0] != HelloKind)
        return false;
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | datagram[1 + i];
    if (value == UnassignedGuid)
        return false;
    guid = value;
    return true;
}
}
