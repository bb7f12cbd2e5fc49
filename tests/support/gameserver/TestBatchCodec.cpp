/*
 * Packs packets into batch messages and takes such messages apart again. Each packet is its id in
 * seven-bit groups followed by its body, and packets join bit to bit with no alignment between
 * them, so exact bit counts travel with the bytes. The writer gathers encoded packets behind one
 * identifier byte until the next would pass the byte limit; the reader walks the same layout until
 * only the padding is left.
 */
#include "tests/support/gameserver/TestBatchCodec.h"

#include "logic/network/DataPacket.h"

#include <stdexcept>

namespace TestSupport
{
namespace
{
// Low seven bits go first, and a set top bit says more follow: 300 becomes 0xAC, 0x02.
void writeLeb128(RakNet::BitStream& stream, unsigned int value)
{
    while (value >= 0x80)
    {
        const unsigned char group = static_cast<unsigned char>((value & 0x7F) | 0x80);
        stream.WriteBits(&group, 8);
        value >>= 7;
    }
    const unsigned char last = static_cast<unsigned char>(value);
    stream.WriteBits(&last, 8);
}

// False with the error when the id does not fit its three groups or the stream runs out.
bool readId(RakNet::BitStream& stream, unsigned int& id, std::string& error)
{
    id = 0;
    for (int group = 0; group < 3; ++group)
    {
        unsigned char byte = 0;
        if (!stream.ReadBits(&byte, 8))
        {
            error = "the packet id runs past the message";
            return false;
        }
        id |= static_cast<unsigned int>(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0)
        {
            // Three groups carry 21 bits, so those above the 16 of a packet id are dropped.
            id &= 0xFFFF;
            return true;
        }
    }
    error = "the packet id is longer than three groups";
    return false;
}

std::uint32_t bytesOf(std::uint32_t bits)
{
    return (bits + 7) / 8;
}
}

EncodedPacket encodePacket(const QUADRON::DataPacket& packet)
{
    RakNet::BitStream stream;
    writeLeb128(stream, packet.getPacketId());
    packet.write(&stream);
    EncodedPacket encoded;
    encoded.bitCount = stream.GetNumberOfBitsUsed();
    encoded.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return encoded;
}

void TestBatchWriter::append(const EncodedPacket& packet)
{
    // Both sizes are rounded up to bytes, so this may flush a byte early but not late. A packet
    // over the limit by itself still goes out, alone in its batch.
    if (m_stream.GetNumberOfBitsUsed() > 0 &&
        m_stream.GetNumberOfBytesUsed() + bytesOf(packet.bitCount) > BatchByteLimit)
        flush();
    if (m_stream.GetNumberOfBitsUsed() == 0)
        m_stream.WriteBits(&BatchIdentifier, 8);
    // False because the last partial byte holds its bits at the top, as the encoding stream left
    // them.
    m_stream.WriteBits(packet.bytes.data(), packet.bitCount, false);
}

void TestBatchWriter::flush()
{
    if (m_stream.GetNumberOfBitsUsed() == 0)
        return;
    m_send(m_stream);
    m_stream.Reset();
}

ReadBatch readBatch(const std::uint8_t* data, std::uint32_t byteCount, std::uint32_t bitSize,
                    const PacketFactory& factory)
{
    ReadBatch result;
    // bitSize counts the identifier too, and a whole byte of padding is refused: 10 bytes with 75
    // bits leave 5.
    if (data == nullptr || byteCount < 2 || data[0] != BatchIdentifier || bitSize > byteCount * 8 ||
        bitSize + 8 <= byteCount * 8)
    {
        result.error = "no batch message";
        return result;
    }
    RakNet::BitStream stream(data + 1, byteCount - 1);
    const std::uint32_t padding = byteCount * 8 - bitSize;
    while (stream.GetNumberOfUnreadBits() > padding)
    {
        unsigned int id = 0;
        if (!readId(stream, id, result.error))
            return result;
        std::shared_ptr<QUADRON::DataPacket> packet(
            factory.create(static_cast<unsigned short>(id)));
        if (packet == nullptr)
        {
            result.error = "unknown packet id " + std::to_string(id);
            return result;
        }
        try
        {
            packet->read(&stream);
        }
        catch (const std::logic_error& failure)
        {
            result.error = std::string("packet ") + std::to_string(id) + ": " + failure.what();
            return result;
        }
        if (stream.GetNumberOfUnreadBits() < padding)
        {
            result.error = "packet " + std::to_string(id) + " reads into the padding";
            return result;
        }
        // Packets read before a failure stay in the result beside the error.
        result.packets.push_back(std::move(packet));
    }
    return result;
}
}
