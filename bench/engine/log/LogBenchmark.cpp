#include "engine/log/Log.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// The caller's side of a log call, measured against what it cannot beat: a disabled call
// against a branch on one relaxed flag, an enabled call against formatting the same text into a
// stack buffer. The kit's worker delivers to a sink that discards.
namespace
{
class DiscardingSink : public Platform::LogSink
{
public:
    void receiveLogMessage(const Platform::LogMessage& message) override { benchmark::DoNotOptimize(message.text.data()); }
};

void installDiscardingWorker()
{
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<DiscardingSink>());
    Platform::AsyncLogger::initialize(std::move(worker));
}

std::atomic<bool> g_flag{false};

void disabledReference(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
    {
        if (g_flag.load(std::memory_order_relaxed))
            std::printf("%d", value);
        benchmark::DoNotOptimize(++value);
    }
}

void disabledLogCall(benchmark::State& state)
{
    Platform::LogLevelTable::setLowestEnabled(ZEPH::LogLevels::Error);
    int value = 0;
    for (auto _ : state)
    {
        ZEPH_LOG_DEBUG("value %d", value);
        benchmark::DoNotOptimize(++value);
    }
    Platform::LogLevelTable::enableAll();
}

void enabledReference(benchmark::State& state)
{
    int value = 0;
    char buffer[256];
    for (auto _ : state)
    {
        std::snprintf(buffer, sizeof(buffer), "value %d of %s", ++value, "the benchmark");
        benchmark::DoNotOptimize(buffer);
    }
}

void enabledLogCall(benchmark::State& state)
{
    installDiscardingWorker();
    int value = 0;
    for (auto _ : state)
        ZEPH_LOG_INFO("value %d of %s", ++value, "the benchmark");
    Platform::AsyncLogger::shutdown(); // outside the timing: delivers the backlog
}

BENCHMARK(disabledReference)->Name("Disabled/reference");
BENCHMARK(disabledLogCall)->Name("Disabled/log");
BENCHMARK(enabledReference)->Name("Enabled/reference");
// A fixed count keeps the backlog that the worker has not yet delivered within bounds.
BENCHMARK(enabledLogCall)->Name("Enabled/log")->Iterations(500000);

}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("log call / reference time", "log", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
