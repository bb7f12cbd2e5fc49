#include "engine/monitor/ResourceMonitor.h"

#include "bench/engine/monitor/PreviousChangeRing.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

// One million change records from the watcher's side to the main thread's side, through the
// monitor's queue against the hand-written ring it replaced. Both hold 511 records; a full
// queue makes the producer spin, as an empty one makes the consumer spin.
namespace
{
using ZEPH::ResourceChangeEvent;

constexpr int kRecordsPerRun = 1000000;

ResourceChangeEvent makeRecord(int sequence)
{
    ResourceChangeEvent record;
    record.type = sequence;
    record.name = "/game/Media/shader/Tess_Line.vs";
    record.fileName = "Tess_Line.vs";
    record.ext = "vs";
    return record;
}

template <typename Enqueue, typename Dequeue>
void handOver(benchmark::State& state, Enqueue enqueue, Dequeue dequeue)
{
    for (auto _ : state)
    {
        std::int64_t sum = 0;
        std::thread consumer(
            [&]
            {
                ResourceChangeEvent record;
                for (int taken = 0; taken < kRecordsPerRun;)
                {
                    if (dequeue(record))
                    {
                        sum += record.type;
                        ++taken;
                    }
                }
            });
        // The ring takes its item by value, so a refused push loses it: each try makes the record.
        for (int i = 0; i < kRecordsPerRun; ++i)
        {
            while (!enqueue(makeRecord(i)))
                ;
        }
        consumer.join();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecordsPerRun);
}

void ours(benchmark::State& state)
{
    ZEPH::ResourceMonitor::ChangeQueue queue(ZEPH::ResourceMonitor::ChangeQueueRequest);
    handOver(
        state, [&](ResourceChangeEvent&& record) { return queue.try_enqueue(std::move(record)); },
        [&](ResourceChangeEvent& record) { return queue.try_dequeue(record); });
}

void reference(benchmark::State& state)
{
    // Static: the ring keeps its 512 slots inline.
    static Bench::PreviousChangeRing<ResourceChangeEvent, 512> ring;
    handOver(
        state, [&](ResourceChangeEvent&& record) { return ring.tryPush(std::move(record)); },
        [&](ResourceChangeEvent& record) { return ring.tryPop(record); });
}

BENCHMARK(reference)->Name("ChangeRecords/reference")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("ChangeRecords/ours")->UseRealTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("change queue / previous ring time per 1000000 records (at most 1.0 meets the target)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
