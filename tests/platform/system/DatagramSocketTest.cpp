#include "platform/system/DatagramSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace
{
using Platform::DatagramSocket;

TEST(DatagramSocket, LoopbackRoundTrip)
{
    DatagramSocket server;
    ASSERT_TRUE(server.open(DatagramSocket::Protocol::Udp));
    ASSERT_TRUE(server.bind("127.0.0.1", 0));
    const std::uint16_t port = server.localPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.setReceiveTimeout(10000));

    DatagramSocket client;
    ASSERT_TRUE(client.open(DatagramSocket::Protocol::Udp));
    ASSERT_TRUE(client.sendTo("127.0.0.1", port, "ping", 4));

    char buffer[16] = {};
    std::string sender;
    std::uint16_t senderPort = 0;
    ASSERT_EQ(server.receiveFrom(buffer, sizeof(buffer), &sender, &senderPort), 4);
    EXPECT_EQ(std::memcmp(buffer, "ping", 4), 0);
    EXPECT_EQ(sender, "127.0.0.1");
    EXPECT_NE(senderPort, 0);
}

TEST(DatagramSocket, TimeOutAndBadAddresses)
{
    DatagramSocket socket;
    ASSERT_TRUE(socket.open(DatagramSocket::Protocol::Udp));
    ASSERT_TRUE(socket.bind("127.0.0.1", 0));
    ASSERT_TRUE(socket.setReceiveTimeout(50));
    char buffer[4];
    EXPECT_EQ(socket.receiveFrom(buffer, sizeof(buffer)), -1);
    EXPECT_TRUE(socket.lastError() == EAGAIN || socket.lastError() == EWOULDBLOCK);

    for (const char* address : {"", "localhost", "1.2.3", "300.1.1.1"})
    {
        SCOPED_TRACE(address);
        EXPECT_FALSE(socket.sendTo(address, 9, "x", 1));
        EXPECT_EQ(socket.lastError(), EINVAL);
    }

    DatagramSocket moved(std::move(socket));
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(moved.isOpen());
    moved.close();
    EXPECT_EQ(moved.handle(), -1);
}
}
