#include "bench/support/RatioReporter.h"
#include "platform/decomposition/ConvexDecomposition.h"
#include "tests/platform/decomposition/support/CgalConvexDecomposition.h"
#include "tests/platform/decomposition/support/ReferenceSolids.h"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>

// Our decomposition, from start to its completion on the worker, against CGAL's exact convex
// decomposition of the same mesh (welding and the Nef polyhedron included, as a user of CGAL
// starts from a triangle mesh too) on the four reference solids. Each side reports its pieces
// and their total volume over the solid's.
namespace
{
using DecompositionFixtures::Solid;

void ours(benchmark::State& state, const Solid& solid)
{
    std::uint32_t hulls = 0;
    double volume = 0.0;
    for (auto _ : state)
    {
        auto decomposition = Platform::ConvexDecomposition::create();
        // Shared with the completion: the worker may still be inside set_value when the wait ends.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> completed = done->get_future();
        if (!decomposition->start(solid.points.data(), std::uint32_t(solid.points.size() / 3), solid.triangles.data(),
                                  std::uint32_t(solid.triangles.size() / 3), Platform::DecompositionParameters{},
                                  [done](Platform::ConvexDecomposition&) { done->set_value(); }))
        {
            state.SkipWithError("the decomposition did not start");
            return;
        }
        completed.wait();
        hulls = decomposition->hullCount();
        volume = 0.0;
        for (std::uint32_t i = 0; i < hulls; ++i)
            volume += decomposition->hull(i).volume;
    }
    state.counters["pieces"] = hulls;
    state.counters["volume_over_solid"] = volume / solid.volume;
}

void cgal(benchmark::State& state, const Solid& solid)
{
    DecompositionFixtures::ReferenceDecomposition result;
    for (auto _ : state)
        result = DecompositionFixtures::cgalConvexDecomposition(solid);
    if (!result.succeeded)
        state.SkipWithError("CGAL refused the solid");
    state.counters["pieces"] = double(result.pieces);
    state.counters["volume_over_solid"] = result.volume / solid.volume;
}

const std::vector<Solid>& solids()
{
    static const std::vector<Solid> all = DecompositionFixtures::referenceSolids();
    return all;
}

[[maybe_unused]] const bool registered = [] {
    for (const Solid& solid : solids())
    {
        benchmark::RegisterBenchmark((solid.name + "/cgal").c_str(), cgal, solid)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((solid.name + "/ours").c_str(), ours, solid)->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Convex decomposition / CGAL's exact convex decomposition (target: at most 2x, "
                                  "volumes within 10 per cent)",
                                  "ours", "cgal");
    return Bench::runBenchmarks(argc, argv, reporter);
}
