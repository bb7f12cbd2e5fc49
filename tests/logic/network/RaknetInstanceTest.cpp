#include "logic/network/RaknetInstance.h"
#include "logic/network/PacketCatalogue.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using QUADRON::RaknetInstance;
using ConnEvent = RaknetInstance::ConnEvent;

class RaknetInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }
};

TEST_F(RaknetInstanceTest, SetupGivesThePeerItsTimeOutAndLogsTheThreshold)
{
    const std::size_t logged = LogCapture::countContaining("RaknetInstance::m_recvedTimeoutThreshold=1260000");
    RaknetInstance transport("0123456789012345678901", 0, 0);
    EXPECT_EQ(transport.getRecvedTimeoutThreshold(), 1260000);
    EXPECT_EQ(LogCapture::countContaining("RaknetInstance::m_recvedTimeoutThreshold=1260000"), logged + 1);
    EXPECT_EQ(transport.getLocalAddress(), "0123456789012345678") << "at most 19 characters";
    EXPECT_EQ(transport.getPing(), 0);
    EXPECT_EQ(transport.getSendInterval(), 0);
    EXPECT_FALSE(transport.isFlushRequested());
}

TEST_F(RaknetInstanceTest, AConnectThatCannotStartReportsTheFailureBeforeItReturns)
{
    RaknetInstance transport("", 0, 0);
    std::vector<ConnEvent> events;
    std::vector<std::thread::id> threads;
    std::vector<std::shared_ptr<QUADRON::DataPacket>> received;
    transport.setPacketCallback(
        [&](const std::shared_ptr<QUADRON::DataPacket>& packet)
        {
            ASSERT_TRUE(packet->isConnEvent());
            received.push_back(packet);
            events.push_back(static_cast<const RaknetInstance::ConnEventPacket&>(*packet).event);
            threads.push_back(std::this_thread::get_id());
        });
    auto first = std::make_shared<QUADRON::C2SPacketLogout>();
    std::weak_ptr<QUADRON::DataPacket> firstHeld = first;
    transport.connect("gameserver.invalid", 19130, std::move(first));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ConnEvent::emConnectFailed);
    EXPECT_EQ(events[0].guid, ~std::uint64_t{0});
    EXPECT_EQ(events[0].address, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(received[0]->getPacketId(), 0);
    EXPECT_EQ(received[0]->getChannel(), 0);
    EXPECT_EQ(received[0]->senderGuid, 0u);
    EXPECT_FALSE(firstHeld.expired()) << "kept for a connection that is accepted";
}

TEST_F(RaknetInstanceTest, WithoutACallbackTheEventIsDropped)
{
    RaknetInstance transport("", 0, 0);
    transport.connect("gameserver.invalid", 19130, nullptr);
    transport.setPacketCallback([](const std::shared_ptr<QUADRON::DataPacket>&) { FAIL() << "a late delivery"; });
}

TEST_F(RaknetInstanceTest, ShutdownHappensOnceAndTheDestructorReleasesTheFirstPacket)
{
    auto first = std::make_shared<QUADRON::C2SPacketLogout>();
    std::weak_ptr<QUADRON::DataPacket> firstHeld = first;
    {
        RaknetInstance transport("", 0, 0);
        transport.connect("127.0.0.1", 19130, std::move(first));
        transport.shutdown();
        EXPECT_TRUE(transport.isStopped());
        transport.shutdown();
        EXPECT_TRUE(transport.isStopped());
    }
    EXPECT_TRUE(firstHeld.expired());
}
}
