/*
 * Checks the transport on its own, with no server: its starting values, a connect that fails on
 * the spot, shutdown, and the decoding of a batch handed straight to handleNormalData. A callback
 * set through setPacketCallback receives both packets and connection events, and its return value
 * says whether the owner can take more. Weak pointers show how long the transport keeps the first
 * packet given to connect.
 */
#include "logic/network/RaknetInstance.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"
#include "logic/network/PacketWriter.h"
#include "platform/rudp/BitStream.h"
#include "platform/rudp/RakNetTypes.h"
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
    // The argument has 22 characters, of which the last three are cut.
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
            EXPECT_TRUE(packet->isConnEvent());
            // Stops before the cast below, which is valid only for a connection event; EXPECT_TRUE
            // alone would let the callback run on into it.
            if (!packet->isConnEvent())
                return true;
            received.push_back(packet);
            events.push_back(static_cast<const RaknetInstance::ConnEventPacket&>(*packet).event);
            threads.push_back(std::this_thread::get_id());
            return true;
        });
    auto first = std::make_shared<QUADRON::C2SPacketLogout>();
    std::weak_ptr<QUADRON::DataPacket> firstHeld = first;
    // The .invalid domain is reserved and does not resolve, so no connection is begun. The event
    // arrives on this thread, inside the call, which is why the vectors need no lock.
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
    // Set only after the event has been and gone: one kept for later would now reach this callback
    // and fail the test.
    transport.setPacketCallback(
        [](const std::shared_ptr<QUADRON::DataPacket>&)
        {
            ADD_FAILURE() << "a late delivery";
            return true;
        });
}

TEST_F(RaknetInstanceTest, ShutdownHappensOnceAndTheDestructorReleasesTheFirstPacket)
{
    auto first = std::make_shared<QUADRON::C2SPacketLogout>();
    std::weak_ptr<QUADRON::DataPacket> firstHeld = first;
    {
        RaknetInstance transport("", 0, 0);
        // Moved in, so from here the transport is the one to keep the packet alive, and firstHeld
        // shows when it lets go.
        transport.connect("127.0.0.1", 19130, std::move(first));
        transport.shutdown();
        EXPECT_TRUE(transport.isStopped());
        transport.shutdown();
        EXPECT_TRUE(transport.isStopped());
    }
    EXPECT_TRUE(firstHeld.expired());
}

// An owner that can take no more ends the connection as a lost one would end, and the rest of
// the message is never decoded for it.
TEST_F(RaknetInstanceTest, APacketTheOwnerRefusesEndsTheSessionAsLost)
{
    QUADRON::registerPacketTypes();
    RakNet::BitStream stream;
    const unsigned char batch = RakNet::ID_USER_PACKET_ENUM + 1;
    stream.WriteBits(&batch, 8);
    QUADRON::S2CPacketLoginResult result;
    for (int i = 0; i < 3; ++i)
    {
        // Id and body follow one another without alignment: 8 + 3 * 17 = 59 bits, sent as 8 bytes.
        QUADRON::PacketWriter::writeVarUInt(&stream, result.getPacketId());
        result.write(&stream);
    }
    std::vector<unsigned char> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    RakNet::Packet message;
    message.data = bytes.data();
    message.length = static_cast<std::uint32_t>(bytes.size());
    message.bitSize = stream.GetNumberOfBitsUsed();

    RaknetInstance transport("", 0, 0);
    std::vector<std::shared_ptr<QUADRON::DataPacket>> received;
    transport.setPacketCallback(
        [&](const std::shared_ptr<QUADRON::DataPacket>& packet)
        {
            received.push_back(packet);
            // The first packet is accepted at size 1, the second refused at size 2, and the event
            // that follows accepted at size 3. The third login result must not show up.
            return received.size() < 2 || packet->isConnEvent();
        });
    const std::size_t logged = LogCapture::countContaining("the owner takes no more packets of session 9");
    // Needs no connection: the 9 is simply the session the message is said to come from, and it
    // returns in the event's GUID.
    transport.handleNormalData(9, message);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0]->getPacketId(), result.getPacketId());
    EXPECT_EQ(received[0]->receivedBytes, 3u) << "17 bits, id included";
    ASSERT_TRUE(received[2]->isConnEvent());
    const ConnEvent& ended = static_cast<const RaknetInstance::ConnEventPacket&>(*received[2]).event;
    EXPECT_EQ(ended.type, ConnEvent::emConnectTimeout);
    EXPECT_EQ(ended.guid, 9u);
    EXPECT_EQ(LogCapture::countContaining("the owner takes no more packets of session 9"), logged + 1);
}
}
