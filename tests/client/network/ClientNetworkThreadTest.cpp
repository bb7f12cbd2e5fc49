#include "tests/client/network/ClientNetworkTestSupport.h"

#include <atomic>
#include <thread>

namespace ClientNetworkTest
{
namespace
{
using ClientNetworkThreads = NetworkFixture;

TEST_F(ClientNetworkThreads, PacketsPushedFromAnotherThreadAreEachDispatchedOnceInOrder)
{
    constexpr std::size_t count = 100000;
    std::vector<std::shared_ptr<QUADRON::DataPacket>> packets;
    std::vector<const QUADRON::DataPacket*> expected;
    for (std::size_t i = 0; i < count; ++i)
    {
        packets.push_back(scriptPacket());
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
}
}
}
