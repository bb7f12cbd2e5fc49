// Positions along a 64-point path: SimpleSpline::interpolate against a hand-written Hermite
// evaluation over the same points with tangents computed beforehand, in one run; main prints the
// time ratio (ours / hand-written, below 1 means ours is faster).

#include "engine/math/SimpleSpline.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// 64 points make 63 segments.
constexpr int POINT_COUNT = 64;
constexpr int SAMPLE_COUNT = 4096;

// Holds the spline and the hand-written version's points and tangents, built from the same path,
// plus the parameters at which both are evaluated.
struct Path
{
    ZEPH::SimpleSpline spline;
    std::vector<ZEPH::Vector3> points;
    std::vector<ZEPH::Vector3> tangents;
    std::vector<float> samples;

    Path()
    {
        for (int i = 0; i < POINT_COUNT; ++i)
            points.emplace_back(float(i), std::sin(float(i) * 0.3f) * 5.0f, std::cos(float(i) * 0.2f) * 3.0f);
        spline.addPoints(points);
        // Each tangent is half the difference of the two neighbours. The ends have one neighbour
        // and use the point itself for the other, so in x the inner tangents are 1 and the end
        // ones 0.5.
        for (int i = 0; i < POINT_COUNT; ++i)
        {
            const ZEPH::Vector3& before = points[i == 0 ? 0 : i - 1];
            const ZEPH::Vector3& after = points[i == POINT_COUNT - 1 ? i : i + 1];
            tangents.push_back((after - before) * 0.5f);
        }
        // 7919 is odd and so shares no factor with 4096: the samples hit every k / 4096 once, in
        // scattered order. Sample 1 is 3823 / 4096, about 0.933.
        for (int i = 0; i < SAMPLE_COUNT; ++i)
            samples.push_back(float((i * 7919) % SAMPLE_COUNT) / float(SAMPLE_COUNT));
    }

    // Expects t from 0 to 1. At t = 0.5, s is 31.5, so segment 31 is evaluated at u = 0.5 with
    // weights 0.5, 0.5, 0.125 and -0.125.
    ZEPH::Vector3 handWritten(float t) const
    {
        const float s = float(POINT_COUNT - 1) * t;
        const int i = int(s);
        // At t = 1 the index is 63 and there is no point 64 to blend towards.
        if (i + 1 >= POINT_COUNT)
            return points[POINT_COUNT - 1];
        const float u = s - float(i);
        const float u2 = u * u;
        const float u3 = u2 * u;
        return points[i] * (2 * u3 - 3 * u2 + 1) + points[i + 1] * (-2 * u3 + 3 * u2) +
               tangents[i] * (u3 - 2 * u2 + u) + tangents[i + 1] * (u3 - u2);
    }
};

const Path& path()
{
    static const Path instance;
    return instance;
}

void SplineInterpolate_Ours(benchmark::State& state)
{
    const Path& p = path();
    for (auto _ : state)
        for (float t : p.samples)
            benchmark::DoNotOptimize(p.spline.interpolate(t));
    state.SetItemsProcessed(state.iterations() * SAMPLE_COUNT);
}

void SplineInterpolate_HandWritten(benchmark::State& state)
{
    const Path& p = path();
    for (auto _ : state)
        for (float t : p.samples)
            benchmark::DoNotOptimize(p.handWritten(t));
    state.SetItemsProcessed(state.iterations() * SAMPLE_COUNT);
}
}

BENCHMARK(SplineInterpolate_Ours);
BENCHMARK(SplineInterpolate_HandWritten);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / hand-written time", "Ours", "HandWritten",
                                  Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
