#include "engine/log/Log.h"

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

// Prints the table as usual, then log ÷ reference time for each pair.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            // "group/kind" or "group/kind/iterations:n"
            const std::size_t slash = name.find('/');
            const std::size_t end = name.find('/', slash + 1);
            m_times[name.substr(0, slash)][name.substr(slash + 1, end - slash - 1)] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nlog call / reference time:\n");
        for (const auto& [group, times] : m_times)
        {
            const auto log = times.find("log");
            const auto reference = times.find("reference");
            if (log != times.end() && reference != times.end() && reference->second > 0)
                std::printf("  %-9s %.2fx\n", group.c_str(), log->second / reference->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
