// Small-object churn: each thread keeps 1024 live blocks and, per step, frees one slot and
// refills it with a block of a new size (16 B to 1 KiB). Sizes and slots come from a fixed
// seed, drawn before timing starts, so both allocators see exactly the same sequence.
// The engine allocator is compared with glibc's malloc in the same run, at 1, 2, 4 and 8
// threads; the ratios of their aggregate throughputs are printed after the table. On a shared
// machine run it with --benchmark_repetitions: each ratio then uses each side's best run.
// A lone block: one 8 KiB block, of a pooled class above the threads' caches, made and freed
// again and again, as a single live record of that size is; the same against glibc.
#include "engine/memory/EngineMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr std::size_t SlotCount = 1024;
constexpr std::size_t StepCount = 1 << 16;

struct ChurnPattern
{
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> slots;
};

const ChurnPattern& churnPattern()
{
    static const ChurnPattern pattern = []
    {
        ChurnPattern built;
        std::mt19937 random(20261216);
        std::uniform_int_distribution<std::uint32_t> size(16, 1024);
        std::uniform_int_distribution<std::uint32_t> slot(0, SlotCount - 1);
        for (std::size_t i = 0; i < StepCount; ++i)
        {
            built.sizes.push_back(size(random));
            built.slots.push_back(slot(random));
        }
        return built;
    }();
    return pattern;
}

struct EngineAllocator
{
    static void* allocate(std::size_t size) { return ZEPH::engineMalloc(size); }
    static void release(void* block) { ZEPH::engineFree(block); }
};

struct GlibcAllocator
{
    static void* allocate(std::size_t size) { return std::malloc(size); }
    static void release(void* block) { std::free(block); }
};

template <typename Allocator>
void churn(benchmark::State& state)
{
    const ChurnPattern& pattern = churnPattern();
    std::vector<void*> live(SlotCount);
    for (std::size_t i = 0; i < SlotCount; ++i)
        live[i] = Allocator::allocate(pattern.sizes[i]);
    // Threads start at different points of the sequence so they do not move in lockstep.
    std::size_t step = static_cast<std::size_t>(state.thread_index()) * 7919;
    for (auto _ : state)
    {
        const std::size_t at = step++ & (StepCount - 1);
        void*& slot = live[pattern.slots[at]];
        Allocator::release(slot);
        slot = Allocator::allocate(pattern.sizes[at]);
        *static_cast<volatile char*>(slot) = 1;
    }
    for (void* block : live)
        Allocator::release(block);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(churn, GlibcAllocator)->Name("Churn/glibc")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(churn, EngineAllocator)->Name("Churn/engine")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

template <typename Allocator>
void loneBlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = Allocator::allocate(8192);
        *static_cast<volatile char*>(block) = 1;
        Allocator::release(block);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(loneBlock, GlibcAllocator)->Name("LoneBlock/glibc");
BENCHMARK_TEMPLATE(loneBlock, EngineAllocator)->Name("LoneBlock/engine");

// Prints the table as usual, then engine ÷ glibc throughput for each case and thread count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // The best of the repetitions: other load on the machine only ever slows a run down.
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end() || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const bool engine = name.find("/engine") != std::string::npos;
            double& best = (engine ? m_engine : m_glibc)[{name.substr(0, name.find('/')), run.threads}];
            best = std::max(best, rate->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nengine / glibc throughput:\n");
        for (const auto& [key, engineRate] : m_engine)
        {
            const auto glibc = m_glibc.find(key);
            if (glibc != m_glibc.end() && glibc->second > 0)
                std::printf("  %s, %d thread%s: %.2fx\n", key.first.c_str(), key.second, key.second == 1 ? " " : "s",
                            engineRate / glibc->second);
        }
    }

private:
    // By case and thread count.
    std::map<std::pair<std::string, int>, double> m_engine;
    std::map<std::pair<std::string, int>, double> m_glibc;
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
