#include "platform/fs/DurableFile.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

// A save of a 1 MiB region file: the durable replace (write, flush the file to the disk, rename,
// flush the folder) against a plain write of a temporary and rename over the target. The ratio
// is what durability costs; the disk under the temporary directory decides it.
namespace
{
constexpr std::size_t kRegionBytes = std::size_t(1) << 20;

const std::string& regionBytes()
{
    static const std::string bytes = [] {
        std::mt19937 random(5);
        std::string image(kRegionBytes, '\0');
        for (char& c : image)
            c = static_cast<char>(random());
        return image;
    }();
    return bytes;
}

void durableReplace(benchmark::State& state)
{
    const Bench::ScratchFolder folder("bench-fs");
    const std::string target = (folder / "r.0.0.mca").string();
    const std::string temporary = (folder / "r.0.0.mca.tmp.mca").string();
    const std::string& bytes = regionBytes();
    for (auto _ : state)
        if (!Platform::DurableFile::replace(target, temporary, bytes.data(), bytes.size()))
            state.SkipWithError("durable replace failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void plainWriteAndRename(benchmark::State& state)
{
    const Bench::ScratchFolder folder("bench-fs");
    const std::string target = (folder / "r.0.0.mca").string();
    const std::string temporary = (folder / "r.0.0.mca.tmp.mca").string();
    const std::string& bytes = regionBytes();
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const bool closed = file != nullptr && std::fclose(file) == 0;
        if (!closed || !written || std::rename(temporary.c_str(), target.c_str()) != 0)
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(plainWriteAndRename)->Name("ReplaceRegion1MiB/plain")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(durableReplace)->Name("ReplaceRegion1MiB/durable")->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("durable replace / plain write and rename time", "durable", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
