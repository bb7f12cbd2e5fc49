#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace Bench
{
// Each iteration times perBatch calls of ours (given the call's number), then perBatch calls
// of the reference, each batch closed by finish (for example glFinish, so that queued GPU work
// counts on its own side); then sets the counters: the time of each per call and the ratio of
// ours over the reference's.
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
    const double calls = static_cast<double>(state.iterations()) * perBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(oursTime).count() / calls;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirsTime).count() / calls;
    state.counters["ratio"] =
        std::chrono::duration<double>(oursTime).count() / std::chrono::duration<double>(theirsTime).count();
}
}
