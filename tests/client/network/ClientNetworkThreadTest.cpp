#include "client/network/ClientNetwork.h"
#include "engine/util/Singleton.h"
#include "logic/network/PacketCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using ScriptPacket = QUADRON::S2CPacket<QUADRON::emS2CScriptPacket>;

// Only the network and one handler: the queue between the transport's thread and the main
// thread is all this test exercises, so the thread build need not build the game around it.
class ClientNetworkThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        network = ZEPH::Singleton<QUADRON::ClientNetwork>::create();
        network->getHandlerRegistry()->registerHandler<ScriptPacket>(
            [this](std::shared_ptr<ScriptPacket>& packet) { dispatched.push_back(packet.get()); });
    }
    void TearDown() override { ZEPH::Singleton<QUADRON::ClientNetwork>::destroy(); }

    QUADRON::ClientNetwork* network = nullptr;
    std::vector<const QUADRON::DataPacket*> dispatched;
};

TEST_F(ClientNetworkThreads, PacketsPushedFromAnotherThreadAreEachDispatchedOnceInOrder)
{
    constexpr std::size_t count = 100000;
    std::vector<std::shared_ptr<QUADRON::DataPacket>> packets;
    std::vector<const QUADRON::DataPacket*> expected;
    for (std::size_t i = 0; i < count; ++i)
    {
        packets.push_back(std::make_shared<ScriptPacket>());
        packets.back()->receivedBytes = 1;
        expected.push_back(packets.back().get());
    }
    dispatched.reserve(count);
    std::atomic<bool> pushedAll{false};
    std::thread transport(
        [&]
        {
            for (const std::shared_ptr<QUADRON::DataPacket>& packet : packets)
                network->pushPacket(packet);
            pushedAll.store(true, std::memory_order_release);
        });
    while (!pushedAll.load(std::memory_order_acquire))
        network->tick();
    transport.join();
    network->tick();
    EXPECT_EQ(dispatched, expected);

    // Each one handled freed its room: the bytes' whole limit gets in again, one byte more not.
    std::shared_ptr<QUADRON::DataPacket> whole = std::make_shared<ScriptPacket>();
    whole->receivedBytes = static_cast<std::uint32_t>(QUADRON::ClientNetwork::MaxWaitingBytes);
    EXPECT_TRUE(network->pushPacket(whole));
    EXPECT_FALSE(network->pushPacket(packets.front()));
}
}
