// The client's polygon clipper on 100,000 pairs of convex polygons of 4 to 8 points (the clip
// polygon in the window winding), against Boost.Geometry's intersection of the same pairs, each
// reusing its output; the two are checked to cut the same areas first.

#include "client/gui/GUIPolygonClipper.h"

#include "bench/support/BoostPolygonIntersection.h"
#include "tests/client/gui/PolygonArea.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Polygon = std::vector<CEGUI::Vector2f>;

constexpr int PairCount = 100000;

// Jittered angles around a centre, reversed into the window winding (clockwise in y-up terms).
Polygon convexPolygon(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(4, 8);
    std::uniform_real_distribution<float> jitter(0.0f, 0.8f), radius(20.0f, 60.0f), centre(-25.0f, 25.0f);
    const int n = count(random);
    const float cx = centre(random), cy = centre(random), r = radius(random);
    Polygon polygon;
    for (int k = n - 1; k >= 0; --k)
    {
        const float a = (float(k) + jitter(random)) * 2.0f * std::numbers::pi_v<float> / float(n);
        polygon.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon;
}

struct Pairs
{
    std::vector<Polygon> subjects, clips;
    // The same pairs as Boost.Geometry keeps them: the indices of each pair's two polygons.
    BoostPolygonIntersection boostPolygons;
    std::vector<std::size_t> boostSubjects, boostClips;

    Pairs()
    {
        std::mt19937 random(4);
        for (int i = 0; i < PairCount; ++i)
        {
            subjects.push_back(convexPolygon(random));
            clips.push_back(convexPolygon(random));
            boostSubjects.push_back(boostPolygons.add(subjects.back()));
            boostClips.push_back(boostPolygons.add(clips.back()));
        }
        // Both sides must cut the same shapes, or the comparison means nothing.
        Polygon ours;
        for (int i = 0; i < PairCount; i += 97)
        {
            GUI::clipPolygonByPolygon(subjects[i], clips[i], ours);
            boostPolygons.intersect(boostSubjects[i], boostClips[i]);
            const double theirArea = boostPolygons.firstPieceArea();
            const double ourArea = ours.size() < 3 ? 0.0 : GUI::polygonArea(ours);
            if (std::fabs(ourArea - theirArea) > 1e-3 * std::max(1.0, theirArea))
            {
                std::fprintf(stderr, "the clippers disagree on pair %d: %f against %f\n", i, ourArea, theirArea);
                std::abort();
            }
        }
    }
};

Pairs& pairs()
{
    static Pairs all;
    return all;
}

void BM_ClientClipper(benchmark::State& state)
{
    const Pairs& all = pairs();
    Polygon result;
    for (auto _ : state)
    {
        for (int i = 0; i < PairCount; ++i)
        {
            GUI::clipPolygonByPolygon(all.subjects[i], all.clips[i], result);
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * PairCount);
}
BENCHMARK(BM_ClientClipper)->Unit(benchmark::kMillisecond);

void BM_BoostIntersection(benchmark::State& state)
{
    Pairs& all = pairs();
    for (auto _ : state)
    {
        for (int i = 0; i < PairCount; ++i)
            benchmark::DoNotOptimize(all.boostPolygons.intersect(all.boostSubjects[i], all.boostClips[i]));
    }
    state.SetItemsProcessed(state.iterations() * PairCount);
}
BENCHMARK(BM_BoostIntersection)->Unit(benchmark::kMillisecond);
}
