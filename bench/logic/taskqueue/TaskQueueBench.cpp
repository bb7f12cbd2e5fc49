#include "logic/taskqueue/TaskQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// How long a job posted to the task queue waits before it runs on the task thread, against the
// queue's 5 ms period: a job posted while the thread sleeps waits for the rest of that sleep,
// so the mean should lie near half the period and the worst case near one period.
namespace
{
using Clock = std::chrono::steady_clock;

void postedJobLatency(benchmark::State& state)
{
    TaskQueue queue;
    std::vector<double> latencies;
    std::atomic<bool> ran{false};
    for (auto _ : state)
    {
        ran.store(false, std::memory_order_relaxed);
        const Clock::time_point posted = Clock::now();
        Clock::time_point started;
        queue.post(
            [&]
            {
                started = Clock::now();
                ran.store(true, std::memory_order_release);
            });
        while (!ran.load(std::memory_order_acquire))
            std::this_thread::yield();
        latencies.push_back(std::chrono::duration<double, std::milli>(started - posted).count());
        // Posts land at every phase of the period.
        std::this_thread::sleep_for(std::chrono::microseconds(137 * (latencies.size() % 37)));
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (const double latency : latencies)
        sum += latency;
    state.counters["mean_ms"] = sum / static_cast<double>(latencies.size());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
    state.counters["period_ms"] = TaskQueue::PeriodMilliseconds;
}

BENCHMARK(postedJobLatency)->Iterations(400)->UseRealTime()->Unit(benchmark::kMillisecond);
}
