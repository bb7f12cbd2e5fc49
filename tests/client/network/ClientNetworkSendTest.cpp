#include "tests/client/network/ClientNetworkTestSupport.h"

namespace ClientNetworkTest
{
namespace
{
using ClientNetworkSend = NetworkFixture;

TEST_F(ClientNetworkSend, APositiveSendFrameTimeStopsTheFlushRequests)
{
    struct Case
    {
        std::int32_t milliseconds;
        bool flushRequested;
    };
    const Case cases[] = {{50, false}, {1, false}, {0, true}, {-5, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.milliseconds);
        network->resetRaknetInstance(); // a transport that no flush was requested of
        network->setSendFrameTime(c.milliseconds);
        EXPECT_EQ(network->getTransport()->getSendInterval(), c.milliseconds);
        network->tick();
        EXPECT_EQ(network->getTransport()->isFlushRequested(), c.flushRequested);
    }
}

TEST_F(ClientNetworkSend, ANewTransportStartsWithoutInterval)
{
    network->setSendFrameTime(50);
    const std::shared_ptr<QUADRON::RaknetInstance> old = network->getTransport();
    network->resetRaknetInstance();
    EXPECT_TRUE(old->isStopped());
    EXPECT_NE(network->getTransport(), old);
    EXPECT_EQ(network->getTransport()->getSendInterval(), 0);
    EXPECT_TRUE(network->isSendByInterval());
    network->tick();
    EXPECT_FALSE(network->getTransport()->isFlushRequested()) << "the switch stays until set again";
}

TEST_F(ClientNetworkSend, PingReadsMinusThreeUntilTheFirstTick)
{
    EXPECT_EQ(network->getPing(), -3);
    network->tick();
    EXPECT_EQ(network->getPing(), 0) << "the transport's, which has not run";
}

TEST_F(ClientNetworkSend, WithoutAConnectionSentPacketsAreReleasedAtOnce)
{
    std::weak_ptr<QUADRON::DataPacket> last;
    for (int i = 0; i < 10000; ++i)
    {
        auto packet = std::make_shared<QUADRON::C2SPacketSntp>();
        last = packet;
        network->sendPacket(std::move(packet));
        ASSERT_TRUE(last.expired()) << "packet " << i << " is held somewhere";
    }
    const std::size_t logouts = LogCapture::countContaining("logout");
    network->logout();
    EXPECT_EQ(LogCapture::countContaining("logout"), logouts + 1);
}

TEST_F(ClientNetworkSend, DestructionReleasesEveryPacket)
{
    auto login = std::make_shared<QUADRON::C2SPacketLogin>();
    std::vector<std::weak_ptr<QUADRON::DataPacket>> held{login};
    network->connect("gameserver.invalid", 19130, std::move(login));
    for (int i = 0; i < 3; ++i)
    {
        std::shared_ptr<QUADRON::DataPacket> packet = scriptPacket();
        held.push_back(packet);
        network->pushPacket(packet);
    }
    EXPECT_EQ(network->getQueuedPacketCount(), 4u) << "the failed connection's event and three packets";
    const std::shared_ptr<QUADRON::RaknetInstance> transport = network->getTransport();
    ZEPH::Singleton<ClientNetwork>::destroy();
    EXPECT_TRUE(transport->isStopped());
    for (const std::weak_ptr<QUADRON::DataPacket>& packet : held)
        EXPECT_TRUE(packet.expired());
}
}
}
