#include "engine/thread/SpscJobQueue.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Jobs handed from one producing thread to one consuming thread that runs them, against
// moodycamel's ReaderWriterQueue moving the same callables. Both start with room for the task
// queue's 510 jobs; a burst of 100000 jobs makes both grow and reuse their blocks.
namespace
{
using Job = std::function<void()>;

constexpr int kJobsPerRun = 100000;

// What every job does: one increment the consumer can see without a shared cache line.
Job makeJob(std::uint64_t* counter)
{
    return [counter] { ++*counter; };
}

template <typename Enqueue, typename Dequeue>
void handOver(benchmark::State& state, Enqueue enqueue, Dequeue dequeue)
{
    for (auto _ : state)
    {
        std::uint64_t ran = 0;
        std::thread consumer(
            [&]
            {
                Job job;
                while (ran < kJobsPerRun)
                {
                    if (dequeue(job))
                        job();
                }
            });
        for (int i = 0; i < kJobsPerRun; ++i)
            enqueue(makeJob(&ran));
        consumer.join();
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerRun);
}

void ours(benchmark::State& state)
{
    ZEPH::SpscJobQueue queue(510);
    handOver(
        state, [&](Job&& job) { queue.enqueue(std::move(job)); }, [&](Job& job) { return queue.dequeue(job); });
}

void reference(benchmark::State& state)
{
    moodycamel::ReaderWriterQueue<Job> queue(510);
    handOver(
        state, [&](Job&& job) { queue.enqueue(std::move(job)); }, [&](Job& job) { return queue.try_dequeue(job); });
}

BENCHMARK(reference)->Name("HandOver/reference")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("HandOver/ours")->UseRealTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("SpscJobQueue / ReaderWriterQueue time per 100000 jobs (at most 1.25 meets 0.8x "
                                  "throughput)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
