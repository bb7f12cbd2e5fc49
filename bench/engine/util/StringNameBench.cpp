#include "engine/util/StringName.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Interned names against the std::string copies they replace: interning a text that the pool
// holds (one lock and one look-up) against building a string of it, and copying plus releasing a
// held name (one atomic each) against copying plus destroying a string, for a short name that
// fits the string's own buffer and a long one that does not.
namespace
{
const char* const kShortName = "Entity";
const char* const kLongName = "MeshPartCollisionFidelity";

void internName(benchmark::State& state, const char* text)
{
    const ZEPH::StringName held(text); // keeps the entry in the pool
    for (auto _ : state)
    {
        ZEPH::StringName name(text);
        benchmark::DoNotOptimize(name.c_str());
    }
}

void buildString(benchmark::State& state, const char* text)
{
    for (auto _ : state)
    {
        std::string copy(text);
        benchmark::DoNotOptimize(copy.data());
    }
}

void copyName(benchmark::State& state, const char* text)
{
    const ZEPH::StringName held(text);
    for (auto _ : state)
    {
        ZEPH::StringName copy(held);
        benchmark::DoNotOptimize(copy.c_str());
    }
}

void copyString(benchmark::State& state, const char* text)
{
    const std::string held(text);
    for (auto _ : state)
    {
        std::string copy(held);
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK_CAPTURE(buildString, InternShort, kShortName)->Name("InternShort/reference");
BENCHMARK_CAPTURE(internName, InternShort, kShortName)->Name("InternShort/name");
BENCHMARK_CAPTURE(buildString, InternLong, kLongName)->Name("InternLong/reference");
BENCHMARK_CAPTURE(internName, InternLong, kLongName)->Name("InternLong/name");
BENCHMARK_CAPTURE(copyString, CopyShort, kShortName)->Name("CopyShort/reference");
BENCHMARK_CAPTURE(copyName, CopyShort, kShortName)->Name("CopyShort/name");
BENCHMARK_CAPTURE(copyString, CopyLong, kLongName)->Name("CopyLong/reference");
BENCHMARK_CAPTURE(copyName, CopyLong, kLongName)->Name("CopyLong/name");

// Prints the table as usual, then name ÷ std::string time for each group.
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
            const std::size_t slash = name.find('/');
            m_times[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nStringName / std::string time:\n");
        for (const auto& [group, times] : m_times)
        {
            const auto name = times.find("name");
            const auto reference = times.find("reference");
            if (name != times.end() && reference != times.end() && reference->second > 0)
                std::printf("  %-12s %.2fx\n", group.c_str(), name->second / reference->second);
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
