#include "tests/client/network/ClientNetworkTestSupport.h"

#include "client/entity/ControlBase.h"
#include "logic/world/WorldTickClock.h"
#include "platform/rudp/PeerTestHooks.h"
#include "tests/support/gameserver/TestGameServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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
        createWorldWithMainPlayer();
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        ZEPH::Singleton<ClientNetwork>::destroy();
        server.stop();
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
    // The client's answer to the server's time sync.
    static constexpr unsigned short TimeSyncReplyId = 9;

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
    // Ticks the client until the server holds count packets.
    bool tickUntilServerReceives(std::size_t count)
    {
        const auto until = Clock::now() + 5s;
        while (server.packets().size() < count && Clock::now() < until)
        {
            network->tick();
            std::this_thread::sleep_for(1ms);
        }
        return server.packets().size() >= count;
    }

    // The world's clock, standing still clientMs after its start (and base), which is counter 0.
    QUADRON::WorldTickClock& installClientClock()
    {
        auto clock = std::make_unique<QUADRON::WorldTickClock>(
            [this] { return clientMs.load() * QUADRON::WorldTickClock::NsPerMs; },
            QUADRON::WorldTickClock::NsPerSecond);
        QUADRON::WorldTickClock& held = *clock;
        world->setTickClock(std::move(clock));
        return held;
    }

    // Before the server, which may read it from its thread until it stops.
    std::atomic<std::int64_t> clientMs{0};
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
    // The answer to the server's time sync goes whenever the sync came: it may follow the login.
    const auto idsButTheTimeSyncReply = [this] {
        std::vector<unsigned short> ids = serverPacketIds();
        std::erase(ids, TimeSyncReplyId);
        return ids;
    };
    ASSERT_TRUE(server.waitUntil([&] { return idsButTheTimeSyncReply().size() >= 2; }, 5s));
    EXPECT_EQ(idsButTheTimeSyncReply(), (std::vector<unsigned short>{8, 3}));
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
    const unsigned short logoutId = 4;
    ASSERT_TRUE(server.waitUntil([&] { return std::ranges::count(serverPacketIds(), logoutId) > 0; }, 5s));
    // The answer to the server's time sync goes whenever the sync came, before or after the logout.
    std::vector<unsigned short> ids = serverPacketIds();
    std::erase(ids, TimeSyncReplyId);
    EXPECT_EQ(ids, (std::vector<unsigned short>{8, 3, logoutId}));
}

TEST_F(ClientNetworkServer, TheServersTimeSyncIsAnsweredAndSetsTheClockToTheServersTime)
{
    // No time request of the client's own, whose answer would move the clock first.
    world->setTickClock(nullptr);
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(serverReceives(1));

    clientMs = 1030;
    QUADRON::WorldTickClock& clock = installClientClock();

    auto sync = std::shared_ptr<QUADRON::S2CPacketSntp>(new QUADRON::S2CPacketSntp());
    sync->timeDelta = 20;
    sync->serverTime = 1000;
    const std::size_t synced = LogCapture::countContaining("SyncTick now tick 20 rtt 50");
    server.sendPackets(server.clients()[0], {sync});
    tickUntilServerReceives(2);
    ASSERT_EQ(serverPacketIds(), (std::vector<unsigned short>{3, 9}));
    const auto& reply = static_cast<const QUADRON::C2SPacketSntpReply&>(*server.packets()[1].packet);
    EXPECT_EQ(reply.timeDelta, 30u);
    EXPECT_EQ(reply.clientTime, 1030u);
    EXPECT_EQ(clock.getElapsedMs(), 1025) << "the server's time, not twice the rest behind it";
    EXPECT_EQ(clock.getCurrentTick(), 20);
    EXPECT_EQ(LogCapture::countContaining("SyncTick now tick 20 rtt 50"), synced + 1);
}

// A second sync, on the reconnect, after the first has moved the clock's base to the server's
// time: both ends of its round trip are the time since the start, and the clock goes on
// where it stood instead of leaping by half the two clocks' difference.
TEST_F(ClientNetworkServer, ATimeSyncAfterAReconnectMeasuresOnTheClockTheRequestWasStampedWith)
{
    constexpr std::int64_t serverAhead = 99000;
    constexpr std::int64_t oneWay = 20;
    // Read when a request arrives: the way there has passed on the client, the way back is
    // counted in as well, and the server answers with its time at the arrival.
    server.setClock(
        [this]
        {
            const std::int64_t arrival = clientMs.fetch_add(2 * oneWay) + oneWay;
            return static_cast<std::uint32_t>(arrival + serverAhead);
        });
    clientMs = 1000;
    QUADRON::WorldTickClock& clock = installClientClock();
    const auto reply = [this](std::size_t index)
    { return static_cast<const QUADRON::C2SPacketSntpReply&>(*server.packets()[index].packet); };

    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(tickUntilServerReceives(3));
    ASSERT_EQ(serverPacketIds(), (std::vector<unsigned short>{8, 3, 9}));
    EXPECT_EQ(static_cast<const QUADRON::C2SPacketSntp&>(*server.packets()[0].packet).clientTime, 1000u);
    EXPECT_EQ(reply(2).clientTime, 1040u);
    EXPECT_EQ(clock.getElapsedMs(), 100040);
    EXPECT_EQ(clock.getCurrentTick(), 2000);

    // Four seconds on, the server closes and the client connects again.
    clientMs = 5000;
    ASSERT_EQ(clock.getElapsedMs(), 104000);
    server.closeWithNotice(server.clients()[0]);
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateIdle));
    network->resetRaknetInstance();
    const std::size_t synced = LogCapture::countContaining("SyncTick now tick 2080 rtt 40");
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(tickUntilServerReceives(6));
    ASSERT_EQ(serverPacketIds(), (std::vector<unsigned short>{8, 3, 9, 8, 3, 9}));
    EXPECT_EQ(static_cast<const QUADRON::C2SPacketSntp&>(*server.packets()[3].packet).clientTime, 5000u);
    EXPECT_EQ(reply(5).clientTime, 5040u);
    EXPECT_EQ(reply(5).timeDelta, static_cast<std::uint32_t>(5040 - (5020 + serverAhead)));
    EXPECT_EQ(clock.getElapsedMs(), 104040) << "the server's time, where the clock already stood";
    EXPECT_EQ(clock.getCurrentTick(), 2080);
    EXPECT_EQ(LogCapture::countContaining("SyncTick now tick 2080 rtt 40"), synced + 1);
}

TEST_F(ClientNetworkServer, MovementCarriesTheServersControlVersionAndAGameOverLogsOut)
{
    network->connect("127.0.0.1", server.port(), std::make_shared<QUADRON::C2SPacketLogin>());
    ASSERT_TRUE(tickUntilState(ClientNetwork::emStateConnected));
    ASSERT_TRUE(serverReceives(2));
    QUADRON::ControlBase* control = QUADRON::Quadron::Instance()->playerControl;
    const auto firstOf = [this](unsigned short id) -> std::shared_ptr<QUADRON::DataPacket>
    {
        for (const auto& received : server.packets())
            if (received.packet->getPacketId() == id)
                return received.packet;
        return nullptr;
    };
    const auto tickUntilReceived = [&](unsigned short id)
    {
        const auto until = Clock::now() + 5s;
        while (firstOf(id) == nullptr && Clock::now() < until)
        {
            network->tick();
            std::this_thread::sleep_for(1ms);
        }
        return firstOf(id);
    };

    auto version = std::shared_ptr<QUADRON::S2CPacketPlayerCtrlVer>(new QUADRON::S2CPacketPlayerCtrlVer());
    version->controlVersion = 42;
    server.sendPackets(server.clients()[0], {version});
    const auto until = Clock::now() + 5s;
    while (control->m_controlVersion != 42 && Clock::now() < until)
    {
        network->tick();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(control->m_controlVersion, 42);

    control->attach(player.get());
    player->setPosition(ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    control->sendMovePacket();
    control->attach(nullptr);
    const std::shared_ptr<QUADRON::DataPacket> movement = tickUntilReceived(QUADRON::C2SPacketPlayerMovement().getPacketId());
    ASSERT_NE(movement, nullptr);
    const auto& move = static_cast<const QUADRON::C2SPacketPlayerMovement&>(*movement);
    EXPECT_EQ(move.controlVersion, 42);
    EXPECT_EQ(move.posY, 5.0f);

    auto over = std::shared_ptr<QUADRON::S2CPacketGameOver>(new QUADRON::S2CPacketGameOver());
    over->resultCode = 5;
    server.sendPackets(server.clients()[0], {over});
    EXPECT_NE(tickUntilReceived(QUADRON::C2SPacketLogout().getPacketId()), nullptr);
    EXPECT_EQ(playerEvents(), (Trace{"connEvent:0:player", "gameOverEvent:5:player"}));
}
}
}
