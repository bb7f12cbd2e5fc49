#include "tests/client/network/ClientNetworkTestSupport.h"

#include "logic/world/WorldTickClock.h"

namespace ClientNetworkTest
{
namespace
{
class ClientNetworkEvents : public NetworkFixture
{
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        createWorldWithMainPlayer();
    }

    // Pushes the event, dispatches it and answers what it caused.
    void arrive(std::int32_t type)
    {
        trace.clear();
        shell.reports.clear();
        runScript("events = {}");
        network->pushPacket(connEventPacket(type));
        network->handlePackets();
    }

    // A failed connection through the transport, the way the application connects: a name that
    // never resolves makes the connect fail at once.
    void connectAndFail(std::shared_ptr<QUADRON::DataPacket> login = nullptr)
    {
        trace.clear();
        shell.reports.clear();
        runScript("events = {}");
        network->connect("gameserver.invalid", 19130, std::move(login));
        network->handlePackets();
    }
};

TEST_F(ClientNetworkEvents, EachEventAgainstTheStateAtArrival)
{
    struct Case
    {
        std::int32_t stateBefore;
        std::int32_t type;
        std::int32_t stateAfter;
        const char* raised;
        Trace reports;
        const char* logLine;
    };
    const Case cases[] = {
        {0, ConnEvent::emConnectSuc, 1, "success", {}, "_ClientNetwork_handleConnectEvent_emConnectSuc"},
        {0, ConnEvent::emConnectTimeout, 4, "timeout",
         {"korvex_game_error_code_new=sample 4", "korvex_enter_game_status_new=sample 4"},
         "_ClientNetwork_handleConnectEvent_emConnectTimeout"},
        {1, ConnEvent::emConnectTimeout, 4, "timeout",
         {"korvex_game_error_code_new=sample 4", "korvex_enter_game_status_new=sample 4"},
         "_ClientNetwork_handleConnectEvent_emConnectTimeout"},
        {2, ConnEvent::emConnectTimeout, 4, "timeout", {"korvex_game_disconnect=sample 2"},
         "_ClientNetwork_handleConnectEvent_emConnectTimeout"},
        {2, ConnEvent::emConnectKickOut, 4, "kickout", {}, "_ClientNetwork_handleConnectEvent_emConnectKickOut"},
        {1, ConnEvent::emDisconnect, 4, "disconnect", {}, "_ClientNetwork_handleConnectEvent_emDisconnect"},
        {2, 7, 4, "disconnect", {}, "_ClientNetwork_handleConnectEvent_emDisconnect"},
    };
    for (const bool withMainPlayer : {true, false})
    {
        QUADRON::Quadron::Instance()->setMainPlayer(withMainPlayer ? player.get() : nullptr);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << "state " << c.stateBefore << ", type " << c.type
                                              << (withMainPlayer ? ", main player" : ", no main player"));
            network->state = c.stateBefore;
            const std::size_t logged = LogCapture::countContaining(c.logLine);
            arrive(c.type);
            EXPECT_EQ(network->state, c.stateAfter);
            EXPECT_EQ(trace, Trace{c.raised});
            EXPECT_EQ(shell.reports, c.reports);
            EXPECT_EQ(LogCapture::countContaining(c.logLine), logged + 1);
            const Trace connEvent{"connEvent:" + std::to_string(c.type) + ":player"};
            EXPECT_EQ(playerEvents(), withMainPlayer ? connEvent : Trace{});
        }
    }
}

TEST_F(ClientNetworkEvents, SuccessTakesTheSessionAndReleasesThePendingLogin)
{
    auto login = std::make_shared<QUADRON::C2SPacketLogin>();
    const std::weak_ptr<QUADRON::DataPacket> pending = login;
    connectAndFail(std::move(login));
    EXPECT_FALSE(pending.expired()) << "kept until a connection succeeds";

    const std::size_t sntpLogged = LogCapture::countContaining("Send sntp packet");
    world->setTickClock(nullptr);
    network->pushPacket(connEventPacket(ConnEvent::emConnectSuc, 0x1234567890ull));
    network->handlePackets();
    EXPECT_EQ(network->getSessionId(), 0x1234567890ull);
    EXPECT_EQ(network->state, ClientNetwork::emStateConnected);
    EXPECT_EQ(trace.back(), "success");
    EXPECT_TRUE(pending.expired());
    EXPECT_EQ(LogCapture::countContaining("Send sntp packet"), sntpLogged) << "the world has no clock";

    world->setTickClock(std::make_unique<QUADRON::WorldTickClock>());
    network->pushPacket(connEventPacket(ConnEvent::emConnectSuc, 5));
    network->handlePackets();
    EXPECT_EQ(network->getSessionId(), 5u);
    EXPECT_EQ(LogCapture::countContaining("Send sntp packet"), sntpLogged + 1);

    player.reset();
    QUADRON::Quadron::Instance()->unInit();
    world = nullptr;
    network->pushPacket(connEventPacket(ConnEvent::emConnectSuc, 6));
    network->handlePackets();
    EXPECT_EQ(LogCapture::countContaining("Send sntp packet"), sntpLogged + 1) << "no client world";
}

TEST_F(ClientNetworkEvents, TheFirstFailureOfTheProcessRetriesAndLaterOnesFail)
{
    inFreshProcess(
        [this]
        {
            connectAndFail();
            EXPECT_EQ(network->state, ClientNetwork::emStateConnectFailed);
            EXPECT_EQ(trace, Trace{"retry"});
            EXPECT_EQ(shell.reports, (Trace{"korvex_game_retry_connect=sample 1", "korvex_enter_game_status_new=sample 1"}));
            EXPECT_EQ(playerEvents(), Trace{"connEvent:1:player"});
            EXPECT_TRUE(ClientNetwork::hasRetriedOnce());

            const Trace later{"korvex_game_error_code_new=sample 6", "korvex_enter_game_status_new=sample 6"};
            const std::size_t retryFailed =
                LogCapture::countContaining("_ClientNetwork_handleConnectEvent_emConnectFailed_retry_failed");
            network->resetRaknetInstance();
            connectAndFail();
            EXPECT_EQ(trace, Trace{"failure"});
            EXPECT_EQ(shell.reports, later);

            arrive(ConnEvent::emConnectSuc);
            arrive(ConnEvent::emConnectFailed);
            EXPECT_EQ(trace, Trace{"failure"}) << "also after a success";
            EXPECT_EQ(shell.reports, later);

            network = ZEPH::Singleton<ClientNetwork>::create();
            connectAndFail();
            EXPECT_EQ(trace, Trace{"failure"}) << "also in a new network object";
            EXPECT_EQ(shell.reports, later);
            EXPECT_EQ(network->state, ClientNetwork::emStateConnectFailed);
            EXPECT_EQ(LogCapture::countContaining("_ClientNetwork_handleConnectEvent_emConnectFailed_retry_failed"),
                      retryFailed + 3);
        });
}

TEST_F(ClientNetworkEvents, WithATeamTheFirstFailureRaisesNoRetry)
{
    inFreshProcess(
        [this]
        {
            GameClient::CGame::Instance()->getStartParameter().enterGameWithTeam = true;
            connectAndFail();
            EXPECT_EQ(trace, Trace{});
            EXPECT_EQ(shell.reports, (Trace{"korvex_game_retry_connect=sample 1", "korvex_enter_game_status_new=sample 1"}));
            arrive(ConnEvent::emConnectFailed);
            EXPECT_EQ(trace, Trace{"failure"});
        });
}
}
}
