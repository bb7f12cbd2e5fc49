// One frame of HttpPromise::tickAll over 10,000 running promises, each with a progress callback,
// against a plain loop that locks a mutex and calls a std::function per entry. The paired runs
// time both in every iteration; "ratio" is our time over the plain loop's (target: at most 1.5).

#include "engine/http/HttpPromise.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int Promises = 10000;

struct PlainEntry
{
    std::mutex mutex;
    double progress = 0.5;
    float total = 100.0f;
    std::function<void(double, float)> onProgress;
};

void BM_TickAllRunningPromises(benchmark::State& state)
{
    double sum = 0.0;
    std::vector<ZEPH::HttpPromise> promises;
    promises.reserve(Promises);
    for (int i = 0; i < Promises; ++i)
    {
        promises.emplace_back();
        promises.back().setProgress(0.5, 100.0f);
        promises.back().setProgressCallback([&sum](double p, float) { sum += p; });
    }
    std::vector<std::unique_ptr<PlainEntry>> plain;
    for (int i = 0; i < Promises; ++i)
    {
        plain.push_back(std::make_unique<PlainEntry>());
        plain.back()->onProgress = [&sum](double p, float) { sum += p; };
    }
    ScriptBench::timePairedRuns(state, Promises, "plain", [&](bool runOurs) {
        if (runOurs)
        {
            ZEPH::HttpPromise::tickAll();
            return;
        }
        for (const auto& entry : plain)
        {
            std::lock_guard<std::mutex> guard(entry->mutex);
            entry->onProgress(entry->progress, entry->total);
        }
    });
    benchmark::DoNotOptimize(sum);
    for (ZEPH::HttpPromise& promise : promises)
        promise.resolve();
    ZEPH::HttpPromise::tickAll();
}
BENCHMARK(BM_TickAllRunningPromises)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
