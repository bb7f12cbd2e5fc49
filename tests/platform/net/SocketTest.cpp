/*
 * Exercises the socket wrappers against real loopback sockets, along with address parsing, polling
 * and resolving localhost. Stream tests start from a connected pair built on one thread; datagram
 * and connect tests create their own handles. Ports are chosen by the system and read back, so
 * tests running side by side do not collide. Arrival is not immediate even on loopback, so tests
 * poll before they read. Handles are plain values that must be closed explicitly.
 */
#include "platform/net/HostResolver.h"
#include "platform/net/Ipv4Address.h"
#include "platform/net/Socket.h"
#include "platform/net/SocketPoll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{
// A connected loopback pair: the listener's accepted end and the client's end.
struct LoopbackPair
{
    SocketHandle listener = Socket::create(Socket::Kind::Stream);
    SocketHandle client = Socket::create(Socket::Kind::Stream);
    SocketHandle served = InvalidSocket;
    SocketPeer peer;

    LoopbackPair()
    {
        // Port 0 lets the system pick a free port, which localPort then reports to the connecting
        // end.
        EXPECT_TRUE(Socket::bind(listener, "127.0.0.1", 0));
        EXPECT_TRUE(Socket::listen(listener, 2));
        // The system completes the handshake into the listener's backlog, so a blocking connect
        // returns before accept is called and one thread can play both ends.
        EXPECT_TRUE(Socket::connect(client, "127.0.0.1", Socket::localPort(listener)));
        served = Socket::accept(listener, &peer);
        EXPECT_NE(served, InvalidSocket);
    }
    ~LoopbackPair()
    {
        // A test that closes an end itself must set the member to InvalidSocket. Otherwise the
        // same number would be closed twice, and by then it may belong to another socket.
        Socket::close(client);
        Socket::close(served);
        Socket::close(listener);
    }
};

// Waits up to ten seconds for the handle to become readable, which happens on arriving data and
// also when the peer closes. A timeout gives false.
bool waitReadable(SocketHandle handle)
{
    SocketPollEntry entry;
    entry.handle = handle;
    entry.wantRead = true;
    return SocketPoll::wait(&entry, 1, 10000) == 1 && entry.readable;
}
}

TEST(Ipv4Address, ParsesOnlyDottedQuads)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::uint32_t address;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7f000001u, true},     {"127.255.1.2", true, 0x7fff0102u, true},
        {"0.0.0.0", true, 0, false},                {"10.1.2.3", true, 0x0a010203u, false},
        {"128.0.0.1", true, 0x80000001u, false},    {"127.0.0", false, 0, false},
        {"127.0.0.256", false, 0, false},           {"localhost", false, 0, false},
        {"", false, 0, false},                      {" 127.0.0.1", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::uint32_t address = 0;
        ASSERT_EQ(Ipv4Address::parse(c.text, address), c.valid);
        // Rejected text yields no address, so there is nothing further to compare.
        if (!c.valid)
            continue;
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(Ipv4Address::isLoopback(address), c.loopback);
        EXPECT_EQ(Ipv4Address::toText(address), c.text);
    }
}

TEST(Socket, StreamCarriesBytesAndReportsThePeer)
{
    LoopbackPair pair;
    EXPECT_EQ(pair.peer.address, "127.0.0.1");
    EXPECT_NE(pair.peer.port, 0);
    EXPECT_EQ(Socket::send(pair.client, "abc", 3), 3);
    ASSERT_TRUE(waitReadable(pair.served));
    char buffer[8] = {};
    EXPECT_EQ(Socket::receive(pair.served, buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // The three bytes are already taken and the peer is still open. The last argument asks not to
    // wait, so the empty socket answers WouldBlock where a plain receive would hang.
    EXPECT_EQ(Socket::receive(pair.served, buffer, sizeof(buffer), true), Socket::WouldBlock);
}

TEST(Socket, ClosedPeerGivesZeroThenSendsFailWithoutSignal)
{
    LoopbackPair pair;
    Socket::close(pair.client);
    pair.client = InvalidSocket;
    ASSERT_TRUE(waitReadable(pair.served));
    char buffer[8];
    // Zero means the peer has closed in order, which keeps it apart from WouldBlock and from the
    // failure value -1.
    EXPECT_EQ(Socket::receive(pair.served, buffer, sizeof(buffer)), 0);
    // The first send may still be taken; a later one meets the reset. A SIGPIPE would end the
    // test program here.
    long result = 0;
    const std::string block(4096, 'x');
    // Stops at the first negative result; the bound of 100 keeps the test from looping forever if
    // no send fails.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = Socket::send(pair.served, block.data(), block.size());
    EXPECT_EQ(result, -1);
}

TEST(Socket, FullSendBufferWouldBlock)
{
    LoopbackPair pair;
    // Nobody reads the other end, so a blocking send would never return once the buffers are full.
    ASSERT_TRUE(Socket::setNonBlocking(pair.client, true));
    const std::string block(1 << 20, 'y');
    long result = 0;
    // Offers up to 1000 blocks of 1 MiB, far more than socket buffers usually hold. A send may
    // take part of a block before the first WouldBlock.
    for (int i = 0; i < 1000 && result != Socket::WouldBlock; ++i)
        result = Socket::send(pair.client, block.data(), block.size());
    EXPECT_EQ(result, Socket::WouldBlock);
    ASSERT_TRUE(Socket::setNonBlocking(pair.client, false));
}

TEST(Socket, MalformedAddressesAndRefusedConnectsFail)
{
    const SocketHandle socket = Socket::create(Socket::Kind::Stream);
    EXPECT_FALSE(Socket::bind(socket, "not an address", 0));
    EXPECT_FALSE(Socket::connect(socket, "1.2.3", 80));
    Socket::close(socket);

    // Bound and never listening, the port refuses; held until the connect, no test beside this
    // one can take it and accept.
    const SocketHandle refusing = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::bind(refusing, "127.0.0.1", 0));
    const SocketHandle client = Socket::create(Socket::Kind::Stream);
    EXPECT_FALSE(Socket::connect(client, "127.0.0.1", Socket::localPort(refusing)));
    Socket::close(client);
    Socket::close(refusing);
}

// A connection started without waiting is under way while the listener's backlog is full (the
// system drops the handshake) and made once the listener takes the one that filled it; a closed
// port refuses one at once or once it polls writable.
TEST(Socket, ConnectionsStartedWithoutWaitingEndMadeOrRefused)
{
    LoopbackPair filled;
    // Listening again on the same socket changes its backlog. With a backlog of 0 Linux still
    // queues one finished connection, and filler takes that place.
    ASSERT_TRUE(Socket::listen(filled.listener, 0));
    const SocketHandle filler = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::connect(filler, "127.0.0.1", Socket::localPort(filled.listener)));
    const SocketHandle waiting = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::setNonBlocking(waiting, true));
    ASSERT_EQ(Socket::startConnect(waiting, "127.0.0.1", Socket::localPort(filled.listener)),
              Socket::ConnectStart::InProgress);
    SocketPollEntry entry;
    entry.handle = waiting;
    entry.wantWrite = true;
    // A zero timeout only looks: the handshake is still unanswered, so the socket is not writable
    // yet.
    EXPECT_EQ(SocketPoll::wait(&entry, 1, 0), 0);
    EXPECT_FALSE(Socket::connectionMade(waiting));
    const SocketHandle taken = Socket::accept(filled.listener, nullptr);
    ASSERT_NE(taken, InvalidSocket);
    // The system repeats a dropped handshake on its own timer, with growing pauses, so this wait
    // may take seconds after the accept and gets a generous limit.
    ASSERT_EQ(SocketPoll::wait(&entry, 1, 60'000), 1);
    // Writable says only that the attempt has ended. Whether it succeeded has to be asked
    // separately, as the refused socket below shows.
    EXPECT_TRUE(Socket::connectionMade(waiting));

    const SocketHandle closedPort = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::bind(closedPort, "127.0.0.1", 0));
    const std::uint16_t port = Socket::localPort(closedPort);
    // Closed again once its number is known, so the port has no listener when the connect below
    // starts.
    Socket::close(closedPort);
    const SocketHandle refused = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::setNonBlocking(refused, true));
    const Socket::ConnectStart start = Socket::startConnect(refused, "127.0.0.1", port);
    if (start == Socket::ConnectStart::InProgress)
    {
        // The entry still has wantWrite set from the first half; only the handle changes.
        entry.handle = refused;
        ASSERT_EQ(SocketPoll::wait(&entry, 1, 60'000), 1);
        EXPECT_FALSE(Socket::connectionMade(refused));
    }
    else
    {
        EXPECT_EQ(start, Socket::ConnectStart::Failed);
    }
    for (SocketHandle handle : {filler, waiting, taken, refused})
        Socket::close(handle);
}

TEST(Socket, DatagramsCarryTheirSender)
{
    const SocketHandle receiver = Socket::create(Socket::Kind::Datagram);
    const SocketHandle sender = Socket::create(Socket::Kind::Datagram);
    ASSERT_TRUE(Socket::bind(receiver, "127.0.0.1", 0));
    // The sender is bound too, so that its port is known before sending and can be compared with
    // the one the receiver reports.
    ASSERT_TRUE(Socket::bind(sender, "127.0.0.1", 0));
    EXPECT_EQ(Socket::sendTo(sender, "ping", 4, "127.0.0.1", Socket::localPort(receiver)), 4);
    ASSERT_TRUE(waitReadable(receiver));
    char buffer[16];
    SocketPeer from;
    EXPECT_EQ(Socket::receiveFrom(receiver, buffer, sizeof(buffer), &from), 4);
    EXPECT_EQ(from.address, "127.0.0.1");
    EXPECT_EQ(from.port, Socket::localPort(sender));
    EXPECT_EQ(Socket::sendTo(sender, "x", 1, "nowhere", 1), -1);
    Socket::close(receiver);
    Socket::close(sender);
}

TEST(SocketPoll, ReportsTimeOutsAndInvalidHandles)
{
    LoopbackPair pair;
    SocketPollEntry entries[2];
    entries[0].handle = pair.served;
    entries[0].wantRead = true;
    // A number far above the descriptors a test normally has open, so the poll should find no
    // socket behind it.
    entries[1].handle = 1 << 20;
    EXPECT_EQ(SocketPoll::wait(entries, 1, 0), 0);
    EXPECT_FALSE(entries[0].readable);
    // The invalid entry counts towards the result: the idle socket adds nothing, the bad handle
    // adds one.
    EXPECT_EQ(SocketPoll::wait(entries, 2, 0), 1);
    EXPECT_TRUE(entries[1].invalid);
}

// Only the hosts file is asked: a test never sends a name query off this machine.
TEST(HostResolver, ResolvesLocalhost)
{
    std::string address;
    ASSERT_TRUE(HostResolver::firstIpv4Address("localhost", address));
    std::uint32_t value = 0;
    ASSERT_TRUE(Ipv4Address::parse(address, value));
    // Accepts any loopback address, since a hosts file need not map the name to 127.0.0.1.
    EXPECT_TRUE(Ipv4Address::isLoopback(value));
}
