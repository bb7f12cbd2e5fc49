/*
 * Checks the batch format from both ends: encodePacket and TestBatchWriter must yield exact bytes
 * and bit counts, and hand-written bytes must come out of readBatch as packets or an error. The
 * expected bytes are spelled out, so a mistake shared by writer and reader cannot cancel itself
 * out. The writing side uses server-to-client packets, the reading side the client-to-server
 * factory.
 */
#include "tests/support/gameserver/TestBatchCodec.h"

#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"

#include <gtest/gtest.h>

namespace
{
using namespace TestSupport;
using Bytes = std::vector<std::uint8_t>;

class TestBatchCodec : public ::testing::Test
{
protected:
    // The reader makes packets through a factory of registered types, so registration comes before
    // each read.
    void SetUp() override { QUADRON::registerPacketTypes(); }

    static ReadBatch read(const Bytes& bytes, std::uint32_t bits)
    {
        return readBatch(bytes.data(), static_cast<std::uint32_t>(bytes.size()), bits,
                         QUADRON::C2SDataPacketFactory::instance());
    }
};

TEST_F(TestBatchCodec, PacketsAreWrittenBitByBitBehindTheIdentifier)
{
    QUADRON::S2CPacketLoginResult login;
    login.needShowLuaErrorMessage = true;
    QUADRON::S2CPacketEntityHP hp;
    hp.entityId = 7;
    hp.hp = 100.0f;
    std::vector<Bytes> sent;
    std::vector<std::uint32_t> bits;
    TestBatchWriter writer(
        [&](const RakNet::BitStream& stream)
        {
            sent.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
            bits.push_back(stream.GetNumberOfBitsUsed());
        });
    const EncodedPacket encodedLogin = encodePacket(login);
    EXPECT_EQ(encodedLogin.bitCount, 17u);
    EXPECT_EQ(encodedLogin.bytes, (Bytes{0x02, 0x00, 0x80}));
    writer.append(encodedLogin);
    writer.append(encodePacket(hp));
    writer.flush();
    writer.flush();
    ASSERT_EQ(sent.size(), 1u) << "an empty stream is not sent";
    // 87, then 02 00 and one bit, then 05 0E 00 00 C8 42 one bit later.
    EXPECT_EQ(sent[0], (Bytes{0x87, 0x02, 0x00, 0x82, 0x87, 0x00, 0x00, 0x64, 0x21, 0x00}));
    // 73 bits fill nine bytes and one bit of the tenth; the other seven are padding.
    EXPECT_EQ(bits[0], 8u + 17u + 48u);
}

TEST_F(TestBatchCodec, AMessageStopsBeforeItWouldPass450Bytes)
{
    std::vector<std::uint32_t> sizes;
    TestBatchWriter writer([&](const RakNet::BitStream& stream) { sizes.push_back(stream.GetNumberOfBytesUsed()); });
    const EncodedPacket hundred{Bytes(100, 0x01), 800};
    for (int i = 0; i < 5; ++i)
        writer.append(hundred);
    writer.append(EncodedPacket{Bytes(49, 0x01), 392});
    writer.append(EncodedPacket{Bytes(450, 0x01), 3600});
    writer.flush();
    // The identifier and four hundreds make 401 bytes. A fifth would make 501, so it opens the
    // next message: 1 + 100 + 49 = 150. The 450-byte packet would pass the limit even in a fresh
    // message and goes alone, 451 with the identifier.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{401, 150, 451}));
}

TEST_F(TestBatchCodec, TheReaderStopsAtThePaddingAndAtWhatItCannotRead)
{
    // 87, then 04 (a logout) and 08 AC 02 (a time sync at 300).
    struct Case
    {
        Bytes bytes;
        std::uint32_t bits;
        std::size_t packets;
        const char* error;
    };
    // The bit count, not the byte count, sets the end: at 27 bits only three bits of the time
    // sync's field remain, though its byte is there. AC has its top bit set and asks for another
    // group, which 32 bits do not hold.
    const Case cases[] = {
        {{0x87, 0x04, 0x08, 0xAC, 0x02}, 40, 2, ""},
        {{0x87, 0x04, 0x08, 0x00}, 27, 1, "reads into the padding"},
        {{0x87, 0x04, 0x08, 0xAC}, 32, 1, "Failed to read Integer: reached end of stream"},
        {{0x87, 0x04, 0x7F, 0x04}, 32, 1, "unknown packet id 127"},
        {{0x87, 0xFF, 0xFF, 0xFF, 0x01}, 40, 0, "longer than three groups"},
        {{0x88, 0x04}, 16, 0, "no batch message"},
        {{0x87}, 8, 0, "no batch message"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        const ReadBatch batch = read(c.bytes, c.bits);
        EXPECT_EQ(batch.packets.size(), c.packets);
        EXPECT_NE(batch.error.find(c.error), std::string::npos) << batch.error;
        EXPECT_EQ(batch.error.empty(), *c.error == '\0');
    }
    const ReadBatch whole = read({0x87, 0x04, 0x08, 0xAC, 0x02}, 40);
    ASSERT_EQ(whole.packets.size(), 2u);
    EXPECT_EQ(whole.packets[0]->getPacketId(), 4);
    EXPECT_EQ(static_cast<const QUADRON::C2SPacketSntp&>(*whole.packets[1]).clientTime, 300u);
}
}
