// Clipping a window's four-point quad by a four-point convex polygon (a square by the same square
// turned 30 degrees about an off-centre point, an eight-sided result) with the GUI library's
// clipper, against Boost.Geometry's intersection of the same pair, each reusing its output.

#include "bench/support/BoostPolygonIntersection.h"

#include <CEGUI/PolygonClipper.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<CEGUI::Vector2f> square()
{
    return {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
}

std::vector<CEGUI::Vector2f> turnedSquare()
{
    const float angle = 30.0f * 3.14159265f / 180.0f, c = std::cos(angle), s = std::sin(angle);
    std::vector<CEGUI::Vector2f> points;
    for (const CEGUI::Vector2f& p : square())
    {
        const float x = p.d_x - 55, y = p.d_y - 45;
        points.push_back(CEGUI::Vector2f(55 + x * c - y * s, 45 + x * s + y * c));
    }
    return points;
}

double area(const std::vector<CEGUI::Vector2f>& points)
{
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CEGUI::Vector2f& a = points[i];
        const CEGUI::Vector2f& b = points[(i + 1) % points.size()];
        twice += double(a.d_x) * b.d_y - double(b.d_x) * a.d_y;
    }
    return std::fabs(twice) / 2;
}

// Both sides must cut the same shape, or the comparison means nothing.
void checkSameResult()
{
    std::vector<CEGUI::Vector2f> ours;
    CEGUI::clipPolygonByPolygon(square(), turnedSquare(), ours);
    BoostPolygonIntersection theirs;
    const std::size_t subject = theirs.add(square()), clip = theirs.add(turnedSquare());
    const double theirArea = theirs.intersect(subject, clip) == 1 ? theirs.firstPieceArea() : -1;
    if (ours.size() != 8 || std::fabs(area(ours) - theirArea) > 1e-2)
    {
        std::fprintf(stderr, "the clippers disagree: %zu points, area %f against %f\n", ours.size(),
                     area(ours), theirArea);
        std::abort();
    }
}

void BM_GuiLibraryClipper(benchmark::State& state)
{
    checkSameResult();
    const std::vector<CEGUI::Vector2f> subject = square(), clip = turnedSquare();
    std::vector<CEGUI::Vector2f> result;
    for (auto _ : state)
    {
        CEGUI::clipPolygonByPolygon(subject, clip, result);
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_GuiLibraryClipper);

void BM_BoostGeometryIntersection(benchmark::State& state)
{
    checkSameResult();
    BoostPolygonIntersection theirs;
    const std::size_t subject = theirs.add(square()), clip = theirs.add(turnedSquare());
    for (auto _ : state)
        benchmark::DoNotOptimize(theirs.intersect(subject, clip));
}
BENCHMARK(BM_BoostGeometryIntersection);
} // namespace
