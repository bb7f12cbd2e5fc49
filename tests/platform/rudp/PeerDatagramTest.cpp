/*
 * Pins the byte layout of messages and hellos against literal bytes, so a format change fails here
 * even when encoder and decoder still agree with each other. Valid datagrams are encoded, compared
 * and decoded again; malformed ones go straight to the decoders, which must return false.
 */
#include "platform/rudp/PeerDatagram.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using RakNet::PeerDatagram;
using Bytes = std::vector<std::uint8_t>;

TEST(PeerDatagram, AMessageCarriesItsPaddingInFront)
{
    struct Case
    {
        Bytes bits;
        std::uint32_t bitCount;
        Bytes datagram;
    };
    const Case cases[] = {
        {{0xFF}, 1, {7, 0x80}},
        {{0x87, 0xFF}, 9, {7, 0x87, 0x80}},
        {{0x87, 0x04}, 16, {0, 0x87, 0x04}},
        {{0xAB, 0xCD, 0xEF}, 21, {3, 0xAB, 0xCD, 0xE8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bitCount);
        Bytes datagram(PeerDatagram::messageSize(c.bitCount));
        PeerDatagram::writeMessage(c.bits.data(), c.bitCount, datagram.data());
        EXPECT_EQ(datagram, c.datagram);
        const std::uint8_t* bytes = nullptr;
        std::uint32_t byteCount = 0;
        std::uint32_t bitSize = 0;
        ASSERT_TRUE(PeerDatagram::decodeMessage(datagram.data(), datagram.size(), bytes, byteCount, bitSize));
        EXPECT_EQ(bitSize, c.bitCount);
        EXPECT_EQ(byteCount, datagram.size() - 1);
        // The result points into the datagram itself, so it is valid only while that buffer lives.
        EXPECT_EQ(bytes, datagram.data() + 1);
    }
}

TEST(PeerDatagram, DatagramsThatAreNoMessageAreRefused)
{
    // Padding without a payload byte is refused, and so is padding above 7.
    const Bytes cases[] = {{}, {0}, {7}, {8, 0x87}, {0xFF, 0x87, 0x00}};
    for (const Bytes& datagram : cases)
    {
        SCOPED_TRACE(datagram.size());
        const std::uint8_t* bytes = nullptr;
        std::uint32_t byteCount = 0;
        std::uint32_t bitSize = 0;
        EXPECT_FALSE(PeerDatagram::decodeMessage(datagram.data(), datagram.size(), bytes, byteCount, bitSize));
    }
    // One padding byte plus one payload byte too many; dropping a byte below lands exactly on the
    // limit, which is accepted.
    Bytes overLimit(PeerDatagram::MaxMessageBytes + 2, 0);
    const std::uint8_t* bytes = nullptr;
    std::uint32_t byteCount = 0;
    std::uint32_t bitSize = 0;
    EXPECT_FALSE(PeerDatagram::decodeMessage(overLimit.data(), overLimit.size(), bytes, byteCount, bitSize));
    overLimit.pop_back();
    EXPECT_TRUE(PeerDatagram::decodeMessage(overLimit.data(), overLimit.size(), bytes, byteCount, bitSize));
}

TEST(PeerDatagram, TheHelloCarriesTheGuidBigEndian)
{
    const Bytes hello = PeerDatagram::encodeHello(0x0102030405060708u);
    EXPECT_EQ(hello, (Bytes{1, 1, 2, 3, 4, 5, 6, 7, 8}));
    std::uint64_t guid = 0;
    ASSERT_TRUE(PeerDatagram::decodeHello(hello.data(), hello.size(), guid));
    EXPECT_EQ(guid, 0x0102030405060708u);

    const Bytes refused[] = {
        {},
        {1, 1, 2, 3, 4, 5, 6, 7},
        {1, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {2, 1, 2, 3, 4, 5, 6, 7, 8},
        {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Bytes& datagram : refused)
    {
        SCOPED_TRACE(datagram.size());
        // A marker value: a refused hello must leave the caller's GUID untouched.
        guid = 42;
        EXPECT_FALSE(PeerDatagram::decodeHello(datagram.data(), datagram.size(), guid));
        EXPECT_EQ(guid, 42u);
    }
}
}
