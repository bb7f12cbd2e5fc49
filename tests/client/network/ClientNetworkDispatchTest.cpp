#include "tests/client/network/ClientNetworkTestSupport.h"

#include <limits>

namespace ClientNetworkTest
{
namespace
{
class ClientNetworkDispatch : public NetworkFixture
{
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        createRoot();
        network->handlePackets(); // an idle frame: the multiplier starts at 1
    }

    // Packets queued in this order; answers them for comparison with what was dispatched.
    std::vector<const QUADRON::DataPacket*> push(std::size_t count)
    {
        std::vector<const QUADRON::DataPacket*> pushed;
        for (std::size_t i = 0; i < count; ++i)
        {
            std::shared_ptr<QUADRON::DataPacket> packet = scriptPacket();
            pushed.push_back(packet.get());
            network->pushPacket(packet);
        }
        return pushed;
    }

    std::shared_ptr<QUADRON::DataPacket> scriptPacketOf(std::uint64_t receivedBytes)
    {
        std::shared_ptr<QUADRON::DataPacket> packet = scriptPacket();
        packet->receivedBytes = static_cast<std::uint32_t>(receivedBytes);
        return packet;
    }

    // With nothing waiting: a packet of the bytes' whole limit gets in and one byte more does
    // not; packets up to the packets' limit get in and one more does not. Dispatched after, in
    // one frame without a root.
    void expectAllTheRoomFree()
    {
        ASSERT_EQ(ZEPH::Root::Instance(), nullptr);
        EXPECT_TRUE(network->pushPacket(scriptPacketOf(ClientNetwork::MaxWaitingBytes)));
        EXPECT_FALSE(network->pushPacket(scriptPacketOf(1))) << "past the bytes' limit";
        const std::shared_ptr<QUADRON::DataPacket> empty = scriptPacketOf(0);
        bool allTaken = true;
        for (std::size_t i = 1; i < ClientNetwork::MaxWaitingPackets; ++i)
            allTaken = network->pushPacket(empty) && allTaken;
        EXPECT_TRUE(allTaken);
        EXPECT_FALSE(network->pushPacket(empty)) << "past the packets' limit";
        network->handlePackets();
        EXPECT_EQ(network->getQueuedPacketCount(), 0u);
    }
};

TEST_F(ClientNetworkDispatch, AFrameThatUsedTheBudgetDoublesTheNextAllowanceUpToTheCap)
{
    struct Frame
    {
        std::size_t pushedBefore;
        std::size_t dispatched;
        std::uint32_t multiplierAfter;
    };
    // Budget 100 ms, 60 ms a packet: a frame stops at the first packet that reaches its allowance.
    const Frame frames[] = {
        {10, 2, 2}, // 120 ms of 100
        {0, 4, 4},  // 240 of 200
        {0, 4, 8},  // the queue ran empty after 240 ms of 400: still a whole budget used
        {20, 14, 8}, // 840 of 800; the multiplier stays at its cap
        {0, 6, 8},
        {0, 0, 1}, // nothing to do: under budget
        {1, 1, 1}, // 60 ms: under budget
    };
    packetCostMs = 60;
    std::size_t total = 0;
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(::testing::Message() << "frame after " << total << " packets");
        push(frame.pushedBefore);
        network->handlePackets();
        total += frame.dispatched;
        EXPECT_EQ(dispatched.size(), total);
        EXPECT_EQ(ClientNetwork::getBudgetMultiplier(), frame.multiplierAfter);
    }
}

TEST_F(ClientNetworkDispatch, AHugeBudgetDoubledDoesNotWrapToNothing)
{
    // 2^31 ms; twice that wraps to 0 in 32 bits.
    ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(std::numeric_limits<std::int32_t>::min());
    packetCostMs = std::int64_t{1} << 31;
    push(1);
    network->handlePackets();
    EXPECT_EQ(ClientNetwork::getBudgetMultiplier(), 2u);
    packetCostMs = 0;
    push(3);
    network->handlePackets();
    EXPECT_EQ(dispatched.size(), 4u);
}

TEST_F(ClientNetworkDispatch, ABudgetOfZeroDispatchesNothingUntilThereIsOne)
{
    ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(0);
    push(2);
    network->pushPacket(connEventPacket(ConnEvent::emDisconnect));
    network->handlePackets();
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(network->getQueuedPacketCount(), 3u);
    EXPECT_EQ(network->state, ClientNetwork::emStateIdle);
    EXPECT_TRUE(trace.empty()) << "not even connection events";

    ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(100);
    network->handlePackets();
    EXPECT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(trace, Trace{"disconnect"});
}

TEST_F(ClientNetworkDispatch, ConnectionEventsThatEndTheConnectionEndTheFrame)
{
    const auto first = push(1);
    network->pushPacket(connEventPacket(ConnEvent::emConnectFailed));
    push(1);
    network->handlePackets();
    EXPECT_EQ(dispatched, first);
    EXPECT_EQ(network->state, ClientNetwork::emStateConnectFailed);
    EXPECT_EQ(network->getQueuedPacketCount(), 1u) << "behind a failure the rest stays queued";

    network = ZEPH::Singleton<ClientNetwork>::create();
    dispatched.clear();
    network->getHandlerRegistry()->registerHandler<ScriptPacket>(
        [this](std::shared_ptr<ScriptPacket>& packet) { handled(packet.get()); });
    network->pushPacket(connEventPacket(ConnEvent::emConnectSuc));
    network->pushPacket(connEventPacket(ConnEvent::emDisconnect));
    const auto behind = push(2);
    network->handlePackets();
    EXPECT_EQ(trace.back(), "disconnect");
    EXPECT_TRUE(dispatched.empty()) << "a disconnect ends the frame";
    network->handlePackets();
    EXPECT_EQ(dispatched, behind) << "and the rest follows in the next one";
}

TEST_F(ClientNetworkDispatch, WhatTheBudgetLeavesGoesBeforeWhatArrivedDuringTheFrame)
{
    // Budget 100 ms, 60 ms a packet: two a frame. The first handler queues one more.
    ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(100);
    packetCostMs = 60;
    std::vector<const QUADRON::DataPacket*> expected;
    network->getHandlerRegistry()->registerHandler<ScriptPacket>(
        [this, &expected](std::shared_ptr<ScriptPacket>& packet) {
            handled(packet.get());
            if (dispatched.size() == 1)
            {
                const auto late = push(1);
                expected.insert(expected.end(), late.begin(), late.end());
            }
        });
    const auto early = push(4);
    expected.insert(expected.begin(), early.begin(), early.end());
    for (int frame = 0; frame < 4 && dispatched.size() < 5; ++frame)
        network->handlePackets();
    EXPECT_EQ(dispatched, expected);
    EXPECT_EQ(network->getQueuedPacketCount(), 0u);
}

TEST_F(ClientNetworkDispatch, NullEntriesAreSkipped)
{
    network->pushPacket(nullptr);
    const auto packets = push(1);
    network->pushPacket(nullptr);
    network->handlePackets();
    EXPECT_EQ(dispatched, packets);
    EXPECT_EQ(network->getQueuedPacketCount(), 0u);
}

TEST_F(ClientNetworkDispatch, WithoutARootTheWholeQueueGoesAtOnce)
{
    ZEPH::Singleton<ZEPH::Root>::destroy();
    packetCostMs = 1000;
    const auto packets = push(500);
    network->handlePackets();
    EXPECT_EQ(dispatched, packets);
    EXPECT_EQ(ClientNetwork::getBudgetMultiplier(), 1u);
}

// A server sending faster than the game handles: past either limit the packet is refused (the
// transport then ends the connection), its end still gets in, and handling makes room again.
TEST_F(ClientNetworkDispatch, PacketsPastTheWaitingLimitsAreRefused)
{
    ZEPH::Singleton<ZEPH::Root>::destroy(); // each frame handles the whole queue
    struct Case
    {
        const char* name;
        std::size_t packets;
        std::uint64_t bytesEach;
    };
    const Case cases[] = {{"as many packets as may wait", ClientNetwork::MaxWaitingPackets, 0},
                          {"as many bytes as may wait", 2, ClientNetwork::MaxWaitingBytes / 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dispatched.clear();
        std::shared_ptr<QUADRON::DataPacket> packet = scriptPacket();
        packet->receivedBytes = static_cast<std::uint32_t>(c.bytesEach);
        bool allTaken = true;
        for (std::size_t i = 0; i < c.packets; ++i)
            allTaken = network->pushPacket(packet) && allTaken;
        EXPECT_TRUE(allTaken);
        const std::size_t refusals = LogCapture::countContaining("the server sends faster than the game handles");
        std::shared_ptr<QUADRON::DataPacket> oneMore = scriptPacket();
        oneMore->receivedBytes = 1;
        EXPECT_FALSE(network->pushPacket(oneMore));
        EXPECT_EQ(LogCapture::countContaining("the server sends faster than the game handles"), refusals + 1);
        EXPECT_TRUE(network->pushPacket(connEventPacket(ConnEvent::emConnectTimeout)));
        network->handlePackets();
        EXPECT_EQ(dispatched.size(), c.packets);
        EXPECT_EQ(trace, Trace{"timeout"});
        trace.clear();
        EXPECT_TRUE(network->pushPacket(oneMore)) << "what was handled waits no more";
        network->handlePackets();
    }
}

// The main thread frees what it handles at once, not only once its frame or batch is done.
TEST_F(ClientNetworkDispatch, AHandledPacketMakesRoomWithinItsFrame)
{
    ZEPH::Singleton<ZEPH::Root>::destroy();
    constexpr std::uint64_t half = ClientNetwork::MaxWaitingBytes / 2;
    std::vector<bool> takenDuringTheFrame;
    network->getHandlerRegistry()->registerHandler<ScriptPacket>(
        [this, &takenDuringTheFrame](std::shared_ptr<ScriptPacket>& packet) {
            handled(packet.get());
            if (dispatched.size() == 1)
            {
                takenDuringTheFrame.push_back(network->pushPacket(scriptPacketOf(half)));
                takenDuringTheFrame.push_back(network->pushPacket(scriptPacketOf(1)));
            }
        });
    network->pushPacket(scriptPacketOf(half));
    network->pushPacket(scriptPacketOf(half));
    network->handlePackets();
    EXPECT_EQ(takenDuringTheFrame, (std::vector<bool>{true, false})) << "the first's half is free, the second's not";
    EXPECT_EQ(dispatched.size(), 3u);
    expectAllTheRoomFree();
}

// A handler that moves to another server resets the transport amid the frame's batch: what
// the batch had handled before it must neither stay counted nor be taken off the new count.
TEST_F(ClientNetworkDispatch, AResetAmidADispatchLeavesAllTheRoomFree)
{
    ZEPH::Singleton<ZEPH::Root>::destroy();
    network->getHandlerRegistry()->registerHandler<LoginResult>([this](std::shared_ptr<LoginResult>& packet) {
        handled(packet.get());
        network->resetRaknetInstance();
        network->pushPacket(scriptPacketOf(300)); // the new server's first word, in the same frame
    });
    for (const std::size_t handledBefore : {0, 2})
    {
        SCOPED_TRACE(::testing::Message() << handledBefore << " handled before the reset");
        dispatched.clear();
        for (std::size_t i = 0; i < handledBefore; ++i)
            network->pushPacket(scriptPacketOf(100));
        std::shared_ptr<QUADRON::DataPacket> move(new LoginResult());
        move->receivedBytes = 100;
        network->pushPacket(move);
        network->pushPacket(scriptPacketOf(100));
        network->handlePackets();
        EXPECT_EQ(dispatched.size(), handledBefore + 2) << "those before, the move and the new server's packet";
        expectAllTheRoomFree();
    }
}

// A script that moves to another server (jumpOtherServer) does so from a packet's handler, often
// the old server's last word before it drops the client: what that server sent behind it, in
// the frame's batch or still queued, is not the new server's.
TEST_F(ClientNetworkDispatch, WhatTheLeftServerSentIsDroppedWithItsTransport)
{
    for (const bool sameFrame : {true, false})
    {
        SCOPED_TRACE(sameFrame ? "moved from a handler" : "moved between frames");
        dispatched.clear();
        trace.clear();
        network->state = ClientNetwork::emStateInGame;
        std::shared_ptr<QUADRON::DataPacket> move(new LoginResult());
        network->getHandlerRegistry()->registerHandler<LoginResult>([this](std::shared_ptr<LoginResult>& packet) {
            handled(packet.get());
            network->resetRaknetInstance();
            network->state = ClientNetwork::emStateConnecting;
        });
        if (sameFrame)
            network->pushPacket(move);
        push(2);
        network->pushPacket(connEventPacket(ConnEvent::emDisconnect));
        if (!sameFrame)
        {
            network->resetRaknetInstance();
            network->state = ClientNetwork::emStateConnecting;
        }
        network->handlePackets();
        EXPECT_EQ(dispatched, sameFrame ? std::vector<const QUADRON::DataPacket*>{move.get()}
                                        : std::vector<const QUADRON::DataPacket*>{});
        EXPECT_EQ(network->getQueuedPacketCount(), 0u);
        EXPECT_TRUE(trace.empty()) << "the old server's disconnect reached the game";
        EXPECT_EQ(network->state, ClientNetwork::emStateConnecting);
    }
}
}
}
