#include "engine/util/StringName.h"

#include "bench/support/RatioReporter.h"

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

}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("StringName / std::string time", "name", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
