/*
 * Times how long a full queue of 100,000 script packets takes to drain, once through ClientNetwork
 * and its handler registry and once through a mutex-guarded deque with a direct call. Both sides
 * make their packets before the loop and refill the queue with the timer paused, so only the
 * draining counts. Both end in the same small handler, which adds up packet ids so that the work
 * has a result to keep.
 */
#include "bench/support/RatioReporter.h"
#include "client/network/ClientNetwork.h"
#include "logic/network/PacketCatalogue.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int kPacketsPerRun = 100000;
using ScriptPacket = QUADRON::S2CPacket<QUADRON::emS2CScriptPacket>;

// The returned vector holds a reference to each packet for the whole run, so taking one off a
// queue never frees it inside the timed part.
std::vector<std::shared_ptr<QUADRON::DataPacket>> makePackets()
{
    std::vector<std::shared_ptr<QUADRON::DataPacket>> packets;
    packets.reserve(kPacketsPerRun);
    for (int i = 0; i < kPacketsPerRun; ++i)
        packets.push_back(std::shared_ptr<QUADRON::DataPacket>(new ScriptPacket()));
    return packets;
}

void handle(const QUADRON::DataPacket& packet, std::uint64_t& sum)
{
    sum += packet.getPacketId();
}

// Without an engine root the whole queue goes in one call.
void ours(benchmark::State& state)
{
    const auto packets = makePackets();
    QUADRON::ClientNetwork* network = ZEPH::Singleton<QUADRON::ClientNetwork>::create();
    std::uint64_t sum = 0;
    // The handler holds a reference to the local sum, so the network that keeps it is destroyed
    // before this function returns.
    network->getHandlerRegistry()->registerHandler<ScriptPacket>(
        [&sum](std::shared_ptr<ScriptPacket>& packet) { handle(*packet, sum); });
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const auto& packet : packets)
            network->pushPacket(packet);
        state.ResumeTiming();
        network->handlePackets();
    }
    benchmark::DoNotOptimize(sum);
    ZEPH::Singleton<QUADRON::ClientNetwork>::destroy();
    state.SetItemsProcessed(state.iterations() * kPacketsPerRun);
}

void reference(benchmark::State& state)
{
    const auto packets = makePackets();
    std::deque<std::shared_ptr<QUADRON::DataPacket>> queue;
    std::mutex mutex;
    std::uint64_t sum = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const auto& packet : packets)
        {
            std::lock_guard<std::mutex> guard(mutex);
            queue.push_back(packet);
        }
        state.ResumeTiming();
        for (;;)
        {
            // The lock is taken anew for each packet and released before the handler runs; on an
            // empty queue the break leaves both the lock's scope and the outer loop.
            std::shared_ptr<QUADRON::DataPacket> packet;
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (queue.empty())
                    break;
                packet = std::move(queue.front());
                queue.pop_front();
            }
            handle(*packet, sum);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPacketsPerRun);
}

BENCHMARK(reference)->Name("Dispatch/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("Dispatch/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ClientNetwork::handlePackets / deque under a mutex with a direct call, time per "
                                  "100000 packets (at most 1.3)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
