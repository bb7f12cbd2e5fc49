#include "platform/rudp/BitStream.h"
#include "platform/rudp/PeerTestHooks.h"
#include "platform/rudp/ReliableUdpPeer.h"
#include "platform/rudp/PeerDatagram.h"
#include "tests/platform/rudp/CloseDroppingRelay.h"
#include "tests/support/HeldLoopbackPort.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace RakNet;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every time-out and deadline at a twentieth: the 9 s connect deadline is 450 ms.
constexpr double TimeScale = 0.05;
// The word of the disconnection with which a peer refuses a connection.
constexpr long RefusedWord = 2;

AddressOrGUID toGuid(const RakNetGUID& guid)
{
    return AddressOrGUID{guid, UNASSIGNED_SYSTEM_ADDRESS};
}

struct Message
{
    unsigned char identifier = 0;
    std::vector<unsigned char> bytes;
    std::uint32_t bitSize = 0;
    RakNetGUID guid;
};

// The next message within the wait; identifier 0 when none came.
Message receive(RakPeerInterface& peer, Clock::duration wait = 3s)
{
    const auto until = Clock::now() + wait;
    do
    {
        if (Packet* packet = peer.Receive())
        {
            Message message{packet->data[0], std::vector<unsigned char>(packet->data, packet->data + packet->length),
                            packet->bitSize, packet->guid};
            peer.DeallocatePacket(packet);
            return message;
        }
        std::this_thread::sleep_for(1ms);
    } while (Clock::now() < until);
    return Message{};
}

template <typename Condition>
bool waitFor(Condition condition, Clock::duration wait = 3s)
{
    const auto until = Clock::now() + wait;
    while (!condition())
    {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A bare ENet host on a port of its own that greets the server at the port with the GUID, once
// the server has taken the datagrams sent before (game channel 1); the word of the disconnection
// it is sent, or -1 when none came within the wait.
long greetWith(std::uint16_t port, std::uint64_t guid, const std::vector<std::vector<std::uint8_t>>& before = {})
{
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(nullptr, 1, PeerDatagram::ChannelCount, 0, 0);
    if (host == nullptr || enet_host_connect(host, &address, PeerDatagram::ChannelCount, 0) == nullptr)
    {
        if (host != nullptr)
            enet_host_destroy(host);
        return -1;
    }
    long word = -1;
    ENetPeer* awaitingHello = nullptr;
    const auto until = Clock::now() + 20s;
    while (word < 0 && Clock::now() < until)
    {
        // Acknowledged, so the server has had them all before the hello reaches it.
        if (awaitingHello != nullptr && enet_list_empty(&awaitingHello->outgoingCommands) &&
            enet_list_empty(&awaitingHello->sentReliableCommands))
        {
            const std::vector<std::uint8_t> hello = PeerDatagram::encodeHello(guid);
            enet_peer_send(awaitingHello, PeerDatagram::KitChannel,
                           enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
            awaitingHello = nullptr;
        }
        ENetEvent event;
        while (word < 0 && enet_host_service(host, &event, 1) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
            {
                for (const std::vector<std::uint8_t>& datagram : before)
                    enet_peer_send(event.peer, 1,
                                   enet_packet_create(datagram.data(), datagram.size(), ENET_PACKET_FLAG_RELIABLE));
                awaitingHello = event.peer;
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                word = static_cast<long>(event.data);
        }
    }
    enet_host_destroy(host);
    return word;
}

// Time-outs and deadlines unscaled while it lives.
struct FullTime
{
    FullTime() { PeerTestHooks::setTimeScale(1.0); }
    ~FullTime() { PeerTestHooks::setTimeScale(TimeScale); }
    FullTime(const FullTime&) = delete;
    FullTime& operator=(const FullTime&) = delete;
};

class ReliableUdpPeerTest : public ::testing::Test
{
protected:
    void SetUp() override { PeerTestHooks::setTimeScale(TimeScale); }
    void TearDown() override
    {
        PeerTestHooks::setTimeScale(1.0);
        PeerTestHooks::setLossRate(0.0);
    }

    // A server on 127.0.0.1 that takes up to four clients.
    std::shared_ptr<ReliableUdpPeer> startServer()
    {
        auto server = std::make_shared<ReliableUdpPeer>();
        const SocketDescriptor socket(0, "127.0.0.1");
        EXPECT_EQ(server->Startup(4, &socket, 1, RakPeerInterface::DefaultThreadPriority), RAKNET_STARTED);
        server->SetMaximumIncomingConnections(4);
        return server;
    }

    std::shared_ptr<ReliableUdpPeer> startClient(unsigned int slots = 1)
    {
        auto client = std::make_shared<ReliableUdpPeer>();
        const SocketDescriptor socket;
        EXPECT_EQ(client->Startup(slots, &socket, 1, RakPeerInterface::DefaultThreadPriority), RAKNET_STARTED);
        return client;
    }

    // 30 attempts 300 ms apart: a deadline of 450 ms at the tests' time scale, which the cases of
    // a failing attempt time.
    static ConnectionAttemptResult connect(RakPeerInterface& client, std::uint16_t port, unsigned int attempts = 30)
    {
        return client.Connect("127.0.0.1", port, nullptr, 0, nullptr, 0, attempts, 300, 0);
    }

    // For an attempt that must succeed, a deadline of 18 s at the tests' time scale: a loaded
    // machine can keep the server's thread from answering within 450 ms.
    static ConnectionAttemptResult connectSurely(RakPeerInterface& client, std::uint16_t port)
    {
        return connect(client, port, 1200);
    }

    // Connects both, straight or through a port in between; the client's view of the server and
    // the server's of the client. The connection is made at full time: its scaled deadline and
    // hello window, 450 ms each, could pass on a loaded machine before the peers' threads ran.
    // Its time-outs are scaled again once it stands.
    void connectPair(RakPeerInterface& client, RakPeerInterface& server, RakNetGUID& serverSeen,
                     RakNetGUID& clientSeen, std::uint16_t through = 0)
    {
        {
            const FullTime full;
            ASSERT_EQ(connect(client, through != 0 ? through : server.GetMyBoundAddress().port),
                      CONNECTION_ATTEMPT_STARTED);
            const Message accepted = receive(client, 20s);
            ASSERT_EQ(accepted.identifier, ID_CONNECTION_REQUEST_ACCEPTED);
            const Message incoming = receive(server, 20s);
            ASSERT_EQ(incoming.identifier, ID_NEW_INCOMING_CONNECTION);
            serverSeen = accepted.guid;
            clientSeen = incoming.guid;
        }
        for (RakPeerInterface* peer : {&client, &server})
            peer->SetTimeoutTime(peer->GetTimeoutTime(UNASSIGNED_SYSTEM_ADDRESS), UNASSIGNED_SYSTEM_ADDRESS);
    }

    static std::uint32_t sendBits(RakPeerInterface& peer, const RakNetGUID& to, const std::vector<unsigned char>& bytes,
                                  std::uint32_t bits, char channel = 1)
    {
        BitStream stream;
        stream.WriteBits(bytes.data(), bits, false);
        return peer.Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, channel, toGuid(to), false, 0);
    }
};

TEST_F(ReliableUdpPeerTest, ConnectingRaisesTheOtherSidesGuidOnBothSides)
{
    auto server = startServer();
    auto client = startClient();
    EXPECT_EQ(client->GetLastPing(toGuid(server->GetMyGUID())), -1) << "no connection yet";
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    EXPECT_EQ(serverSeen.g, server->GetMyGUID().g);
    EXPECT_EQ(clientSeen.g, client->GetMyGUID().g);
    EXPECT_NE(serverSeen.g, clientSeen.g);
    EXPECT_NE(serverSeen.g, UNASSIGNED_RAKNET_GUID.g);
    EXPECT_NE(clientSeen.g, UNASSIGNED_RAKNET_GUID.g);
    EXPECT_GE(client->GetLastPing(toGuid(serverSeen)), 0);
    EXPECT_GE(server->GetLastPing(toGuid(clientSeen)), 0);
    EXPECT_EQ(client->GetLastPing(toGuid(RakNetGUID{12345, 0})), -1);
}

TEST_F(ReliableUdpPeerTest, MessagesArriveWithTheirExactBitSizesAndBytes)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    for (const std::uint32_t bits : {1u, 9u, 105u, 3601u})
    {
        SCOPED_TRACE(bits);
        std::vector<unsigned char> bytes((bits + 7) / 8);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(0x87 + i * 31);
        bytes.back() &= static_cast<unsigned char>(0xFF << ((8 - bits % 8) % 8));
        ASSERT_NE(sendBits(*client, serverSeen, bytes, bits), 0u);
        const Message message = receive(*server);
        EXPECT_EQ(message.bitSize, bits);
        EXPECT_EQ(message.bytes, bytes);
        EXPECT_EQ(message.guid.g, clientSeen.g);
    }
}

TEST_F(ReliableUdpPeerTest, AThousandMessagesArriveCompleteAndInOrderUnderLoss)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    // A fifth of the datagrams lost on a loaded machine can leave the link silent past the scaled
    // time-out; this case is about order and completeness, so the link waits ten real seconds.
    const auto tenSeconds = static_cast<std::uint32_t>(10000 / TimeScale);
    server->SetTimeoutTime(tenSeconds, UNASSIGNED_SYSTEM_ADDRESS);
    client->SetTimeoutTime(tenSeconds, UNASSIGNED_SYSTEM_ADDRESS);
    const std::uint64_t droppedBefore = PeerTestHooks::droppedDatagrams();
    PeerTestHooks::setLossRate(0.2);
    constexpr std::uint32_t Count = 1000;
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        const std::vector<unsigned char> bytes{ID_USER_PACKET_ENUM + 1, static_cast<unsigned char>(i >> 8),
                                               static_cast<unsigned char>(i)};
        ASSERT_NE(sendBits(*server, clientSeen, bytes, 24), 0u);
    }
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        const Message message = receive(*client, 20s);
        ASSERT_EQ(message.identifier, ID_USER_PACKET_ENUM + 1) << "message " << i;
        ASSERT_EQ((message.bytes[1] << 8) | message.bytes[2], static_cast<int>(i));
    }
    PeerTestHooks::setLossRate(0.0);
    EXPECT_GT(PeerTestHooks::droppedDatagrams() - droppedBefore, 20u) << "the loss was there";
    EXPECT_EQ(receive(*client, 100ms).identifier, 0);
}

TEST_F(ReliableUdpPeerTest, AClosedPortFailsOnceAfterTheScaledDeadline)
{
    const TestSupport::SilentUdpPort silent;
    const std::uint16_t closedPort = silent.port();
    ASSERT_NE(closedPort, 0);
    auto client = startClient();
    const auto start = Clock::now();
    ASSERT_EQ(connect(*client, closedPort), CONNECTION_ATTEMPT_STARTED);
    const Message failed = receive(*client, 5s);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(failed.identifier, ID_CONNECTION_ATTEMPT_FAILED);
    EXPECT_GE(waited, std::chrono::milliseconds(static_cast<int>(9000 * TimeScale)) - 20ms);
    EXPECT_LT(waited, 3s);
    EXPECT_EQ(receive(*client, 300ms).identifier, 0) << "one message for the outcome";
}

TEST_F(ReliableUdpPeerTest, ClosingAnAttemptEndsItWithoutAnOutcome)
{
    const TestSupport::SilentUdpPort silent;
    const std::uint16_t closedPort = silent.port();
    ASSERT_NE(closedPort, 0);
    auto client = startClient();
    ASSERT_EQ(connect(*client, closedPort), CONNECTION_ATTEMPT_STARTED);
    EXPECT_EQ(connect(*client, closedPort), CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS);
    client->CloseConnection(AddressOrGUID{UNASSIGNED_RAKNET_GUID, SystemAddress{0x7F000001, closedPort}}, true, 0,
                            LOW_PRIORITY);
    EXPECT_EQ(receive(*client, 700ms).identifier, 0) << "past the deadline, and nothing";
    ASSERT_EQ(connect(*client, closedPort), CONNECTION_ATTEMPT_STARTED) << "the slot is free again";
    EXPECT_EQ(receive(*client).identifier, ID_CONNECTION_ATTEMPT_FAILED);
}

TEST_F(ReliableUdpPeerTest, ACloseWithNoticeRaisesOneDisconnectionOnTheOtherSide)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    ASSERT_NE(sendBits(*server, clientSeen, {0x87, 0x04}, 16), 0u);
    server->CloseConnection(toGuid(clientSeen), true, 0, LOW_PRIORITY);
    const Message last = receive(*client);
    EXPECT_EQ(last.bytes, (std::vector<unsigned char>{0x87, 0x04})) << "what was sent before the close";
    const Message closed = receive(*client);
    EXPECT_EQ(closed.identifier, ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(closed.guid.g, serverSeen.g);
    EXPECT_EQ(receive(*client, 300ms).identifier, 0);
    EXPECT_EQ(receive(*server, 100ms).identifier, 0) << "the closing side hears nothing";
    EXPECT_EQ(client->GetLastPing(toGuid(serverSeen)), -1);
}

TEST_F(ReliableUdpPeerTest, ASilentPeerIsLostAfterTheScaledTimeOut)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    client->SetTimeoutTime(4000, UNASSIGNED_SYSTEM_ADDRESS);
    const auto start = Clock::now();
    server->SetSilentForTesting(true);
    const Message lost = receive(*client, 5s);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(lost.identifier, ID_CONNECTION_LOST);
    EXPECT_EQ(lost.guid.g, serverSeen.g);
    EXPECT_GE(waited, std::chrono::milliseconds(static_cast<int>(4000 * TimeScale)) - 20ms);
    EXPECT_EQ(receive(*client, 300ms).identifier, 0);
    EXPECT_EQ(client->GetTimeoutTime(UNASSIGNED_SYSTEM_ADDRESS), 4000u) << "as set, before the scale";
}

TEST_F(ReliableUdpPeerTest, APeerThatNobodyPollsStillAnswers)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    client->SetTimeoutTime(4000, UNASSIGNED_SYSTEM_ADDRESS);
    ASSERT_NE(sendBits(*client, serverSeen, {0x87, 0x04}, 16), 0u);
    // Three scaled time-outs without a Receive on the server: its service thread acknowledges.
    EXPECT_EQ(receive(*client, 600ms).identifier, 0) << "still connected";
    EXPECT_GE(client->GetLastPing(toGuid(serverSeen)), 0);
    EXPECT_EQ(receive(*server).bytes, (std::vector<unsigned char>{0x87, 0x04}));
}

TEST_F(ReliableUdpPeerTest, AClientRefusesAConnectionMadeToIt)
{
    auto client = startClient();
    auto other = startClient();
    ASSERT_EQ(connect(*other, client->GetMyBoundAddress().port), CONNECTION_ATTEMPT_STARTED);
    EXPECT_EQ(receive(*other).identifier, ID_CONNECTION_ATTEMPT_FAILED);
    EXPECT_EQ(receive(*client, 300ms).identifier, 0);
}

TEST_F(ReliableUdpPeerTest, APeerThatNeverGreetsIsDroppedUnannounced)
{
    auto server = startServer();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server->GetMyBoundAddress().port;
    ENetHost* mute = enet_host_create(nullptr, 1, 7, 0, 0);
    ASSERT_NE(mute, nullptr);
    ASSERT_NE(enet_host_connect(mute, &address, 7, 0), nullptr);
    bool connected = false;
    bool dropped = false;
    const auto until = Clock::now() + 3s;
    while (!dropped && Clock::now() < until)
    {
        ENetEvent event;
        while (enet_host_service(mute, &event, 1) > 0)
        {
            connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
            dropped = dropped || event.type == ENET_EVENT_TYPE_DISCONNECT;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(mute);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(dropped) << "no hello within the scaled window";
    EXPECT_EQ(receive(*server, 100ms).identifier, 0) << "never raised, so never ended";
}

TEST_F(ReliableUdpPeerTest, APeerThatSendsMoreThanAMessagesLimitBeforeItsHelloIsRefused)
{
    // Each message as large as the limit allows, so that its hello window does not pass first.
    const FullTime full;
    auto server = startServer();
    const std::uint16_t port = server->GetMyBoundAddress().port;
    std::vector<std::uint8_t> half(1 + PeerDatagram::MaxMessageBytes / 2 + 1, 0x87);
    half[0] = 0;
    EXPECT_EQ(greetWith(port, 0x1234, {half, half}), RefusedWord);
    EXPECT_EQ(receive(*server, 100ms).identifier, 0) << "never raised";
    // One message of the limit is kept and follows the hello.
    std::vector<std::uint8_t> whole(1 + PeerDatagram::MaxMessageBytes, 0x87);
    whole[0] = 0;
    long closedWith = -1;
    std::thread greeter([&] { closedWith = greetWith(port, 0x5678, {whole}); });
    const Message incoming = receive(*server, 20s);
    EXPECT_EQ(incoming.identifier, ID_NEW_INCOMING_CONNECTION);
    EXPECT_EQ(receive(*server, 20s).bytes.size(), PeerDatagram::MaxMessageBytes);
    server->CloseConnection(toGuid(incoming.guid), true, 0, LOW_PRIORITY);
    greeter.join();
    EXPECT_NE(closedWith, RefusedWord);
}

TEST_F(ReliableUdpPeerTest, AMessageOverTheLimitIsRefusedAndTheConnectionStays)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    const std::vector<unsigned char> huge(4 * 1024 * 1024 + 1, 0x87);
    EXPECT_EQ(sendBits(*client, serverSeen, huge, static_cast<std::uint32_t>(huge.size() * 8)), 0u);
    EXPECT_EQ(sendBits(*client, serverSeen, {0x87, 0x04}, 16, 6), 0u) << "channel 6 is the kit's";
    ASSERT_NE(sendBits(*client, serverSeen, {0x87, 0x04}, 16), 0u);
    const Message after = receive(*server);
    EXPECT_EQ(after.bytes, (std::vector<unsigned char>{0x87, 0x04}));
}

TEST_F(ReliableUdpPeerTest, AMessageThatWouldReadAsAConnectionEventIsRefused)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    // Each would tell the client that its connection was accepted anew, failed, came in, closed or
    // was lost; a message of 5 bits 00010 reads as its first byte, 16.
    for (const unsigned char identifier : {ID_CONNECTION_REQUEST_ACCEPTED, ID_CONNECTION_ATTEMPT_FAILED,
                                           ID_NEW_INCOMING_CONNECTION, ID_DISCONNECTION_NOTIFICATION,
                                           ID_CONNECTION_LOST})
        ASSERT_NE(sendBits(*server, clientSeen, {identifier, 0x04}, 16), 0u);
    ASSERT_NE(sendBits(*server, clientSeen, {0x10}, 5), 0u);
    ASSERT_NE(sendBits(*server, clientSeen, {0x87, 0x04}, 16), 0u);
    const Message next = receive(*client);
    EXPECT_EQ(next.bytes, (std::vector<unsigned char>{0x87, 0x04}));
    EXPECT_GE(client->GetLastPing(toGuid(serverSeen)), 0) << "the connection stays";
}

TEST_F(ReliableUdpPeerTest, ConnectRefusesWhatItCannotReach)
{
    auto client = startClient();
    EXPECT_EQ(client->Connect("nohost.invalid", 4000, nullptr, 0, nullptr, 0, 30, 300, 0), CANNOT_RESOLVE_DOMAIN_NAME);
    EXPECT_EQ(client->Connect("", 4000, nullptr, 0, nullptr, 0, 30, 300, 0), CANNOT_RESOLVE_DOMAIN_NAME);
    EXPECT_EQ(client->Connect("127.0.0.1", 0, nullptr, 0, nullptr, 0, 30, 300, 0), INVALID_PARAMETER);
    ReliableUdpPeer notStarted;
    EXPECT_EQ(notStarted.Connect("127.0.0.1", 4000, nullptr, 0, nullptr, 0, 30, 300, 0), INVALID_PARAMETER);
    const SocketDescriptor badAddress(0, "not-an-address");
    EXPECT_EQ(notStarted.Startup(1, &badAddress, 1, RakPeerInterface::DefaultThreadPriority),
              INVALID_SOCKET_DESCRIPTORS);
    EXPECT_EQ(receive(*client, 100ms).identifier, 0);
}

TEST_F(ReliableUdpPeerTest, EveryCallAfterShutdownDoesNothing)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    client->Shutdown(0, 0, LOW_PRIORITY);
    EXPECT_EQ(sendBits(*client, serverSeen, {0x87}, 8), 0u);
    client->CloseConnection(toGuid(serverSeen), true, 0, LOW_PRIORITY);
    EXPECT_EQ(client->GetLastPing(toGuid(serverSeen)), -1);
    EXPECT_EQ(client->Receive(), nullptr);
    client->Shutdown(0, 0, LOW_PRIORITY);
    EXPECT_EQ(client->GetMyBoundAddress(), UNASSIGNED_SYSTEM_ADDRESS);
}

TEST_F(ReliableUdpPeerTest, AWaitEndsOnInterruptAndOtherwiseRunsItsTime)
{
    // Not connected: no datagram of the protocol's own ends a wait early.
    auto client = startClient();
    auto start = Clock::now();
    EXPECT_FALSE(client->WaitForIncoming(30));
    EXPECT_GE(Clock::now() - start, 30ms);

    client->InterruptWait();
    client->InterruptWait();
    start = Clock::now();
    EXPECT_TRUE(client->WaitForIncoming(2000)) << "an interrupt before the wait ends it";
    EXPECT_LT(Clock::now() - start, 1000ms);
    EXPECT_FALSE(client->WaitForIncoming(10)) << "and only that one wait";

    std::thread interrupter(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            client->InterruptWait();
        });
    start = Clock::now();
    EXPECT_TRUE(client->WaitForIncoming(5000));
    EXPECT_LT(Clock::now() - start, 2000ms);
    interrupter.join();
}

TEST_F(ReliableUdpPeerTest, AWaitEndsWhenAMessageArrives)
{
    auto server = startServer();
    auto client = startClient();
    RakNetGUID serverSeen, clientSeen;
    connectPair(*client, *server, serverSeen, clientSeen);
    while (Packet* packet = client->Receive())
        client->DeallocatePacket(packet);
    std::thread sender(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            sendBits(*server, clientSeen, {0x87, 0x04}, 16);
        });
    const auto start = Clock::now();
    bool arrived = false;
    while (!arrived && Clock::now() - start < 3s)
        if (client->WaitForIncoming(5000))
            if (Packet* packet = client->Receive())
            {
                arrived = packet->data[0] == 0x87;
                client->DeallocatePacket(packet);
            }
    EXPECT_TRUE(arrived);
    EXPECT_LT(Clock::now() - start, 2000ms) << "woken by the message, not by the time";
    sender.join();
}

TEST_F(ReliableUdpPeerTest, ShutdownLetsAWaiterGo)
{
    auto client = startClient();
    std::thread waiter([&] { client->WaitForIncoming(10000); });
    std::this_thread::sleep_for(20ms);
    const auto start = Clock::now();
    client->Shutdown(0, 0, LOW_PRIORITY);
    waiter.join();
    EXPECT_LT(Clock::now() - start, 5s);
}

// A waiter that comes after the shutdown (the interrupt found nobody waiting) is not held for its
// time; a peer started again waits again.
TEST_F(ReliableUdpPeerTest, AWaitOnAPeerThatHasShutDownEndsAtOnce)
{
    auto client = startClient();
    client->Shutdown(0, 0, LOW_PRIORITY);
    auto start = Clock::now();
    EXPECT_FALSE(client->WaitForIncoming(10000));
    EXPECT_LT(Clock::now() - start, 5s);

    const SocketDescriptor socket;
    ASSERT_EQ(client->Startup(1, &socket, 1, RakPeerInterface::DefaultThreadPriority), RAKNET_STARTED);
    start = Clock::now();
    EXPECT_FALSE(client->WaitForIncoming(30));
    EXPECT_GE(Clock::now() - start, 30ms);
}

// A shutdown with a block time: what the client sent last reaches the server though its first
// sending was lost, then the notice of closing; the shutdown ends once that is acknowledged. A
// server that has gone holds the shutdown for the block time and no longer.
TEST_F(ReliableUdpPeerTest, AShutdownWithABlockTimeDeliversWhatWasSentLast)
{
    using Hold = TestSupport::CloseDroppingRelay::Hold;
    const std::vector<unsigned char> lastWord{0x87, 0x05};
    for (const bool serverGone : {false, true})
    {
        SCOPED_TRACE(serverGone ? "the server has gone" : "the first sending is lost");
        auto server = startServer();
        TestSupport::CloseDroppingRelay relay(server->GetMyBoundAddress().port);
        ASSERT_NE(relay.port(), 0);
        auto client = startClient();
        RakNetGUID serverSeen, clientSeen;
        connectPair(*client, *server, serverSeen, clientSeen, relay.port());
        // Well past the client's scaled time-out, so that the block time is what ends a wait.
        client->SetTimeoutTime(static_cast<std::uint32_t>(60000 / TimeScale), UNASSIGNED_SYSTEM_ADDRESS);
        if (serverGone)
            server->SetSilentForTesting(true);
        relay.hold(Hold::ClientMessages);
        ASSERT_NE(sendBits(*client, serverSeen, lastWord, 16), 0u);
        const auto start = Clock::now();
        Clock::duration took{};
        std::thread shutdown(
            [&]
            {
                client->Shutdown(3000, 0, LOW_PRIORITY);
                took = Clock::now() - start;
            });
        const bool held = waitFor([&] { return relay.dropped() > 0; });
        relay.hold(Hold::Nothing);
        if (!serverGone)
        {
            EXPECT_EQ(receive(*server).bytes, lastWord) << "sent again after the loss";
            const Message closed = receive(*server);
            EXPECT_EQ(closed.identifier, ID_DISCONNECTION_NOTIFICATION);
            EXPECT_EQ(closed.guid.g, client->GetMyGUID().g);
        }
        shutdown.join();
        EXPECT_TRUE(held) << "the first sending was lost";
        if (serverGone)
        {
            EXPECT_GE(took, 3000ms - 20ms);
            EXPECT_LT(took, 3000ms + 1000ms) << "and no longer";
        }
        else
        {
            EXPECT_LT(took, 3000ms) << "ended by the acknowledgement";
        }
    }
}
// The same client connects again at once while its old connection is still closing: the server
// forgot it but its acknowledgement of the close was lost, so the client still holds it until
// its time-out; or the notice itself is still on its way, so the server still holds it; or a
// message sent before the close is still on its way. With one slot the old connection must give
// its slot up; with two it finishes beside the new one.
TEST_F(ReliableUdpPeerTest, TheSamePeerReconnectsAtOnceWhileItsOldConnectionCloses)
{
    using Hold = TestSupport::CloseDroppingRelay::Hold;
    struct Case
    {
        const char* name;
        Hold hold;
        unsigned int clientSlots;
    };
    const Case cases[] = {
        {"the acknowledgement of the close is lost, one slot", Hold::CloseAcknowledgements, 1},
        {"the acknowledgement of the close is lost, two slots", Hold::CloseAcknowledgements, 2},
        {"the notice of closing is held back, one slot", Hold::CloseNotices, 1},
        {"the notice of closing is held back, two slots", Hold::CloseNotices, 2},
        {"the last message before the close is held back", Hold::ClientMessages, 2},
    };
    const std::vector<unsigned char> lastWord{0x87, 0x01};
    const std::vector<unsigned char> toServer{0x87, 0x02};
    const std::vector<unsigned char> toClient{0x87, 0x03};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto server = startServer();
        TestSupport::CloseDroppingRelay relay(server->GetMyBoundAddress().port);
        ASSERT_NE(relay.port(), 0);
        auto client = startClient(test.clientSlots);
        RakNetGUID serverSeen, clientSeen;
        connectPair(*client, *server, serverSeen, clientSeen, relay.port());
        relay.hold(test.hold);
        ASSERT_NE(sendBits(*client, serverSeen, lastWord, 16), 0u);
        client->CloseConnection(toGuid(serverSeen), true, 0, LOW_PRIORITY);
        if (test.hold == Hold::CloseAcknowledgements)
        {
            EXPECT_EQ(receive(*server).bytes, lastWord);
            const Message closed = receive(*server);
            EXPECT_EQ(closed.identifier, ID_DISCONNECTION_NOTIFICATION);
            ASSERT_TRUE(waitFor([&] { return relay.dropped() > 0; })) << "an acknowledgement was lost";
            relay.hold(Hold::Nothing);
            ASSERT_TRUE(waitFor([&] { return relay.closeNoticesSeen() > 1; })) << "the client still holds it";
        }
        else
            ASSERT_TRUE(waitFor([&] { return relay.dropped() > 0; }));

        ASSERT_EQ(connectSurely(*client, relay.port()), CONNECTION_ATTEMPT_STARTED);
        const Message accepted = receive(*client, 20s);
        ASSERT_EQ(accepted.identifier, ID_CONNECTION_REQUEST_ACCEPTED);
        EXPECT_EQ(accepted.guid.g, server->GetMyGUID().g);
        if (test.hold == Hold::ClientMessages)
        {
            std::this_thread::sleep_for(50ms);
            relay.hold(Hold::Nothing);
        }
        if (test.hold != Hold::CloseAcknowledgements)
        {
            EXPECT_EQ(receive(*server).bytes, lastWord) << "what the old connection still had to deliver";
            const Message ended = receive(*server);
            EXPECT_EQ(ended.identifier, ID_DISCONNECTION_NOTIFICATION) << "the old connection ends first";
            EXPECT_EQ(ended.guid.g, client->GetMyGUID().g);
        }
        const Message incoming = receive(*server);
        ASSERT_EQ(incoming.identifier, ID_NEW_INCOMING_CONNECTION);
        EXPECT_EQ(incoming.guid.g, client->GetMyGUID().g);
        relay.hold(Hold::Nothing);

        // Past the old connection's time-out, so that its end would show if it were raised.
        for (const auto wait : {0ms, 700ms})
        {
            std::this_thread::sleep_for(wait);
            ASSERT_NE(sendBits(*client, accepted.guid, toServer, 16), 0u);
            EXPECT_EQ(receive(*server).bytes, toServer);
            ASSERT_NE(sendBits(*server, incoming.guid, toClient, 16), 0u);
            EXPECT_EQ(receive(*client).bytes, toClient);
        }
        EXPECT_EQ(receive(*client, 100ms).identifier, 0) << "the old connection ends unannounced here";
        EXPECT_EQ(receive(*server, 100ms).identifier, 0) << "and is announced once there";
    }
}

// A GUID that a connection holds, open or closing, is refused to a peer greeting from another
// address: nobody takes over another's connection.
TEST_F(ReliableUdpPeerTest, AGuidInUseIsRefusedToAnotherAddress)
{
    for (const bool closing : {false, true})
    {
        SCOPED_TRACE(closing ? "closing" : "open");
        auto server = startServer();
        auto client = startClient();
        RakNetGUID serverSeen, clientSeen;
        connectPair(*client, *server, serverSeen, clientSeen);
        if (closing)
        {
            // The client never acknowledges: the server's side stays closing, for as long as the
            // greeting below may take on a loaded machine rather than a scaled time-out.
            server->SetTimeoutTime(static_cast<std::uint32_t>(60000 / TimeScale), UNASSIGNED_SYSTEM_ADDRESS);
            client->SetSilentForTesting(true);
            server->CloseConnection(toGuid(clientSeen), true, 0, LOW_PRIORITY);
        }
        EXPECT_EQ(greetWith(server->GetMyBoundAddress().port, clientSeen.g), RefusedWord);
        EXPECT_EQ(receive(*server, 100ms).identifier, 0) << "never raised";
        if (!closing)
        {
            ASSERT_NE(sendBits(*server, clientSeen, {0x87, 0x04}, 16), 0u);
            EXPECT_EQ(receive(*client).bytes, (std::vector<unsigned char>{0x87, 0x04})) << "the owner keeps it";
        }
    }
}
}
