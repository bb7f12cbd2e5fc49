#include "engine/monitor/ResourceMonitor.h"

#include "bench/engine/monitor/PreviousChangeRing.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// One million change records from the watcher's side to the main thread's side, through the
// monitor's queue against the hand-written ring it replaced; both hold 511 records. The watcher
// pushes a burst of changes, the main thread drains what is there once a frame. The records are
// made before the push is timed and only the pushes and the drains count (manual time, with
// each side's share per record as push_ns and drain_ns).
//
// ChangeRecords carries the target: both sides in one thread (on the first core of the process's
// affinity mask), a burst of MaxDispatchPerFrame pushed then drained, so the figure is the
// queue's own work per record. Two threads spinning against each other measured, on this
// virtual machine, mostly where the host placed them: a million records took 77 to 443 ms from
// run to run, and the ratio swung from 0.33 to 2.70.
//
// ChangeRecordsAcrossThreads shows the hand-over between two threads, without a target: the same
// bursts, the producer pushing one while the consumer waits, then the consumer draining it while
// the producer waits, so the waits, however the scheduler serves them, count for neither side,
// and neither side's allocations overlap the other's work. What remains holds the moves of the
// records' cache lines between cores, which the host's placement sets, and the frees of the
// strings' old buffers, on different sides: a string moved into a record hands that record's old
// buffer to its source, so the ring's slots carry the main thread's old buffers back to the
// watcher, whose push frees them, while the queue destroys its slots on the main thread. The
// producer runs on the first core of the process's affinity mask, the consumer on the second
// (both on the one core when only one is given): `taskset -c 9,10` gives each side its own core.
namespace
{
using ZEPH::ResourceChangeEvent;

constexpr int kRecordsPerRun = 1000000;
constexpr int kBurst = static_cast<int>(ZEPH::ResourceMonitor::MaxDispatchPerFrame);
static_assert(kRecordsPerRun % kBurst == 0, "whole bursts");

ResourceChangeEvent makeRecord(int sequence)
{
    ResourceChangeEvent record;
    record.type = sequence;
    record.name = "/game/Media/shader/Tess_Line.vs";
    record.fileName = "Tess_Line.vs";
    record.ext = "vs";
    return record;
}

using Clock = std::chrono::steady_clock;
using Burst = std::array<ResourceChangeEvent, kBurst>;

// Made before the push is timed: making records is the watcher's work, not the queue's.
void makeBurst(Burst& burst, int first)
{
    for (int i = 0; i < kBurst; ++i)
        burst[i] = makeRecord(first + i);
}

// Neither side is ever full here.
template <typename Enqueue>
bool pushBurst(Enqueue& enqueue, Burst& burst, Clock::duration& pushing)
{
    bool all = true;
    const auto start = Clock::now();
    for (ResourceChangeEvent& record : burst)
        all &= enqueue(std::move(record));
    pushing += Clock::now() - start;
    return all;
}

template <typename Dequeue>
int drain(Dequeue& dequeue, ResourceChangeEvent& record, std::int64_t& sum, Clock::duration& draining)
{
    int taken = 0;
    const auto start = Clock::now();
    while (dequeue(record))
    {
        sum += record.type;
        ++taken;
    }
    draining += Clock::now() - start;
    return taken;
}

// Manual time: the pushes and the drains, and each side's share per record, to tell which one a
// change of the total comes from.
class SideTimes
{
public:
    Clock::duration pushing{};
    Clock::duration draining{};

    void startIteration()
    {
        m_pushedBefore = pushing;
        m_drainedBefore = draining;
    }
    void endIteration(benchmark::State& state) const
    {
        state.SetIterationTime(
            std::chrono::duration<double>(pushing - m_pushedBefore + draining - m_drainedBefore).count());
    }
    void report(benchmark::State& state) const
    {
        state.SetItemsProcessed(state.iterations() * kRecordsPerRun);
        const double records = static_cast<double>(state.iterations()) * kRecordsPerRun;
        state.counters["push_ns"] = std::chrono::duration<double, std::nano>(pushing).count() / records;
        state.counters["drain_ns"] = std::chrono::duration<double, std::nano>(draining).count() / records;
    }

private:
    Clock::duration m_pushedBefore{};
    Clock::duration m_drainedBefore{};
};

template <typename Enqueue, typename Dequeue>
void inOneThread(benchmark::State& state, Enqueue enqueue, Dequeue dequeue)
{
    SideTimes times;
    Burst burst;
    for (auto _ : state)
    {
        times.startIteration();
        std::int64_t sum = 0;
        ResourceChangeEvent record;
        for (int first = 0; first < kRecordsPerRun; first += kBurst)
        {
            makeBurst(burst, first);
            if (!pushBurst(enqueue, burst, times.pushing) ||
                drain(dequeue, record, sum, times.draining) != kBurst)
            {
                state.SkipWithError("a burst did not pass whole");
                return;
            }
        }
        benchmark::DoNotOptimize(sum);
        times.endIteration(state);
    }
    times.report(state);
}

// The n-th core of the process's affinity mask, or the last one when it holds fewer.
int coreOfMask(int n)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return -1;
    int found = -1;
    for (int core = 0, seen = 0; core < CPU_SETSIZE && seen <= n; ++core)
    {
        if (CPU_ISSET(core, &mask))
        {
            found = core;
            ++seen;
        }
    }
    return found;
}

void pinTo(pthread_t thread, int core)
{
    if (core < 0)
        return;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    CPU_SET(core, &mask);
    pthread_setaffinity_np(thread, sizeof(mask), &mask);
}

// The benchmark's thread on the mask's first core while it lives, so that the one-thread row
// stays on the core the producer uses: the scheduler moving it between the given cores would
// count the move.
class OnFirstCore
{
public:
    OnFirstCore()
    {
        CPU_ZERO(&m_previous);
        m_bRestore = pthread_getaffinity_np(pthread_self(), sizeof(m_previous), &m_previous) == 0;
        pinTo(pthread_self(), coreOfMask(0));
    }
    ~OnFirstCore()
    {
        if (m_bRestore)
            pthread_setaffinity_np(pthread_self(), sizeof(m_previous), &m_previous);
    }
    OnFirstCore(const OnFirstCore&) = delete;
    OnFirstCore& operator=(const OnFirstCore&) = delete;

private:
    cpu_set_t m_previous;
    bool m_bRestore = false;
};

void waitFor(const std::atomic<int>& turn, int wanted)
{
    while (turn.load(std::memory_order_acquire) != wanted)
        std::this_thread::yield();
}

template <typename Enqueue, typename Dequeue>
void acrossThreads(benchmark::State& state, Enqueue enqueue, Dequeue dequeue)
{
    const int producerCore = coreOfMask(0);
    const int consumerCore = coreOfMask(1);
    SideTimes times;
    for (auto _ : state)
    {
        times.startIteration();
        // Whose turn: 0 the producer's, 1 the consumer's, 2 the end.
        std::atomic<int> turn{0};
        bool pushedWhole = true;
        bool drainedWhole = true;
        std::int64_t sum = 0;
        std::thread consumer(
            [&]
            {
                pinTo(pthread_self(), consumerCore);
                ResourceChangeEvent record;
                for (;;)
                {
                    while (turn.load(std::memory_order_acquire) == 0)
                        std::this_thread::yield();
                    if (turn.load(std::memory_order_relaxed) == 2)
                        return;
                    drainedWhole &= drain(dequeue, record, sum, times.draining) == kBurst;
                    turn.store(0, std::memory_order_release);
                }
            });
        std::thread producer(
            [&]
            {
                pinTo(pthread_self(), producerCore);
                Burst burst;
                for (int first = 0; first < kRecordsPerRun; first += kBurst)
                {
                    waitFor(turn, 0);
                    makeBurst(burst, first);
                    pushedWhole &= pushBurst(enqueue, burst, times.pushing);
                    turn.store(1, std::memory_order_release);
                }
                waitFor(turn, 0);
                turn.store(2, std::memory_order_release);
            });
        producer.join();
        consumer.join();
        if (!pushedWhole || !drainedWhole)
        {
            state.SkipWithError("a burst did not pass whole");
            return;
        }
        benchmark::DoNotOptimize(sum);
        times.endIteration(state);
    }
    times.report(state);
}

// Asked for ChangeQueueRequest, as the monitor asks.
struct OurQueue
{
    ZEPH::ResourceMonitor::ChangeQueue queue{ZEPH::ResourceMonitor::ChangeQueueRequest};
    auto enqueue()
    {
        return [this](ResourceChangeEvent&& record) { return queue.try_enqueue(std::move(record)); };
    }
    auto dequeue()
    {
        return [this](ResourceChangeEvent& record) { return queue.try_dequeue(record); };
    }
};

// Static: the ring keeps its 512 slots inline.
struct ReferenceRing
{
    static inline Bench::PreviousChangeRing<ResourceChangeEvent, 512> ring;
    auto enqueue()
    {
        return [](ResourceChangeEvent&& record) { return ring.tryPush(std::move(record)); };
    }
    auto dequeue()
    {
        return [](ResourceChangeEvent& record) { return ring.tryPop(record); };
    }
};

template <typename Queue>
void oneThread(benchmark::State& state)
{
    const OnFirstCore pinned;
    Queue queue;
    inOneThread(state, queue.enqueue(), queue.dequeue());
}

template <typename Queue>
void twoThreads(benchmark::State& state)
{
    Queue queue;
    acrossThreads(state, queue.enqueue(), queue.dequeue());
}

BENCHMARK(oneThread<ReferenceRing>)
    ->Name("ChangeRecords/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(oneThread<OurQueue>)->Name("ChangeRecords/ours")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(twoThreads<ReferenceRing>)
    ->Name("ChangeRecordsAcrossThreads/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(twoThreads<OurQueue>)
    ->Name("ChangeRecordsAcrossThreads/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("change queue / previous ring time per 1000000 records (ChangeRecords: at most "
                                  "1.0 meets the target; ChangeRecordsAcrossThreads is shown without one)",
                                  "ours", "reference");
    return Bench::runInterleavedBenchmarks(argc, argv, reporter);
}
