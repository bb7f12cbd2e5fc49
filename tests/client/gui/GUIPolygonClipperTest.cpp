// The client's polygon clipper: random convex and star-shaped subjects clipped by random convex
// polygons, areas judged by shapely (polygon_clip_model.py); the empty, on-the-line and
// early-stop rules on hand-built polygons.
#include "client/gui/GUIPolygonClipper.h"

#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/PolygonArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include <unistd.h>

namespace GUI
{
namespace
{
using Polygon = std::vector<CEGUI::Vector2f>;

// Points around a centre at jittered angles, radius random per point (a star-shaped, usually
// non-convex polygon) or fixed (convex); clockwise on a y-down screen as the clipper takes clip
// polygons, or the other way round.
Polygon randomPolygon(std::mt19937& random, int count, bool convex, bool windowWinding)
{
    // Jittered angles in their own sectors: no gap reaches half a turn, so the polygon stays
    // simple.
    std::uniform_real_distribution<float> jitter(0.0f, 0.8f);
    std::uniform_real_distribution<float> radius(10.0f, 60.0f);
    std::uniform_real_distribution<float> centre(-30.0f, 30.0f);
    std::vector<float> angles(count);
    for (int k = 0; k < count; ++k)
        angles[k] = (float(k) + jitter(random)) * 2.0f * std::numbers::pi_v<float> / float(count);
    const float cx = centre(random), cy = centre(random), r = radius(random);
    Polygon polygon;
    for (float a : angles)
    {
        const float rr = convex ? r : radius(random);
        polygon.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    // Increasing angles run anticlockwise in y-up numbers: the reverse of the window winding.
    if (windowWinding)
        std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

std::string write(const Polygon& polygon)
{
    std::ostringstream out;
    out.precision(9);
    for (const CEGUI::Vector2f& p : polygon)
        out << p.d_x << ' ' << p.d_y << ' ';
    return out.str();
}

TEST(PolygonClipper, AreasMatchShapelyForRandomSubjects)
{
    std::mt19937 random(290);
    struct Pair
    {
        Polygon subject, clip;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 400; ++i)
    {
        const bool convex = i % 2 == 0;
        Polygon subject = randomPolygon(random, 3 + i % 9, convex, i % 3 != 0);
        Polygon clip = randomPolygon(random, 3 + i % 6, true, true);
        pairs.push_back({std::move(subject), std::move(clip)});
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("clip-cases-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(file);
        for (const Pair& pair : pairs)
            out << write(pair.subject) << "| " << write(pair.clip) << '\n';
    }
    std::istringstream areas(GUITest::commandOutput("/usr/bin/python3 " + std::string(PELORIN_POLYGON_CLIP_MODEL) +
                                                    " " + file.string()));
    std::filesystem::remove(file);

    int nonEmpty = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i) + ": " + write(pairs[i].subject) + "| " + write(pairs[i].clip));
        double expected = -1;
        ASSERT_TRUE(areas >> expected) << "the model answered too few cases";
        const Polygon clipped = clipPolygonByPolygon(pairs[i].subject, pairs[i].clip);
        const double got = clipped.size() < 3 ? 0.0 : polygonArea(clipped);
        EXPECT_NEAR(got, expected, 1e-4 * std::max(1.0, expected));
        nonEmpty += expected > 1.0;
    }
    // The fixture is worth its name only when most pairs overlap.
    EXPECT_GT(nonEmpty, 200);
}

TEST(PolygonClipper, DegenerateInputsAndEdgeRules)
{
    const Polygon square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct Case
    {
        const char* what;
        Polygon subject, clip, expected;
    };
    const Case cases[] = {
        {"a subject wholly outside", {{20, 20}, {20, 30}, {30, 30}}, square, {}},
        {"a clip polygon on one horizontal line", square, {{0, 5}, {4, 5}, {10, 5}}, {}},
        {"a clip polygon on one vertical line", square, {{5, 0}, {5, 4}, {5, 10}}, {}},
        {"a subject of two points", {{1, 1}, {5, 5}}, square, {}},
        {"a clip polygon of two points", square, {{0, 0}, {10, 10}}, {}},
        {"a subject inside stays as it is", {{2, 2}, {2, 8}, {8, 8}}, square, {{2, 2}, {2, 8}, {8, 8}}},
        // (10, 5) lies on the right edge's line: kept once, the segment leaving it gives no
        // crossing, and the closing pair's strict crossing comes last.
        {"a vertex on an edge", {{2, 2}, {10, 5}, {12, 8}}, square, {{2, 2}, {10, 5}, {10, 6.8f}}},
        // The right edge leaves one point: the edges after it are skipped and it is returned.
        {"a remainder of one point", {{10, 5}, {15, 2}, {15, 8}}, square, {{10, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Polygon got = clipPolygonByPolygon(c.subject, c.clip);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].d_x, c.expected[i].d_x, 1e-4f);
            EXPECT_NEAR(got[i].d_y, c.expected[i].d_y, 1e-4f);
        }
    }
}

TEST(PolygonClipper, ResultKeepsItsRoomAcrossCalls)
{
    const Polygon square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const Polygon diamond{{5, -2}, {-2, 5}, {5, 12}, {12, 5}};
    Polygon result;
    clipPolygonByPolygon(diamond, square, result);
    EXPECT_NEAR(polygonArea(result), 100.0 - 4 * 4.5, 1e-3);
    const Polygon first = result;
    clipPolygonByPolygon(square, square, result);
    EXPECT_NEAR(polygonArea(result), 100.0, 1e-3);
    EXPECT_EQ(result.size(), 4u) << "a polygon clipped by itself gains no near-copies of its corners";
    clipPolygonByPolygon(diamond, square, result);
    EXPECT_EQ(result.size(), first.size());
}
}
}
