#include "tests/client/network/ClientNetworkTestSupport.h"

#include "logic/world/WorldTickClock.h"
#include "platform/rudp/PeerTestHooks.h"
#include "tests/support/gameserver/TestGameServer.h"

#include <chrono>
#include <thread>

// The client network object and its transport against the test game server on 127.0.0.1.
namespace ClientNetworkTest
{
namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class ClientNetworkServer : public NetworkFixture
{
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        RakNet::PeerTestHooks::setTimeScale(0.02);
        clock.start();
        QUADRON::ClientNetworkGameHooks hooks;
        hooks.worldTickClock = [this] { return &clock; };
        ClientNetwork::setGameHooks(std::move(hooks));
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        ZEPH::Singleton<ClientNetwork>::destroy();
        server.stop();
        ClientNetwork::setGameHooks({});
        RakNet::PeerTestHooks::setTimeScale(1.0);
        NetworkFixture::TearDown();
    }

    bool tickUntilState(std::int32_t state)
    {
        const auto until = Clock::now() + 5s;
        while (network->state != state && Clock::now() < until)
        {
            network->tick();
            std::this_thread::sleep_for(1ms);
        }
        return network->state == state;
    }
    std::vector<unsigned short> serverPacketIds()
    {
        std::vector<unsigned short> ids;
        for (const auto& packet : server.packets())
            ids.push_back(packet.packet->getPacketId());
        return ids;
    }
    bool serverReceives(std::size_t count)
    {
        return server.waitUntil([&] { return server.packets().size() >= count; }, 5s);
    }

    QUADRON::WorldTickClock clock;
    TestSupport::TestGameServer server;
};

TEST_F(ClientNetworkServer, ConnectingTakesTheServersGuidAndSendsTheTimeSyncBeforeTheLogin)
{
    server.setSilent(true);
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    // Before the success: dropped by the transport, without a word.
    const std::size_t lines = LogCapture::texts().size();
    std::shared_ptr<QUADRON::DataPacket> early = std::make_shared<QUADRON::C2SPacketScriptPacket>();
    const std::weak_ptr<QUADRON::DataPacket> earlyHeld = early;
    network->sendPacket(std::move(early));
    const auto until = Clock::now() + 5s;
    while (!earlyHeld.expired() && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(earlyHeld.expired());
    EXPECT_EQ(LogCapture::texts().size(), lines);
    server.setSilent(false);

    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    EXPECT_EQ(network->getSessionId(), server.guid());
    EXPECT_EQ(trace, Trace{"success"});
    ASSERT_TRUE(serverReceives(2));
    EXPECT_EQ(serverPacketIds(), (std::vector<unsigned short>{8, 3}));
}

TEST_F(ClientNetworkServer, TheServersCloseGivesOneDisconnect)
{
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(server.waitUntil([&] { return !server.clients().empty(); }, 5s));
    server.closeWithNotice(server.clients()[0]);
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateIdle));
    std::this_thread::sleep_for(50ms);
    network->tick();
    EXPECT_EQ(trace, (Trace{"success", "disconnect"}));
}

TEST_F(ClientNetworkServer, ALogoutFollowedAtOnceByTheDestructionReachesTheServer)
{
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(serverReceives(2));
    network->logout();
    ZEPH::Singleton<ClientNetwork>::destroy();
    network = nullptr;
    ASSERT_TRUE(serverReceives(3));
    EXPECT_EQ(serverPacketIds(), (std::vector<unsigned short>{8, 3, 4}));
}
}
}
