#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace ScriptBench
{
// Times our run and the reference run in every iteration, alternating which goes first so that
// neither inherits the other's cache and branch history. run(true) runs ours, run(false) the
// reference; each makes operationsPerRun operations.
//
// Reports ours_ns and <referenceName>_ns a operation and "ratio", ours over the reference, from
// the totals; on a machine shared with other work those carry whatever preemption hit either
// side, so also "median_ratio" (the median of the iterations' own ratios) and "best_ratio" (our
// fastest run over the reference's fastest), which such noise barely moves.
template <typename Run>
void timePairedRuns(benchmark::State& state, int operationsPerRun, const char* referenceName, Run run)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, reference{};
    Clock::duration oursBest = Clock::duration::max(), referenceBest = Clock::duration::max();
    std::vector<double> pairRatios;
    bool oursFirst = true;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        run(oursFirst);
        const auto middle = Clock::now();
        run(!oursFirst);
        const auto end = Clock::now();
        const Clock::duration oursRun = oursFirst ? middle - start : end - middle;
        const Clock::duration referenceRun = oursFirst ? end - middle : middle - start;
        ours += oursRun;
        reference += referenceRun;
        oursBest = std::min(oursBest, oursRun);
        referenceBest = std::min(referenceBest, referenceRun);
        pairRatios.push_back(std::chrono::duration<double>(oursRun) / std::chrono::duration<double>(referenceRun));
        oursFirst = !oursFirst;
    }
    const double operations = static_cast<double>(state.iterations()) * operationsPerRun;
    const double oursSeconds = std::chrono::duration<double>(ours).count();
    const double referenceSeconds = std::chrono::duration<double>(reference).count();
    state.counters["ours_ns"] = oursSeconds * 1e9 / operations;
    state.counters[std::string(referenceName) + "_ns"] = referenceSeconds * 1e9 / operations;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
    if (!pairRatios.empty())
    {
        auto middleRatio = pairRatios.begin() + static_cast<std::ptrdiff_t>(pairRatios.size() / 2);
        std::nth_element(pairRatios.begin(), middleRatio, pairRatios.end());
        state.counters["median_ratio"] = *middleRatio;
        state.counters["best_ratio"] = std::chrono::duration<double>(oursBest) / std::chrono::duration<double>(referenceBest);
    }
}
}
