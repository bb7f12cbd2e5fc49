#pragma once

// The game server's side of the batch message, written from its format alone:
//   bits 0 .. 7   uint8    135, the batch identifier
//   then packets back to back at bit granularity, each:
//                 LEB128   the packet id, groups of 8 bits, low 7 bits first, the top bit set
//                          while another group follows; at most 3 groups (16 bits)
//                 fields   the packet type's fields (the packet catalogue)
//   up to 7 padding bits fill the last byte; the kit delivers the exact bit length.
// The writer starts a new message before a packet would take one past 450 bytes, so only a
// packet of 450 bytes or more goes out alone in a longer one.

#include "platform/rudp/BitStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/network/UFactory.h"

namespace QUADRON
{
class DataPacket;
}

namespace TestSupport
{
constexpr unsigned char BatchIdentifier = 135;
constexpr std::uint32_t BatchByteLimit = 450;
using PacketFactory = QUADRON::UFactory<QUADRON::DataPacket, unsigned short>;

// A packet as it travels: its id and fields, the exact number of bits.
struct EncodedPacket
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t bitCount = 0;
};

// The id in LEB128, then the packet's fields.
EncodedPacket encodePacket(const QUADRON::DataPacket& packet);

// Fills batch messages for one client; sends each through the callback when it is full or
// flushed.
class TestBatchWriter
{
public:
    using SendMessage = std::function<void(const RakNet::BitStream&)>;
    explicit TestBatchWriter(SendMessage send)
        : m_send(std::move(send))
    {
    }
    void append(const EncodedPacket& packet);
    void flush();

private:
    RakNet::BitStream m_stream;
    SendMessage m_send;
};

// What the reader made of one message from a client.
struct ReadBatch
{
    std::vector<std::shared_ptr<QUADRON::DataPacket>> packets;
    // Empty when every bit up to the padding was read.
    std::string error;
};

// Decodes the packets of one direction (the server reads with the client-to-server factory)
// from a whole message, identifier included. A message that is no batch, an unknown id or a
// failed field read ends the reading with the error; the packets before stay.
ReadBatch readBatch(const std::uint8_t* data, std::uint32_t byteCount, std::uint32_t bitSize,
                    const PacketFactory& factory);
}
