/*
 * Drives the server over real sockets on the local machine with the bare kit client: a scripted
 * login, a time sync, a whole scenario and the two ways a connection ends. Each test sets the
 * scenario and starts the server through startWith, connects a client and compares what it
 * receives with what the server recorded. The server's log lines are collected from its worker
 * thread under a mutex of their own.
 */
#include "tests/support/gameserver/TestGameServer.h"

#include "logic/network/PacketCatalogue.h"
#include "platform/rudp/PeerTestHooks.h"
#include "tests/support/gameserver/TestKitClient.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
using namespace TestSupport;
using namespace std::chrono_literals;

class TestGameServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scale belongs to no single peer, so it is set before the server and clients start,
        // and TearDown puts 1.0 back for the tests that follow.
        RakNet::PeerTestHooks::setTimeScale(0.05);
        server.setLog(
            [this](const std::string& line)
            {
                const std::lock_guard<std::mutex> lock(logMutex);
                log.push_back(line);
            });
    }
    void TearDown() override
    {
        // Stops the worker before the members go: log and logMutex are declared after the server
        // and so destroyed before it, while its log callback still uses them.
        server.stop();
        RakNet::PeerTestHooks::setTimeScale(1.0);
    }

    void startWith(const std::string& scenarioText)
    {
        TestScenario scenario;
        std::string error;
        ASSERT_TRUE(TestScenario::parse(scenarioText, scenario, error)) << error;
        server.setScenario(scenario);
        ASSERT_TRUE(server.start());
        // The server was started with port 0, so this checks that the chosen port was read back.
        ASSERT_NE(server.port(), 0);
    }

    std::vector<std::string> logLines()
    {
        const std::lock_guard<std::mutex> lock(logMutex);
        return log;
    }

    TestGameServer server;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(TestGameServerTest, ALoginIsAnsweredByTheScriptedResultAndRecorded)
{
    startWith("login 4 1\n");
    TestKitClient client;
    const auto before = TestGameServer::Clock::now();
    ASSERT_NE(client.connect(server.port()), RakNet::UNASSIGNED_RAKNET_GUID.g);
    QUADRON::C2SPacketLogin login;
    login.token = "secret-token-1234";
    login.nickName = "nick";
    QUADRON::C2SPacketLogout logout;
    // Both packets fit in one batch. Without a shared game the logout gets no answer, so the login
    // result is the only packet to come back.
    client.send({&login, &logout});
    const ReadBatch answer = client.receivePackets();
    ASSERT_EQ(answer.packets.size(), 1u) << answer.error;
    const auto& result = static_cast<const QUADRON::S2CPacketLoginResult&>(*answer.packets[0]);
    EXPECT_EQ(result.getPacketId(), 2);
    EXPECT_EQ(result.resultCode, 4);
    EXPECT_TRUE(result.needShowLuaErrorMessage);

    // No waiting is needed: the server records the whole message before it answers the login in
    // it.
    const std::vector<TestGameServer::ReceivedPacket> packets = server.packets();
    ASSERT_EQ(packets.size(), 2u);
    const std::uint64_t clientGuid = client.peer().GetMyGUID().g;
    for (const TestGameServer::ReceivedPacket& packet : packets)
    {
        EXPECT_EQ(packet.guid, clientGuid);
        EXPECT_EQ(packet.packet->senderGuid, clientGuid);
        // The connection notice goes to connectionEvents() and not to messages(), so the first
        // batch has index 0.
        EXPECT_EQ(packet.message, 0u) << "both came in one message";
        EXPECT_GE(packet.arrival, before);
    }
    EXPECT_EQ(static_cast<const QUADRON::C2SPacketLogin&>(*packets[0].packet).nickName, "nick");
    EXPECT_EQ(packets[1].packet->getPacketId(), 4);
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].error, "");
    // The token came in with the login, so the lines written for that packet are the ones that
    // could show it.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    EXPECT_FALSE(logLines().empty());
}

TEST_F(TestGameServerTest, ATimeSyncRequestIsAnsweredFromTheTestsClock)
{
    // The fixed clock replaces the time since start, which would differ from run to run.
    server.setClock([] { return 5000u; });
    startWith("login none\n");
    TestKitClient client;
    ASSERT_NE(client.connect(server.port()), RakNet::UNASSIGNED_RAKNET_GUID.g);
    QUADRON::C2SPacketSntp request;
    request.clientTime = 1200;
    client.send({&request});
    const ReadBatch answer = client.receivePackets();
    ASSERT_EQ(answer.packets.size(), 1u) << answer.error;
    const auto& sntp = static_cast<const QUADRON::S2CPacketSntp&>(*answer.packets[0]);
    EXPECT_EQ(sntp.serverTime, 5000u);
    // 5000 on the server less the 1200 the client sent.
    EXPECT_EQ(sntp.timeDelta, 3800u);
}

TEST_F(TestGameServerTest, AScenarioArrivesInOrderAndEndsWithItsClose)
{
    // The first two packets are adjacent and share a batch, 48 and 17 bits long; the wait ends it.
    // The raw step skips the batch writer, so C8 is the message's first byte, followed by the top
    // bit of 80. In the last packet 07 is the id and 05 the control version.
    startWith("start connect\n"
              "packet 05 0E 00 00 C8 42\n"
              "packet 17: 02 00 80\n"
              "wait 20\n"
              "raw 9: C8 80   # an unknown identifier\n"
              "packet 07 05\n"
              "close\n");
    TestKitClient client;
    const std::uint64_t serverGuid = client.connect(server.port());
    ASSERT_NE(serverGuid, RakNet::UNASSIGNED_RAKNET_GUID.g);
    const ReadBatch first = client.receivePackets();
    // One message for two steps shows that the writer was not flushed between them.
    ASSERT_EQ(first.packets.size(), 2u) << first.error;
    EXPECT_EQ(first.packets[0]->getPacketId(), 5);
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketEntityHP&>(*first.packets[0]).hp, 100.0f);
    EXPECT_EQ(first.packets[1]->getPacketId(), 2);
    const TestKitClient::Message raw = client.receive();
    EXPECT_EQ(raw.bitSize, 9u);
    EXPECT_EQ(raw.bytes, (std::vector<std::uint8_t>{0xC8, 0x80}));
    const ReadBatch last = client.receivePackets();
    ASSERT_EQ(last.packets.size(), 1u) << last.error;
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketPlayerCtrlVer&>(*last.packets[0]).controlVersion, 5);
    const TestKitClient::Message closed = client.receive();
    EXPECT_EQ(closed.identifier, RakNet::ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(closed.guid, serverGuid);
    // The server closes the connection and erases the client under one lock, which clients() also
    // takes, so the list is already empty when the notice has arrived.
    EXPECT_TRUE(server.clients().empty());
}

TEST_F(TestGameServerTest, ASilentServerIsLostAndAClientsCloseIsRecorded)
{
    startWith("");
    TestKitClient leaving;
    const std::uint64_t serverGuid = leaving.connect(server.port());
    ASSERT_NE(serverGuid, RakNet::UNASSIGNED_RAKNET_GUID.g);
    const std::uint64_t leavingGuid = leaving.peer().GetMyGUID().g;
    leaving.peer().CloseConnection(
        RakNet::AddressOrGUID{RakNet::RakNetGUID{serverGuid, 0}, RakNet::UNASSIGNED_SYSTEM_ADDRESS}, true, 0,
        RakNet::LOW_PRIORITY);
    // The client's close reaches the server's thread some time later, so the test waits for the
    // event. The condition may call connectionEvents() because waitUntil releases the lock around
    // it.
    ASSERT_TRUE(server.waitUntil(
        [&]
        {
            for (const TestGameServer::ConnectionEvent& event : server.connectionEvents())
                if (event.guid == leavingGuid && event.identifier == RakNet::ID_DISCONNECTION_NOTIFICATION)
                    return true;
            return false;
        },
        3000ms));

    TestKitClient client;
    // The test leans on the time scale from SetUp: at 0.05, 4000 ms become 200 ms, well inside the
    // 3000 ms that receive() waits.
    client.peer().SetTimeoutTime(4000, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    ASSERT_NE(client.connect(server.port()), RakNet::UNASSIGNED_RAKNET_GUID.g);
    // A silent server sends no closing notice, so the client can learn of the loss only from its
    // own timeout.
    server.setSilent(true);
    EXPECT_EQ(client.receive().identifier, RakNet::ID_CONNECTION_LOST);
}
}
