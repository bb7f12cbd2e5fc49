#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace Bench
{
// The counters of a side-by-side run: the time of each side per call and the ratio of ours over
// the reference's.
inline void setSideBySideCounters(benchmark::State& state, std::chrono::steady_clock::duration ours,
                                  std::chrono::steady_clock::duration reference, int callsPerIteration)
{
    const double calls = static_cast<double>(state.iterations()) * callsPerIteration;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(reference).count() / calls;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(reference).count();
}

// Each iteration times perBatch calls of ours (given the call's number), then perBatch calls
// of the reference, each batch closed by finish (for example glFinish, so that queued GPU work
// counts on its own side); then sets the side-by-side counters.
template <typename Ours, typename Reference, typename Finish>
void timeSideBySide(benchmark::State& state, int perBatch, Ours ours, Reference reference, Finish finish)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < perBatch; ++i)
            ours(i);
        finish();
        const auto middle = Clock::now();
        for (int i = 0; i < perBatch; ++i)
            reference(i);
        finish();
        theirsTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    setSideBySideCounters(state, oursTime, theirsTime, perBatch);
}
}
