#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace ScriptBench
{
// Times our run and the reference run in every iteration, alternating which goes first so that
// neither inherits the other's cache and branch history, and the ratio holds on a busy machine.
// run(true) runs ours, run(false) the reference; each makes operationsPerRun operations.
// Reports ours_ns and <referenceName>_ns a operation, and "ratio", ours over the reference.
template <typename Run>
void timePairedRuns(benchmark::State& state, int operationsPerRun, const char* referenceName, Run run)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, reference{};
    bool oursFirst = true;
    for (auto _ : state)
    {
        Clock::duration& first = oursFirst ? ours : reference;
        Clock::duration& second = oursFirst ? reference : ours;
        const auto start = Clock::now();
        run(oursFirst);
        const auto middle = Clock::now();
        run(!oursFirst);
        second += Clock::now() - middle;
        first += middle - start;
        oursFirst = !oursFirst;
    }
    const double operations = static_cast<double>(state.iterations()) * operationsPerRun;
    const double oursSeconds = std::chrono::duration<double>(ours).count();
    const double referenceSeconds = std::chrono::duration<double>(reference).count();
    state.counters["ours_ns"] = oursSeconds * 1e9 / operations;
    state.counters[std::string(referenceName) + "_ns"] = referenceSeconds * 1e9 / operations;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}
}
