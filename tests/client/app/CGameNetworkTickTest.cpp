/*
 * Checks when NetworkTick ticks the client network, makes a lost connection again and sends a
 * ping. The tests set the connection state and the engine's clock by hand, call NetworkTick
 * directly and read the recorded connects, ticks and pings. A world must exist before anything is
 * ticked, so most tests first go through enterWorld, which also clears the counters.
 */
#include "tests/client/app/CGameFrameFixture.h"
#include "tests/engine/system/LoopbackResponder.h"

#include "client/network/ClientNetwork.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"

#include <chrono>
#include <thread>

namespace
{
class CGameNetworkTickTest : public CGameFrameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that nothing it installs can replace the two hooks below.
        // They make the network a real singleton that can be destroyed and created again.
        CGameFrameFixture::SetUp();
        GameClient::CGameHooks& hooks = game->getHooks();
        hooks.network.recreate = [] { return ZEPH::Singleton<QUADRON::ClientNetwork>::create(); };
        hooks.network.destroy = [] { ZEPH::Singleton<QUADRON::ClientNetwork>::destroy(); };
    }

    void startMultiplayer()
    {
        GameClient::StartParameter parameters = startParameter();
        parameters.isMultiplayerGame = true;
        parameters.reqId = "r7";
        start(parameters);
    }
    // The two frames that build the world.
    void enterWorld()
    {
        frame();
        frame();
        ASSERT_NE(game->getQuadron()->world, nullptr);
        // The frames that build the world may tick the network too; the tests count from here.
        networkTicks = 0;
        clearCalls();
    }
    // The engine's clock is kept in microseconds.
    void setEngineMilliseconds(std::int64_t milliseconds) { engineUs = milliseconds * 1000; }
};

TEST_F(CGameNetworkTickTest, NothingRunsInSinglePlayerOrWhileTheConnectionIsNotToBeUsed)
{
    start(startParameter()); // single player
    ASSERT_NE(game->getClientNetwork(), nullptr);
    enterWorld();
    networkState = 1;
    // Late enough for a ping to be due, so its absence comes from the single-player game and not
    // from the clock.
    setEngineMilliseconds(9000);
    clearCalls();
    game->NetworkTick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(networkTicks, 0);
    EXPECT_EQ(game->getNetPing(), 999);

    // The game now counts as multiplayer, which leaves state 3 as the reason for doing nothing.
    game->getQuadron()->singleGame = false;
    networkState = 3;
    game->NetworkTick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(networkTicks, 0);
}

TEST_F(CGameNetworkTickTest, ALostConnectionIsMadeAgainAndTickedInTheSameCall)
{
    startMultiplayer();
    networkState = 0;
    enterWorld();
    ASSERT_EQ(connects.size(), 1u) << "the map start connects";
    QUADRON::ClientNetwork* before = game->getClientNetwork();
    ASSERT_NE(before, nullptr);

    networkState = 6;
    clearCalls();
    game->NetworkTick();
    EXPECT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects.back(), "127.0.0.1:19130");
    EXPECT_EQ(lastLogin->requestId, "r7");
    EXPECT_NE(game->getClientNetwork(), nullptr);
    // A retry may replace the network object, so the game's pointer must follow the singleton.
    EXPECT_EQ(QUADRON::ClientNetwork::Instance(), game->getClientNetwork());
    EXPECT_EQ(networkTicks, 1);
    EXPECT_EQ(loggedCount("game:network on retry connect."), 1u);

    // Without a world there is nothing to tick.
    game->getQuadron()->unInit();
    networkState = 0;
    game->NetworkTick();
    // The count stays at the one tick from the retry.
    EXPECT_EQ(networkTicks, 1);
}

TEST_F(CGameNetworkTickTest, PingsEveryFiveSecondsOfEngineTimeAndShows999UntilAnAnswer)
{
    // The answer is held back so that it cannot land within the call that sends the probe.
    LoopbackResponder responder{LoopbackResponder::Held{}};
    game->getHooks().frame.pingUdpPort = responder.port();
    startMultiplayer();
    enterWorld();
    networkState = 1;

    setEngineMilliseconds(5000);
    clearCalls();
    game->NetworkTick();
    EXPECT_EQ(countOf("Pinger::Ping"), 0u) << "not above 5000 ms yet";

    // The wait must be longer than 5000 ms. This ping goes out at 5001, so the next is due after
    // 10001, which means at 10002.
    setEngineMilliseconds(5001);
    game->NetworkTick();
    EXPECT_DOUBLE_EQ(argumentOf("Pinger::Ping"), 5001.0);
    EXPECT_EQ(game->getNetPing(), 999);
    EXPECT_FALSE(responder.received().empty()) << "the probe reached the responder";

    // The answer lands on the pinger's thread; it becomes the ping with the next request.
    responder.release();
    // The limit turns an answer that never arrives into a failed assertion below instead of an
    // endless loop.
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!game->hasPingOutcome() && std::chrono::steady_clock::now() < hung)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(game->hasPingOutcome());
    setEngineMilliseconds(10001);
    clearCalls();
    game->NetworkTick();
    EXPECT_EQ(countOf("Pinger::Ping"), 0u);
    // The answer is already here, but the shown value changes only when the next ping is sent.
    EXPECT_EQ(game->getNetPing(), 999);

    setEngineMilliseconds(10002);
    game->NetworkTick();
    EXPECT_EQ(countOf("Pinger::Ping"), 1u);
    EXPECT_GE(game->getNetPing(), 0);
    EXPECT_LT(game->getNetPing(), 999);
}

TEST_F(CGameNetworkTickTest, NoPingWhileConnecting)
{
    startMultiplayer();
    enterWorld();
    networkState = 0;
    // Far beyond the interval, so only the connecting state holds the ping back; the network
    // itself is still ticked.
    setEngineMilliseconds(60000);
    clearCalls();
    game->NetworkTick();
    EXPECT_EQ(countOf("Pinger::Ping"), 0u);
    EXPECT_EQ(networkTicks, 1);
}
}
