/*
 * Times two ways of handing the same packets to handlers and reports their ratio. HandledIds
 * supplies both the registry's handlers and one shared object per id, and makeMix draws a thousand
 * pointers to those objects. Each benchmark builds its mix before timing, then walks it a thousand
 * times per iteration, giving every dispatch a fresh pointer copy because the switch route empties
 * the one it gets. The switch lists its ids by hand, so a change to HandledIds needs the same
 * change there.
 */
#include "bench/support/RatioReporter.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/S2CPacketDispatch.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

// A million server packets of the 19 handled ids in a shuffled mix, each handed to an empty
// handler: through the handler registry against a switch on the id that casts statically and
// calls the same handlers. Both take one copy of the shared packet pointer per packet.
namespace
{
using QUADRON::DataPacket;
using QUADRON::S2CPacket;

constexpr std::size_t kMixSize = 1000;
constexpr int kPassesPerRun = 1000;

template <typename T>
void emptyHandler(std::shared_ptr<T>& packet)
{
    // Makes the pointer count as used, so the compiler cannot drop the call and the cast before
    // it.
    benchmark::DoNotOptimize(packet.get());
}

template <unsigned short... Ids>
struct IdList
{
    static void registerAll(QUADRON::S2CPacketDispatch& dispatch)
    {
        // As the client registers its handlers: a lambda that calls the static handler.
        (dispatch.registerHandler<S2CPacket<Ids>>([](std::shared_ptr<S2CPacket<Ids>>& packet) { emptyHandler(packet); }),
         ...);
    }
    static std::vector<std::shared_ptr<DataPacket>> makeOneOfEach()
    {
        // The pack expands in list order, so index 11 holds id 59. Each shared pointer is built
        // from the concrete type and deletes through it.
        return {std::shared_ptr<DataPacket>(new S2CPacket<Ids>())...};
    }
};
using HandledIds = IdList<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 59, 100, 101, 102, 103, 104, 105, 203>;

std::vector<std::shared_ptr<DataPacket>> makeMix()
{
    const std::vector<std::shared_ptr<DataPacket>> kinds = HandledIds::makeOneOfEach();
    std::vector<std::shared_ptr<DataPacket>> mix;
    // The fixed seed gives both benchmarks the same sequence, as each calls makeMix for itself.
    std::mt19937 random(175);
    // Both bounds are inclusive: 19 kinds give indices 0 to 18.
    std::uniform_int_distribution<std::size_t> pick(0, kinds.size() - 1);
    for (std::size_t i = 0; i < kMixSize; ++i)
        mix.push_back(kinds[pick(random)]);
    return mix;
}

template <typename T>
void castAndCall(std::shared_ptr<DataPacket>&& packet)
{
    // Moving passes ownership on without another change to the reference count, and leaves the
    // caller's pointer empty. The cast is unchecked, so T must be the type that belongs to the
    // packet's id.
    std::shared_ptr<T> typed = std::static_pointer_cast<T>(std::move(packet));
    emptyHandler(typed);
}

#define DISPATCH_CASE(id)                                                                                             \
    case id:                                                                                                          \
        castAndCall<S2CPacket<id>>(std::move(packet));                                                                \
        break;

void switchDispatch(std::shared_ptr<DataPacket>& packet)
{
    // The id is read before a case moves the pointer away. An id outside the list leaves the
    // packet untouched.
    switch (packet->getPacketId())
    {
        DISPATCH_CASE(1)
        DISPATCH_CASE(2)
        DISPATCH_CASE(3)
        DISPATCH_CASE(4)
        DISPATCH_CASE(5)
        DISPATCH_CASE(6)
        DISPATCH_CASE(7)
        DISPATCH_CASE(8)
        DISPATCH_CASE(9)
        DISPATCH_CASE(10)
        DISPATCH_CASE(11)
        DISPATCH_CASE(59)
        DISPATCH_CASE(100)
        DISPATCH_CASE(101)
        DISPATCH_CASE(102)
        DISPATCH_CASE(103)
        DISPATCH_CASE(104)
        DISPATCH_CASE(105)
        DISPATCH_CASE(203)
    default:
        break;
    }
}
#undef DISPATCH_CASE

void dispatchOurs(benchmark::State& state)
{
    QUADRON::S2CPacketDispatch dispatch;
    HandledIds::registerAll(dispatch);
    const std::vector<std::shared_ptr<DataPacket>> mix = makeMix();
    for (auto _ : state)
    {
        for (int pass = 0; pass < kPassesPerRun; ++pass)
            for (const std::shared_ptr<DataPacket>& stored : mix)
            {
                std::shared_ptr<DataPacket> packet = stored;
                dispatch.handlePacket(packet);
            }
    }
    // One iteration counts 1000 x 1000 = 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * kPassesPerRun * static_cast<std::int64_t>(kMixSize));
}

void dispatchReference(benchmark::State& state)
{
    const std::vector<std::shared_ptr<DataPacket>> mix = makeMix();
    for (auto _ : state)
    {
        for (int pass = 0; pass < kPassesPerRun; ++pass)
            for (const std::shared_ptr<DataPacket>& stored : mix)
            {
                std::shared_ptr<DataPacket> packet = stored;
                switchDispatch(packet);
            }
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun * static_cast<std::int64_t>(kMixSize));
}

BENCHMARK(dispatchReference)->Name("Dispatch/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(dispatchOurs)->Name("Dispatch/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Handler registry / switch on the id, a million server packets of 19 ids to empty "
                                  "handlers (at most 1.3)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
