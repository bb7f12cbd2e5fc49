// MaterialFile::Create of a typical ".mtl" file, read through the file resource manager, against
// RapidJSON alone parsing the same bytes: read from the file the same way (the target, at most
// 2x), and in memory (for the share of the file system). No renderer, so no shader program is
// made (program creation is the program manager's cost, not the reader's).
#include "bench/engine/rendercore/MaterialJsonBenchFiles.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/rendercore/MaterialFile.h"

#include <benchmark/benchmark.h>

namespace
{
template <typename Reference>
void timeCreate(benchmark::State& state, Reference reference)
{
    Bench::MaterialJsonBenchFolder folder;
    Bench::timeSideBySide(
        state, 100,
        [](int) {
            std::unique_ptr<ZEPH::MaterialFile> file = ZEPH::MaterialFile::Create("typical");
            benchmark::DoNotOptimize(file.get());
        },
        reference, [] {});
}

void MaterialFileCreateVersusReadAndParse(benchmark::State& state)
{
    timeCreate(state, [](int) { Bench::readAndParse("typical.mtl"); });
}

void MaterialFileCreateVersusParseInMemory(benchmark::State& state)
{
    timeCreate(state, [](int) { Bench::parseInMemory(Bench::kTypicalMaterialFile); });
}

BENCHMARK(MaterialFileCreateVersusReadAndParse);
BENCHMARK(MaterialFileCreateVersusParseInMemory);
}
