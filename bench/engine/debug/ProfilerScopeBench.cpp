// Cost of a profiler scope while the profiler is off and while it is on, each against its
// reference in the same iteration, so the ratio holds on a busy machine:
// - off: a bare scope that stores where it stands and tests one flag (the least a switchable
//   scope can cost); target ratio about 1.
// - on: a scope that reads the clock at its start and its end (the least any timing scope
//   costs); "ratio" is our time over the reference's.
#include "engine/debug/SwitchableProfiler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int ScopesPerBatch = 1000;

std::atomic<bool> s_referenceFlag{false};

struct BareScope
{
    BareScope(const char* file, std::uint32_t line, const char* name)
        : m_pFile(file)
        , m_nLine(line)
        , m_pName(name)
    {
        if (s_referenceFlag.load(std::memory_order_relaxed))
            benchmark::DoNotOptimize(m_pFile);
    }
    const char* m_pFile;
    std::uint32_t m_nLine;
    const char* m_pName;
};

struct ClockScope
{
    ClockScope()
        : m_start(Clock::now())
    {
    }
    ~ClockScope() { benchmark::DoNotOptimize(Clock::now() - m_start); }
    Clock::time_point m_start;
};

__attribute__((noinline)) void oursBatch()
{
    for (int i = 0; i < ScopesPerBatch; ++i)
    {
        ZEPH_PROFILE_NAMED("BenchScope");
        benchmark::ClobberMemory();
    }
}

__attribute__((noinline)) void bareBatch()
{
    for (int i = 0; i < ScopesPerBatch; ++i)
    {
        BareScope scope(__FILE__, __LINE__, "BenchScope");
        benchmark::DoNotOptimize(&scope);
        benchmark::ClobberMemory();
    }
}

__attribute__((noinline)) void clockBatch()
{
    for (int i = 0; i < ScopesPerBatch; ++i)
    {
        ClockScope scope;
        benchmark::ClobberMemory();
    }
}

void compare(benchmark::State& state, void (*reference)())
{
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        oursBatch();
        const auto middle = Clock::now();
        reference();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    const double scopes = static_cast<double>(state.iterations()) * ScopesPerBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / scopes;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / scopes;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

void ScopeOffVersusBareScope(benchmark::State& state)
{
    ZEPH::SwitchableProfiler::Enable(false);
    compare(state, &bareBatch);
}

void ScopeOnVersusClockScope(benchmark::State& state)
{
    ZEPH::SwitchableProfiler::Enable(true);
    compare(state, &clockBatch);
    ZEPH::SwitchableProfiler::Enable(false);
}

BENCHMARK(ScopeOffVersusBareScope);
BENCHMARK(ScopeOnVersusClockScope);
}
