/*
 * Times a boolean operation on two sphere meshes, once with the brush code and once with CGAL.
 * Both sides get their operands from spheres(), with the face count passed in as the benchmark's
 * argument, so they work on the same geometry. The brushes are converted once and reused by each
 * iteration, while the CGAL runner has to be prepared again before each run. Each side reports the
 * face count of its last result, so that the outputs can be compared as well as the times.
 */
#include "bench/support/RatioReporter.h"
#include "logic/csg/CSGBrushOperation.h"
#include "tests/logic/csg/support/BrushMesh.h"
#include "tests/logic/csg/support/CgalBoolean.h"

#include <benchmark/benchmark.h>

// Union and subtraction of two overlapping spheres of 200 and 2,000 faces each: our boolean
// operation at the part operation's snap against CGAL's corefinement of the same meshes.
// CGAL changes its operands, so each of its runs starts from fresh copies made outside the
// timing.
namespace
{
struct SpherePair
{
    CsgJudge::Mesh a;
    CsgJudge::Mesh b;
};

// Gives 10 x 10 x 2 = 200 faces or 40 x 25 x 2 = 2,000. An argument other than 200 gets the larger
// grid.
SpherePair spheres(int faces)
{
    // slices x (stacks - 1) x 2 faces.
    const int slices = faces == 200 ? 10 : 40;
    const int stacks = faces == 200 ? 11 : 26;
    // The second operand is the same sphere passed through transformed(), so the two overlap
    // without coinciding.
    return {CsgJudge::makeSphere({0, 0, 0}, 1.0, slices, stacks),
            CsgJudge::transformed(CsgJudge::makeSphere({0, 0, 0}, 1.0, slices, stacks), 0.37, 0.21, {0.6, 0.15, 0.1})};
}

void ours(benchmark::State& state, std::uint8_t operation)
{
    const SpherePair pair = spheres(int(state.range(0)));
    const auto a = CsgJudge::toBrush(pair.a);
    const auto b = CsgJudge::toBrush(pair.b);
    std::size_t faces = 0;
    for (auto _ : state)
    {
        // Each iteration merges into a new brush, so no faces are carried over from the one
        // before; creating it is part of the measured time.
        auto result = QUADRON::CSGBrush::create();
        QUADRON::CSGBrushOperation().mergeBrushes(operation, a, b, result, 0.001f, ZEPH::Vector3(1, 1, 1));
        faces = result->faces.size();
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["faces"] = double(faces);
}

void cgal(benchmark::State& state, CsgJudge::Operation operation)
{
    const SpherePair pair = spheres(int(state.range(0)));
    CsgJudge::BooleanRunner runner(pair.a, pair.b);
    int faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        runner.prepare();
        state.ResumeTiming();
        faces = runner.run(operation);
    }
    // A negative count marks a failed run. The check reads the last iteration's answer, and each
    // iteration starts from the same operands.
    if (faces < 0)
        state.SkipWithError("CGAL refused the spheres");
    state.counters["faces"] = double(faces);
}
}

// The macro only turns the word union into text, which is why a keyword can stand there, and
// Name() then replaces that text. The value in Arg() is what state.range(0) reads, so it has to
// agree with the number in the name.
BENCHMARK_CAPTURE(cgal, union, CsgJudge::Operation::Union)->Name("SphereUnion200/cgal")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, union, QUADRON::Union)->Name("SphereUnion200/ours")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cgal, union, CsgJudge::Operation::Union)->Name("SphereUnion2000/cgal")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, union, QUADRON::Union)->Name("SphereUnion2000/ours")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cgal, subtraction, CsgJudge::Operation::Difference)->Name("SphereSubtraction200/cgal")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, subtraction, QUADRON::Subtraction)->Name("SphereSubtraction200/ours")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cgal, subtraction, CsgJudge::Operation::Difference)->Name("SphereSubtraction2000/cgal")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, subtraction, QUADRON::Subtraction)->Name("SphereSubtraction2000/ours")->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Boolean operation of two spheres / CGAL corefinement (target at 2,000 faces: at most 2x)",
                                  "ours", "cgal");
    return Bench::runBenchmarks(argc, argv, reporter);
}
