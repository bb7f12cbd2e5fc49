/*
 * Checks how a bit stream packs values from the top bit of each byte downwards, and how it reads
 * them back. Writes append at the end, while reads move a separate offset that a test can set.
 * Expected bytes are compared as hex text, which includes the zero bits that pad the last byte.
 */
#include "platform/rudp/BitStream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using RakNet::BitStream;

namespace
{
std::string hexOf(const BitStream& stream)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (RakNet::BitSize_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i)
    {
        if (!text.empty())
            text += ' ';
        text += digits[stream.GetData()[i] >> 4];
        text += digits[stream.GetData()[i] & 15];
    }
    return text;
}
}

TEST(BitStream, BitsFillEachByteFromItsTop)
{
    BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    const unsigned char five = 0x05; // 101, right-aligned
    // The stream now holds 101 followed by 101; padded with two zeros that is 1011 0100, or B4.
    stream.WriteBits(&five, 3);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 6u);
    EXPECT_EQ(hexOf(stream), "B4");
    const unsigned char twoBytes[] = {0xAB, 0x03}; // a byte, then 2 right-aligned bits
    // Two bits are free in the first byte, so AB splits: its top 10 completes B6, and its
    // remaining 101011 joins the final 11 as AF.
    stream.WriteBits(twoBytes, 10);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 16u);
    EXPECT_EQ(hexOf(stream), "B6 AF");
}

TEST(BitStream, BytesStraddleTwoStreamBytesAtEveryOffset)
{
    const char payload[] = {'\x12', '\x34', '\xFE'};
    // Offsets 0 to 7 cover each position a byte can start at; from 8 on the pattern repeats.
    for (unsigned int offset = 0; offset < 8; ++offset)
    {
        SCOPED_TRACE(offset);
        BitStream stream;
        for (unsigned int i = 0; i < offset; ++i)
            stream.Write1();
        stream.Write(payload, 3);
        ASSERT_EQ(stream.GetNumberOfBitsUsed(), offset + 24);
        // The whole stream as one number: the lead of ones, then the payload, then zero padding.
        std::uint64_t bits = 0;
        for (RakNet::BitSize_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i)
            bits = (bits << 8) | stream.GetData()[i];
        const unsigned int padding = stream.GetNumberOfBytesUsed() * 8 - stream.GetNumberOfBitsUsed();
        // With offset 3 there are 27 bits in 4 bytes, so the padding is 5: three ones, then
        // 0x1234FE, all shifted left by 5.
        const std::uint64_t expected = ((((std::uint64_t{1} << offset) - 1) << 24) | 0x1234FE) << padding;
        EXPECT_EQ(bits, expected);

        stream.SetReadOffset(offset);
        char back[3] = {};
        ASSERT_TRUE(stream.Read(back, 3));
        EXPECT_EQ(std::string(back, 3), std::string(payload, 3));
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(BitStream, ShortReadsAnswerFalseAndConsumeNothing)
{
    const unsigned char received[] = {0xC3, 0x5A};
    BitStream stream(received, 2);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 16u);
    stream.SetReadOffset(3);
    char bytes[2] = {};
    // From offset 3 only 13 of the 16 bits are left. Two bytes need 16 and the next call asks for
    // 14, so both must fail without moving the offset.
    EXPECT_FALSE(stream.Read(bytes, 2));
    unsigned char bits[2] = {};
    EXPECT_FALSE(stream.ReadBits(bits, 14));
    EXPECT_EQ(stream.GetReadOffset(), 3u);

    ASSERT_TRUE(stream.ReadBits(bits, 13)); // 0 0011 0101 1010: a byte, then 5 right-aligned bits
    EXPECT_EQ(bits[0], 0x1A);
    EXPECT_EQ(bits[1], 0x1A);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    EXPECT_FALSE(stream.ReadBits(bits, 1));
}

TEST(BitStream, AppendingAnotherStreamTakesItsUnreadBits)
{
    BitStream packet;
    packet.Write1();
    const char body[] = {'\x81', '\x7E'};
    packet.Write(body, 2); // 17 bits: 1100 0000 1011 1111 0
    // Skips the leading 1, which leaves exactly the 16 body bits for the append below.
    packet.SetReadOffset(1);

    BitStream message;
    const unsigned char header = 135;
    message.WriteBits(&header, 8);
    message.Write0();
    message.Write(packet);
    EXPECT_EQ(message.GetNumberOfBitsUsed(), 8u + 1 + 16);
    // 135 is 87. The single 0 then shifts 81 7E right by one bit: 0100 0000, 1011 1111 and a last
    // 0 with padding.
    EXPECT_EQ(hexOf(message), "87 40 BF 00");
    // Appending reads the source's unread bits without consuming them.
    EXPECT_EQ(packet.GetReadOffset(), 1u);

    message.Reset();
    EXPECT_EQ(message.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(message.GetData(), nullptr);
}

TEST(BitStream, AWriteThatWouldWrapTheBitCountIsRefusedWhole)
{
    BitStream stream;
    // With one bit present, adding 2^32 would wrap a 32-bit count back to 1, so the overflow would
    // not show in the total.
    stream.Write1();
    const char byte = 0x55;
    // 2^29 bytes are 2^32 bits: the check comes before any byte is touched.
    EXPECT_THROW(stream.Write(&byte, 0x20000000u), std::length_error);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
    stream.Write(&byte, 1);
    // The refused write left the stream usable: the first 1 followed by 0101 0101 gives 1010 1010
    // and a last 1, padded to 80.
    EXPECT_EQ(hexOf(stream), "AA 80");
}
